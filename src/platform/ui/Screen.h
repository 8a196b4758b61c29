// Screen: the base of every screen of the game (HUD, settings, the computer's portal, ...).
//
// A screen is a fade group: Show() activates its object and fades its opacity in over 0.35 s
// (ease-out sine); Hide() fades it out over 0.35 s (ease-in sine) and then deactivates the object.
// Fades run on game time. A screen takes touches only while it is shown: from Show() until Hide()
// (a fading-out screen's buttons never fire). The UISystem calls OnGUI every frame for every
// active screen, in ascending SortOrder (screens of equal order in the order they were made).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Tween.h"

namespace tb {

class UISystem;
namespace ui {
class Ui;
}

class Screen : public Component {
 public:
  static constexpr float kFadeSeconds = 0.35f;

  // Screens join the world's UISystem when made and leave it when destroyed, whatever their
  // subclasses do in Awake or OnDestroy.
  Screen();
  ~Screen() override;

  // Activates the object and fades in from the current opacity.
  void Show();
  // Fades out from the current opacity, then deactivates the object. Nothing when already hidden.
  void Hide();
  // Jumps to fully shown (active, opacity 1) or hidden (opacity 0, inactive), cancelling a fade.
  void SetVisibleImmediate(bool visible);

  // Length of Show/Hide fades (0.35 s unless a screen sets its own, e.g. a quick pop-over).
  float FadeSeconds() const { return fadeSeconds_; }
  void SetFadeSeconds(float seconds) { fadeSeconds_ = seconds > 0.f ? seconds : 0.f; }

  float Alpha() const { return alpha_; }
  // Shown or fading in (the state the last Show/Hide asked for) and on an active object.
  bool IsShown() const;
  // Shown and taking touches.
  bool IsInteractable() const { return IsShown() && interactable_; }
  // Whether its buttons may fire; screens can switch it off while shown (e.g. during a transition).
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  bool IsFading() const;

  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  // Draws the screen; called every frame while the object is active.
  virtual void OnGUI(ui::Ui& ui) {}

  void OnDestroy() override;

 protected:
  // Hooks for subclasses: called when Show/Hide begin and when a fade-out has deactivated it.
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnHidden() {}

  // Tweens of the screen's own layout values (a panel's anchored position, a page's opacity),
  // on game time; cancelled with the screen. The start value is read when the tween starts.
  TweenBuilder TweenValue(float& value, float to, float duration);
  TweenBuilder TweenPosition(Vec2& position, Vec2 to, float duration);

 private:
  friend class UISystem;
  void CancelFade();

  float alpha_ = 1.f;
  float fadeSeconds_ = kFadeSeconds;
  bool shown_ = true;
  bool interactable_ = true;
  int sortOrder_ = 0;
  int fadeId_ = -1;
  UISystem* system_ = nullptr;
  // The name its widgets' ids were last seeded from, and that seed (hashed again only when the
  // object is renamed).
  std::string idName_;
  std::uint32_t idSeed_ = 0;
};

}  // namespace tb
