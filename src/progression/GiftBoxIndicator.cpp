/*
 * Follows a gift box with a running countdown and closes the gift through one shared exit. SetInfo
 * stores the box and its seconds, then switches the object on; Update drains the seconds, while a
 * handler subscribed in OnEnable watches for the player starting on the same box. Either way End
 * clears the box, tells GiftManager to count again and switches the object off.
 */
#include "progression/GiftBoxIndicator.h"

#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "progression/GiftManager.h"
#include "stock/Box.h"
#include "stock/BoxInteraction.h"

namespace tb {

std::string GiftBoxIndicator::FormatCountdown(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.f) seconds = 0.f;
  const int whole = int(std::floor(seconds));
  char buf[16];
  // Fractions are cut off: 89.6 s gives whole = 89, so 1 minute and 29 seconds, "01:29". Minutes
  // wrap at 100 to keep two digits.
  std::snprintf(buf, sizeof buf, "%02d:%02d", (whole / 60) % 100, whole % 60);
  return buf;
}

void GiftBoxIndicator::SetInfo(Box* giftBox, float timer) {
  box = giftBox;
  giftBoxRemainderCounter = timer;
  shown_ = FormatCountdown(timer);
  if (countdownText) countdownText->text = shown_;
  if (box) transform().SetPosition(box->transform().Position());
  gameObject().SetActive(true);
}

void GiftBoxIndicator::OnEnable() {
  if (BoxInteraction* handling = BoxInteraction::Instance)
    interactionStarted_ = handling->OnInteractionStarted.Scoped([this] {
      if (box && BoxInteraction::Instance && BoxInteraction::Instance->GetBox() == box) End(false);
    });
  TweenScheduler& tweens = world().tweens();
  // A tween left running would move the same part alongside the new one.
  if (bobbingId >= 0) tweens.Cancel(bobbingId);
  bobbingId = -1;
  if (movingPart) {
    movingPart->localPosition = Vec3(0.f, BOB_LOW, 0.f);
    bobbingId = tweens.MoveLocal(*movingPart, Vec3(0.f, BOB_HIGH, 0.f), BOB_SECONDS)
                    .SetEase(Ease::InOutSine)
                    .SetLoopPingPong()
                    .SetTarget(this);
  }
}

void GiftBoxIndicator::OnDisable() {
  interactionStarted_.Reset();
  if (bobbingId >= 0) world().tweens().Cancel(bobbingId);
  bobbingId = -1;
}

void GiftBoxIndicator::Update() {
  // A box that went back to the pool some other way is no gift any more.
  if (!box || !box->gameObject().activeInHierarchy()) {
    End(false);
    return;
  }
  if (!box->IsGiftBox()) {  // taken without the box interaction noticing
    End(false);
    return;
  }
  transform().SetPosition(box->transform().Position());
  const float dt = world().time().deltaTime;
  if (std::isfinite(dt) && dt > 0.f) giftBoxRemainderCounter -= dt;
  shown_ = FormatCountdown(giftBoxRemainderCounter);
  if (countdownText) countdownText->text = shown_;
  if (giftBoxRemainderCounter < 0.f) End(true);
}

void GiftBoxIndicator::End(bool discard) {
  Box* gift = box;
  // Cleared before the calls below, so an interaction event raised during them finds no box and
  // cannot end the gift twice.
  box = nullptr;
  if (GiftManager::Instance) GiftManager::Instance->RemoveGiftBox();
  // Asked again because a box already taken must stay with the player.
  if (discard && gift && gift->IsGiftBox()) gift->Discard();
  gameObject().SetActive(false);
}

}  // namespace tb
