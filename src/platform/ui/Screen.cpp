/*
 * Fades a screen's opacity with world tweens and keeps its object's active state in step. shown_
 * holds what was last asked for, while the object stays active until a fade-out ends. fadeId_
 * names the running fade, or is -1, and each new fade first cancels the old one.
 */
#include "platform/ui/Screen.h"

#include <memory>
#include <optional>

#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace tb {

// Without a current world or a UISystem, system_ stays null and the screen is never registered.
Screen::Screen() {
  if (World* w = World::Current()) system_ = w->GetSystem<UISystem>();
  if (system_) system_->RegisterScreen(this);
}

Screen::~Screen() {
  if (system_) system_->UnregisterScreen(this);
}

void Screen::OnDestroy() { CancelFade(); }

TweenBuilder Screen::TweenValue(float& value, float to, float duration) {
  return world().tweens().Alpha(value, to, duration).SetTarget(this);
}

TweenBuilder Screen::TweenPosition(Vec2& position, Vec2 to, float duration) {
  // The start is read on the tween's first call and kept in shared storage, so copies of the
  // callback agree on it. `position` must outlive the tween.
  auto from = std::make_shared<std::optional<Vec2>>();
  Vec2* target = &position;
  return world().tweens().Value(0.f, 1.f, duration, [target, to, from](float t) {
    if (!*from) *from = *target;
    *target = glm::mix(**from, to, t);
  }).SetTarget(this);
}

bool Screen::IsShown() const { return shown_ && gameObject().activeInHierarchy(); }

bool Screen::IsFading() const { return fadeId_ >= 0 && world().tweens().IsActive(fadeId_); }

void Screen::CancelFade() {
  if (fadeId_ >= 0) world().tweens().Cancel(fadeId_);
  fadeId_ = -1;
}

void Screen::Show() {
  if (gameObject().destroyed()) return;
  const bool wasActive = gameObject().activeSelf();
  if (IsShown() && (IsFading() || alpha_ >= 1.f)) return;
  // An inactive screen starts from 0; one caught fading out carries on from its present opacity.
  if (!wasActive) alpha_ = 0.f;
  shown_ = true;
  CancelFade();
  gameObject().SetActive(true);
  OnShow();
  fadeId_ = world().tweens().Alpha(alpha_, 1.f, fadeSeconds_).SetEase(Ease::OutSine).SetTarget(this).OnComplete([this] { fadeId_ = -1; });
}

void Screen::Hide() {
  if (gameObject().destroyed()) return;
  if (!gameObject().activeSelf()) {
    shown_ = false;
    alpha_ = 0.f;
    return;
  }
  if (!shown_) return;  // already fading out
  shown_ = false;
  CancelFade();
  OnHide();
  fadeId_ = world().tweens().Alpha(alpha_, 0.f, fadeSeconds_).SetEase(Ease::InSine).SetTarget(this).OnComplete([this] {
    fadeId_ = -1;
    // Deactivation comes before OnHidden, so the hook sees an inactive object.
    gameObject().SetActive(false);
    OnHidden();
  });
}

// Calls none of the show or hide hooks.
void Screen::SetVisibleImmediate(bool visible) {
  if (gameObject().destroyed()) return;
  CancelFade();
  shown_ = visible;
  alpha_ = visible ? 1.f : 0.f;
  gameObject().SetActive(visible);
}

}  // namespace tb
