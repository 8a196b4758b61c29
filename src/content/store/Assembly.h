// Assembly: the game's components on the content's store, and the game's pool templates.
//
//   ModelLibrary models(specs);
//   GameTemplates templates(models, catalogue);          // ProductSO::product, FurnitureSO::furniture
//   StoreLayout store = BuildStore(world, {&models, &catalogue});
//   StoreComponents parts = AttachStoreComponents(store, catalogue);
//   // managers created with what they rebuild from at creation:
//   //   BoxGenerator(templates.BoxTemplates()), MoneyGenerator(templates.content().Banknotes(), ...Coins()),
//   //   CustomerGenerator(templates.content().Customers()), TrashBinManager(parts.trashBin),
//   //   DisplayManager.defaultDisplayArray = parts.defaultDisplays,
//   //   FurnitureManager.defaultFurnitureArray = parts.defaultFurniture,
//   //   CheckoutManager.defaultCheckoutArray = parts.checkouts
//   ApplySceneToManagers(store, parts, templates);     // points, toggles, sky: read later, set now
//
// Attaching sets every field the components take from the scene (slots, tags, till texts, queue
// spots, views, lids, lamps) from the layout's anchors; nothing is looked up by name.
#pragma once

#include <memory>
#include <vector>

#include "content/models/ContentPrefabs.h"
#include "content/store/StoreLayout.h"
#include "progression/SectionController.h"
#include "stock/BoxGenerator.h"

namespace tb {

class Catalogue;
class Checkout;
class Computer;
class Display;
class Furniture;
class NightLight;
class Newspaper;
class Radio;
class StoreStatusSign;
class TrashBin;
struct FurnitureSO;

// The templates the game's generators spawn from: the content's prefabs with the game's
// components added (boxes: Box and a rigid body; furniture: Furniture or AnimatedFurniture, Display,
// DisplaySlot, PriceTag and a rigid body; the arrow: InstructionArrow). Keep it as long as the game.
class GameTemplates {
 public:
  // Also points every ProductSO::product and FurnitureSO::furniture of `catalogue` at them.
  GameTemplates(ModelLibrary& models, Catalogue& catalogue);
  GameTemplates(const GameTemplates&) = delete;
  GameTemplates& operator=(const GameTemplates&) = delete;

  const ContentPrefabs& content() const { return content_; }
  std::vector<BoxTemplate> BoxTemplates() const;
  const Prefab* Furniture(int furnitureID) const;
  const Prefab& InstructionArrow() const { return arrow_; }

 private:
  ContentPrefabs content_;
  std::vector<std::unique_ptr<Prefab>> boxes_;
  std::vector<std::pair<int, std::unique_ptr<Prefab>>> furniture_;
  Prefab arrow_;
};

// The game's components on a furniture piece built with its anchors (BuildFurnitureModel and
// AttachFurnitureBody done): a kinematic rigid body (placed), Display with its DisplaySlots and
// PriceTags for a display, Furniture or AnimatedFurniture with the piece's id.
Furniture* AddFurnitureComponents(GameObject& piece, const FurnitureSO* so, const FurnitureAnchors& anchors);

struct StoreComponents {
  std::vector<Display*> defaultDisplays;
  std::vector<Furniture*> defaultFurniture;  // the non-display pieces
  std::vector<Checkout*> checkouts;
  Computer* computer = nullptr;
  Radio* radio = nullptr;
  Newspaper* newspaper = nullptr;
  StoreStatusSign* storeSign = nullptr;
  TrashBin* trashBin = nullptr;
  NightLight* nightLight = nullptr;
  std::vector<SectionToggle> sectionToggles;
};

// Adds the game's components to the store's fittings.
StoreComponents AttachStoreComponents(StoreLayout& store, const Catalogue& catalogue);

// Gives the managers that exist their scene values: the customers' entry, door and exit points, the
// restockers' spawn points and box throw spot, the delivery point, the tutorial's points and arrow, the sections' toggles, the day's skies, sun and
// sign, and the trash bin.
void ApplySceneToManagers(const StoreLayout& store, const StoreComponents& parts, const GameTemplates& templates);

}  // namespace tb
