// AnimatedFurniture: a piece with a door (a fridge). The door opens and closes with the "Open" and
// "Close" clips, from the interaction screen's buttons or when a box is aimed at one of its slots.
// The door state is not saved: every piece starts closed.
#pragma once

#include "furniture/Furniture.h"

namespace tb {

class Animation;

class AnimatedFurniture : public Furniture, public IAnimatable {
 public:
  static constexpr const char* ANIMATION_OPEN = "Open";
  static constexpr const char* ANIMATION_CLOSE = "Close";
  static constexpr float CROSS_FADE_TIME = 0.2f;

  Animation* furnitureAnimation = nullptr;  // the Animation on the object or its children when unset

  bool IsAnimatable() const override { return true; }
  bool IsOpen() const override { return isOpen; }
  void OpenAnimation() override;
  void CloseAnimation() override;
  // Shows the door closed at once (no animation) when it is open.
  void ResetAnimation();

  void Awake() override;

 protected:
  void ResetPiece() override;

 private:
  void PlayDoor(const char* clip);
  bool isOpen = false;
};

}  // namespace tb
