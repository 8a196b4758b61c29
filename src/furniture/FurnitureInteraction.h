// FurnitureInteraction: the player carries a furniture piece, from the pick-up until it is placed
// or thrown.
//
// While a piece is carried its placement ghost (PlacingMode) slides over the floor where the player
// looks, snapped to a right angle, green where the piece may stand and red where it may not. PLACE
// sets the piece onto a green ghost (a 0.3 s glide), ROTATE turns the ghost a quarter turn per tap,
// THROW throws the piece (into the trash bin when one is aimed at), refused with "Can't throw here!"
// when something is in the way.
//
// Walkers' surface: a picked-up piece stops being an obstacle at once; a placed or thrown one
// becomes one again 0.3 s later, where it then stands (the navigation system re-carves the tiles it
// covers over the next frames).
//
// Announces OnFurniturePlaced / OnFurnitureThrown for whoever counts such things (objectives,
// statistics); nothing here knows them.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"

namespace tb {

class Furniture;
class PlacingMode;
class Transform;

class FurnitureInteraction : public SingletonComponent<FurnitureInteraction, Interaction> {
 public:
  static constexpr const char* TAG_FLOOR = "Floor";
  static constexpr const char* CANT_THROW_MESSAGE = "Can't throw here!";
  static constexpr float PLACE_TIME = 0.3f;
  static constexpr float ROTATE_TIME = 0.1f;
  static constexpr float THROW_TO_BIN_TIME = 0.5f;
  // After placing or throwing, how long until walkers go round the piece where it stands.
  static constexpr float NAVIGATION_DELAY = 0.3f;

  // Tuning, set by the scene. A mask left at 0 is filled at start (everything a piece may hit).
  float raycastDistance = 6.f;
  float moveSpeed = 15.f;
  LayerMask furniturePlaceableLayer = 0;
  Transform* mainCameraTransform = nullptr;  // the InteractionController's camera when unset

  Event<Furniture&> OnFurniturePlaced;
  Event<Furniture&> OnFurnitureThrown;

  InteractionType GetInteractionType() const override { return InteractionType::Furniture; }
  IInteractable* GetInteractionObject() const override;
  void SetInteractionObject(IInteractable* interactable) override;

  void PlaceFurniture();
  void RotateFurniture();
  void ThrowFurniture();

  Furniture* GetFurniture() const { return furniture; }
  PlacingMode* GetPlacingMode() const { return furniturePlacingMode; }
  IRecycleTarget* CurrentTrashBin() const { return currentTrashBin; }
  // The yaw the ghost is turning to, degrees: 0, 90, 180 or -90.
  float PlacingYaw() const;

  // The right angle nearest to a yaw of `degrees` (0 <= degrees < 360): 0, 90, 180 or -90.
  static float SnapYaw(float degrees);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetCurrentTrashBin(IRecycleTarget* bin);
  // Puts the ghost back on its piece, inactive, and ends the interaction.
  void End();
  // Walkers go round `piece` again (`delay` seconds from now) or no longer.
  void SetObstacle(Furniture& piece, bool obstacle, float delay = 0.f);

  Furniture* furniture = nullptr;
  PlacingMode* furniturePlacingMode = nullptr;
  Transform* placingModeTransform = nullptr;
  IRecycleTarget* currentTrashBin = nullptr;
  float targetYaw_ = 0.f;  // where the ghost's quarter turns end, degrees (not wrapped)
  float shownYaw_ = 0.f;   // where the running turn has the ghost now
  int rotateTween_ = -1;
  std::vector<Subscription> script_;
};

}  // namespace tb
