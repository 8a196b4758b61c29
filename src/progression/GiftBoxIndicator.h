// GiftBoxIndicator: the floating, bobbing "mm:ss" countdown over a gift box.
//
// SetInfo(box, seconds) attaches it to the gift and switches it on. Every frame it follows the box,
// counts down and shows the time left; below zero the gift is over and the box is discarded. When
// the player takes the box (the box interaction starts with it), the gift is over too and the label
// goes away, leaving the box to the player.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class Box;
class TextMesh;
class Transform;

class GiftBoxIndicator : public Component {
 public:
  static constexpr float BOB_LOW = 0.95f;
  static constexpr float BOB_HIGH = 1.2f;
  static constexpr float BOB_SECONDS = 1.f;

  Transform* movingPart = nullptr;  // bobs up and down; holds the text
  TextMesh* countdownText = nullptr;

  void SetInfo(Box* box, float timer);

  Box* GiftBox() const { return box; }
  float RemainderCounter() const { return giftBoxRemainderCounter; }
  const std::string& CountdownText() const { return shown_; }

  // "01:29" for 89.6 s; never negative.
  static std::string FormatCountdown(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void End(bool discard);

  Box* box = nullptr;
  float giftBoxRemainderCounter = 0.f;
  int bobbingId = -1;
  std::string shown_;
  Subscription interactionStarted_;
};

}  // namespace tb
