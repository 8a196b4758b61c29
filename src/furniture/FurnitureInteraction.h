// FurnitureInteraction: the player carries a furniture piece, from the pick-up until it is set
// down or thrown.
//
// This is the plain form, without the placement ghost: PLACE sets the piece down on the floor below
// where it is carried, turned to the nearest right angle (plus the quarter turns of ROTATE); THROW
// throws it, into the trash bin when one is aimed at. It is refused (the piece stays in hand) when
// there is no floor under the piece.
#pragma once

#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"

namespace tb {

class Furniture;
class Transform;

class FurnitureInteraction : public SingletonComponent<FurnitureInteraction, Interaction> {
 public:
  static constexpr const char* TAG_FLOOR = "Floor";
  static constexpr const char* CANT_THROW_MESSAGE = "Can't throw here!";
  static constexpr float PLACE_TIME = 0.3f;
  static constexpr float THROW_TO_BIN_TIME = 0.5f;

  // Tuning, set by the scene. A mask left at 0 is filled at start (everything a piece may hit).
  float raycastDistance = 4.f;
  LayerMask furniturePlaceableLayer = 0;
  Transform* mainCameraTransform = nullptr;  // the InteractionController's camera when unset

  InteractionType GetInteractionType() const override { return InteractionType::Furniture; }
  IInteractable* GetInteractionObject() const override;
  void SetInteractionObject(IInteractable* interactable) override;

  void PlaceFurniture();
  void RotateFurniture();
  void ThrowFurniture();

  Furniture* GetFurniture() const { return furniture; }
  IRecycleTarget* CurrentTrashBin() const { return currentTrashBin; }
  // The yaw the piece gets when it is set down, degrees.
  float PlacingYaw() const { return placingYaw; }

  // The right angle nearest to a yaw of `degrees` (0 <= degrees < 360): 0, 90, 180 or -90.
  static float SnapYaw(float degrees);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SetCurrentTrashBin(IRecycleTarget* bin);
  void End();

  Furniture* furniture = nullptr;
  IRecycleTarget* currentTrashBin = nullptr;
  float placingYaw = 0.f;
};

}  // namespace tb
