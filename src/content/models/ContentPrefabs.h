// ContentPrefabs: the pool templates of the content's models, one per product, box size, furniture
// piece, banknote, coin and walker look, kept alive as long as the game (the pool needs its
// prefabs to outlive it).
//
//   ContentPrefabs prefabs(models, catalogue);
//   prefabs.AssignProducts(catalogue);                   // every ProductSO::product
//   MoneyGenerator(prefabs.Banknotes(), prefabs.Coins());
//   CustomerGenerator(prefabs.Customers());
//
// Each template builds the model and the engine parts the game's generators look for; the game's
// own components are added by the generators (products, money, walkers) or by the scene's
// assembly, which wraps the box and furniture templates:
//   product   the model (a MeshRenderer on the object), an Outline (off) and a trigger BoxCollider of
//             its size on the "Product" layer, switched off until a counter switches it on
//   box       the cardboard model with flaps and the "Open" / "Close" clips, a BoxCollider of its
//             outer size, on the "Box" layer with the "Box" tag, and an Outline (off)
//   furniture the model, its colliders, slot targets and walkers' obstacle (AttachFurnitureBody's
//             job is done here too), on the "Furniture" layer with the "Furniture" tag, an Outline (off)
//   money     a banknote lying flat or a coin standing, with a thin BoxCollider
//   walkers   the rig with the look's meshes, "PayPoint" in the right hand holding "CashProp" and
//             "CardProp" (hidden), a "Bag" (basket) in the left hand, "HoldPoint", "HeadTop"
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "core/Enums.h"
#include "platform/core/ObjectPool.h"

namespace tb {

class Catalogue;
class ModelLibrary;
struct FurnitureAnchors;

class ContentPrefabs {
 public:
  ContentPrefabs(ModelLibrary& models, const Catalogue& catalogue);
  ContentPrefabs(const ContentPrefabs&) = delete;
  ContentPrefabs& operator=(const ContentPrefabs&) = delete;

  // Null for an id or size the catalogue does not have.
  const Prefab* Product(int productID) const;
  const Prefab* Box(BoxSize size) const;
  const Prefab* Furniture(int furnitureID) const;
  std::vector<const Prefab*> Banknotes() const;  // 1, 5, 10, 20, 50
  std::vector<const Prefab*> Coins() const;      // 1, 5, 10, 25, 50 cents
  std::vector<const Prefab*> Customers() const;  // every shopper look
  const Prefab& Restocker() const { return restocker_; }
  const Prefab& Cashier() const { return cashier_; }
  const Prefab& InstructionArrow() const { return arrow_; }

  // Points every ProductSO::product of `catalogue` at these templates.
  void AssignProducts(Catalogue& catalogue) const;

 private:
  std::map<int, std::unique_ptr<Prefab>> products_;
  std::array<std::unique_ptr<Prefab>, 6> boxes_;
  std::map<int, std::unique_ptr<Prefab>> furniture_;
  std::vector<std::unique_ptr<Prefab>> notes_, coins_, customers_;
  Prefab restocker_, cashier_, arrow_;
};

// Gives a furniture piece its physical body as it stands in the store: the solid parts as box
// colliders on the "Furniture" layer (the piece carries the "Furniture" tag), each slot's aiming box
// as a trigger on the "DisplaySlot" layer, and the footprint as a carving obstacle for walkers (a
// rug is walked over). The game adds the rigid body.
void AttachFurnitureBody(GameObject& piece, const FurnitureAnchors& anchors);

}  // namespace tb
