// Furniture: a movable piece of store furniture (shelves, fridges, freezers, plants, benches ...).
//
// The player picks a piece up by holding the tap on it, carries it, places or throws it, and gets
// rid of it in the trash bin. A piece that holds products also carries a Display, whose record is
// the piece's saved record; other pieces keep a FurnitureData record in the FurnitureManager's saved
// list. A loose piece (delivered, carried, thrown or reset) is left to physics; a placed piece is
// kinematic.
//
// Pieces stand on the "Furniture" layer and carry the "Furniture" tag.
#pragma once

#include <string>
#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"
#include "core/SavedRecord.h"

namespace tb {

class Collider;
class Outline;
class PlacingMode;
class Rigidbody;

// What a piece tells the display built on it (the stock's Display, a component on the same object).
class IFurnitureDisplay {
 public:
  virtual ~IFurnitureDisplay() = default;
  // The piece stands placed (its slots can be used) or is loose, carried or thrown.
  virtual void SetIsAvailable(bool available) = 0;
  // The piece leaves the game for good: the display gives up its record and its contents.
  virtual void PieceDiscarded() = 0;
};

class Furniture : public Component, public IInteractable {
 public:
  Furniture() { record_.owner = this; }

  static constexpr const char* interactionText = "Hold to pick up";
  static constexpr const char* LAYER_NAME = "Furniture";
  static constexpr const char* TAG = "Furniture";
  // How fast a picked-up piece settles in front of the player.
  static constexpr float PICK_UP_SPEED = 6.5f;

  // Set by the piece's template (each found on the object when left unset).
  Outline* outline = nullptr;
  Rigidbody* furnitureRb = nullptr;
  // While carried: low and to the right, so that the centre of the view (where the placement
  // ghost goes) stays clear even behind a tall fridge.
  Vec3 positionOffset{1.05f, -1.f, -1.3f};
  Vec3 rotationOffset{0.f};  // while carried, Euler degrees
  PlacingMode* placingMode = nullptr;      // the placement ghost (a child, inactive unless placing);
                                           // made from the piece on the first pick-up when unset
  std::vector<Collider*> colliderArray;    // every collider of the piece when left empty
  int furnitureID = -1;
  bool isDisplayFurniture = false;         // true when a Display is found on the object

  // --- IInteractable ----------------------------------------------------------------------------
  InteractionType GetInteractionType() const override { return InteractionType::Furniture; }
  void StartInteraction() override;
  void StopInteraction() override;
  // Picks the piece up (colliders off, loose); the furniture interaction takes over.
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return true; }
  bool IsAnimatable() const override { return false; }

  // --- Record -----------------------------------------------------------------------------------
  // The record, created on first use from the piece (its id, pose, placed).
  FurnitureData& GetFurnitureData();
  // Restores a record: an entry of the FurnitureManager's saved list becomes the piece's record,
  // any other is copied. The body is kinematic exactly when the record says placed.
  void SetFurnitureData(const FurnitureData& record);
  bool HasFurnitureData() const { return hasRecord_; }
  int RecordIndex() const { return record_.Index(); }
  bool IsDisplayFurniture() const { return isDisplayFurniture; }
  IFurnitureDisplay* GetDisplay() const { return display_; }
  // Finds the piece's parts on its object (called at creation; again at start for scene pieces
  // whose components were added in another order).
  void FindParts();

  // A freshly delivered piece (not a display): loose, and in the saved list.
  void Setup();
  // Colliders off; the piece is loose (a display withdraws its slots).
  void DisableColliders();
  // Colliders on; loose when `isThrown`, else placed (a display offers its slots again).
  void EnableColliders(bool isThrown);
  // Takes the piece out of the game for good and back to the pool. Nothing when inactive.
  void Discard();

  // The placement ghost, made on first use when the template brought none.
  PlacingMode* GetPlacingMode();
  Rigidbody* GetRigidbody() const { return furnitureRb; }
  bool CollidersEnabled() const { return collidersEnabled_; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 protected:
  // Back to the state of a piece fresh from its template (also the door, for animated pieces).
  virtual void ResetPiece();

 private:
  friend class FurnitureManager;
  BoundRecord<FurnitureData> record_;
  bool hasRecord_ = false;
  bool collidersEnabled_ = true;
  IFurnitureDisplay* display_ = nullptr;
  Vec3 templateScale_{1.f};
};

}  // namespace tb
