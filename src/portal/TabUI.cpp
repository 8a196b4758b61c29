/*
 * Animates tab buttons, panels and pages by tweening plain float fields that drawing code reads
 * through the getters. Each tween has an id field that is -1 when idle. Opening or closing cancels
 * the running tweens, sets the start values and launches new ones, whose completion callbacks
 * clear the ids. Without an owner or a current world, the fields jump straight to their end
 * values.
 */
#include "portal/TabUI.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "kit/ColorUtility.h"

namespace tb {

using namespace portal_motion;

namespace {

TweenScheduler* Tweens(Component* owner) {
  World* world = World::Current();
  return owner && world ? &world->tweens() : nullptr;
}

void CancelTween(Component* owner, int& id) {
  if (id >= 0)
    if (TweenScheduler* t = Tweens(owner)) t->Cancel(id);
  // The id is forgotten even when no scheduler could be reached, so a stale one is never cancelled
  // later.
  id = -1;
}

// Tweens `value` from where it is to `to` over the portal's time, on the owner's world.
int TweenTo(Component* owner, float& value, float to, std::function<void()> done = {}) {
  TweenScheduler* tweens = Tweens(owner);
  // The callback runs before the return, so a panel or page is still hidden on closing; the
  // returned -1 then marks the tween as idle.
  if (!tweens) {
    value = to;
    if (done) done();
    return -1;
  }
  // Each step writes through this address, so the tab must stay in place while a tween runs.
  float* target = &value;
  return tweens->Value(value, to, kTime, [target](float v) { *target = v; })
      .SetEase(Ease::OutSine)
      .SetTarget(owner)
      .OnComplete([done = std::move(done)] {
        if (done) done();
      });
}

}  // namespace

// --- PortalTab ---------------------------------------------------------------------------------

PortalTab::~PortalTab() = default;

Color PortalTab::ButtonColor() const { return ColorUtility::ToHighlighted(highlight); }

// Works because each completion callback puts its id back to -1.
bool PortalTab::Moving() const { return buttonTween >= 0 || colorTween >= 0 || panelTween >= 0; }

void PortalTab::CancelTweens() {
  CancelTween(owner_, buttonTween);
  CancelTween(owner_, colorTween);
  CancelTween(owner_, panelTween);
}

void PortalTab::Open() {
  // Keeps a Close still under way from hiding the panel after it has been opened again.
  CancelTweens();
  // The button and panel restart from their closed positions, but the highlight goes on from its
  // present value: a close stopped at 0.4 blends up from 0.4.
  buttonX = kButtonClosedX;
  buttonTween = TweenTo(owner_, buttonX, kButtonOpenX, [this] { buttonTween = -1; });
  colorTween = TweenTo(owner_, highlight, 1.f, [this] { colorTween = -1; });
  panelShown = true;
  panelX = kPanelHiddenX;
  panelTween = TweenTo(owner_, panelX, kPanelShownX, [this] { panelTween = -1; });
}

void PortalTab::Close() {
  CancelTweens();
  buttonX = kButtonOpenX;
  buttonTween = TweenTo(owner_, buttonX, kButtonClosedX, [this] { buttonTween = -1; });
  colorTween = TweenTo(owner_, highlight, 0.f, [this] { colorTween = -1; });
  panelX = kPanelShownX;
  panelTween = TweenTo(owner_, panelX, kPanelHiddenX, [this] {
    panelTween = -1;
    // Hidden only now, so the panel stays visible while it slides out.
    panelShown = false;
  });
}

void PortalTab::SetOpenImmediate(bool open) {
  CancelTweens();
  buttonX = open ? kButtonOpenX : kButtonClosedX;
  highlight = open ? 1.f : 0.f;
  panelX = open ? kPanelShownX : kPanelHiddenX;
  panelShown = open;
}

// --- TabUI -------------------------------------------------------------------------------------

TabUI::~TabUI() = default;

Color TabUI::ButtonColor() const { return ColorUtility::ToHighlighted(highlight); }

void TabUI::CancelTabTweens() {
  CancelTween(owner_, scaleTween);
  CancelTween(owner_, colorTween);
}

void TabUI::OpenTab() {
  CancelTabTweens();
  // Starts from the current scale, so reversing halfway, at 0.9, causes no jump.
  scaleTween = TweenTo(owner_, buttonScale, kButtonOpenScale, [this] { scaleTween = -1; });
  colorTween = TweenTo(owner_, highlight, 1.f, [this] { colorTween = -1; });
}

void TabUI::CloseTab() {
  CancelTabTweens();
  scaleTween = TweenTo(owner_, buttonScale, kButtonClosedScale, [this] { scaleTween = -1; });
  colorTween = TweenTo(owner_, highlight, 0.f, [this] { colorTween = -1; });
}

void TabUI::SetOpenImmediate(bool open) {
  CancelTabTweens();
  buttonScale = open ? kButtonOpenScale : kButtonClosedScale;
  highlight = open ? 1.f : 0.f;
}

// --- SpecializedTabUI --------------------------------------------------------------------------

SpecializedTabUI::~SpecializedTabUI() = default;

void SpecializedTabUI::CancelPageTweens() {
  CancelTween(owner_, fadeTween);
  CancelTween(owner_, slideTween);
}

void SpecializedTabUI::OpenTab() {
  TabUI::OpenTab();
  // The base class cancels only the scale and colour tweens; the page's fade and slide need their
  // own cancel.
  CancelPageTweens();
  pageAlpha = 0.f;
  fadeTween = TweenTo(owner_, pageAlpha, 1.f, [this] { fadeTween = -1; });
  pageShown = true;
  pageY = kPageHiddenY;
  slideTween = TweenTo(owner_, pageY, kPageShownY, [this] { slideTween = -1; });
}

void SpecializedTabUI::CloseTab() {
  TabUI::CloseTab();
  CancelPageTweens();
  // Closing restarts from a fully shown page, even if its opening had not finished.
  pageAlpha = 1.f;
  fadeTween = TweenTo(owner_, pageAlpha, 0.f, [this] { fadeTween = -1; });
  pageY = kPageShownY;
  slideTween = TweenTo(owner_, pageY, kPageHiddenY, [this] {
    slideTween = -1;
    // Tied to the slide rather than the fade; both last kTime.
    pageShown = false;
  });
}

void SpecializedTabUI::SetOpenImmediate(bool open) {
  TabUI::SetOpenImmediate(open);
  // Cancelled before the values are set, or a running tween would overwrite them on its next step.
  CancelPageTweens();
  pageShown = open;
  pageAlpha = open ? 1.f : 0.f;
  pageY = open ? kPageShownY : kPageHiddenY;
}

}  // namespace tb
