/*
 * Plays a door's clips and keeps isOpen, which changes as soon as a clip is requested and so tells
 * where the door is heading, not whether it has arrived.
 */
#include "furniture/AnimatedFurniture.h"

#include "platform/animation/Animation.h"
#include "platform/core/GameObject.h"

namespace tb {

void AnimatedFurniture::Awake() {
  Furniture::Awake();
  if (!furnitureAnimation) furnitureAnimation = gameObject().GetComponentInChildren<Animation>(true);
}

void AnimatedFurniture::PlayDoor(const char* clip) {
  if (!furnitureAnimation) return;
  // A clip still running is blended into the next one, so a door reversed in mid-swing does not
  // jump.
  if (furnitureAnimation->isPlaying())
    furnitureAnimation->CrossFade(clip, CROSS_FADE_TIME);
  else
    furnitureAnimation->Play(clip);
}

void AnimatedFurniture::OpenAnimation() {
  isOpen = true;
  PlayDoor(ANIMATION_OPEN);
}

void AnimatedFurniture::CloseAnimation() {
  isOpen = false;
  PlayDoor(ANIMATION_CLOSE);
}

void AnimatedFurniture::ResetAnimation() {
  if (!isOpen) return;
  if (furnitureAnimation) furnitureAnimation->JumpToEnd(ANIMATION_CLOSE);
  isOpen = false;
}

void AnimatedFurniture::ResetPiece() {
  ResetAnimation();
  Furniture::ResetPiece();
}

}  // namespace tb
