/*
 * Runs the monitor as a short timed sequence driven by the computer's interaction events. A start
 * shows the screen saver and schedules a delayed call; that call shows the portal and begins the
 * fade, and the fade's end drops the saver. An end of the interaction cancels whatever is pending
 * and resets the state at once. OnGUI only reads that state and never moves the sequence on.
 */
#include "portal/ComputerCanvasUI.h"

#include <optional>

#include "portal/OrderPortalUI.h"
#include "kit/PortalStyle.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "player/ComputerInteraction.h"

namespace tb {

ComputerCanvasUI::ComputerCanvasUI() {
  SetSortOrder(portal::kCanvasOrder);
}

OrderPortalUI* ComputerCanvasUI::Portal() const { return orderPortalUI ? orderPortalUI : OrderPortalUI::Instance; }

bool ComputerCanvasUI::OrderPortalShown() const {
  const OrderPortalUI* portal = Portal();
  return portal && portal->IsShown();
}

void ComputerCanvasUI::Start() {
  if (ComputerInteraction* computer = ComputerInteraction::Instance) {
    subscriptions_.push_back(computer->OnInteractionStarted.Scoped([this] { OnInteractionStarted(); }));
    subscriptions_.push_back(computer->OnInteractionEnd.Scoped([this] { OnInteractionEnded(); }));
  }
  if (OrderPortalUI* portal = Portal()) portal->SetVisibleImmediate(false);
  screenSaverShown = true;
  screenSaverAlpha = 1.f;
  loadingTextShown = false;
  // The monitor is only drawn while the computer is in use.
  SetVisibleImmediate(false);
}

void ComputerCanvasUI::OnDestroy() { subscriptions_.clear(); }

// An id of -1 means nothing is pending. Both interaction events begin here: otherwise a player who
// leaves within the loading time would still get the portal shown afterwards, and an old fade
// would go on writing the alpha after it was reset to 1.
void ComputerCanvasUI::CancelPending() {
  TweenScheduler& tweens = world().tweens();
  if (delayId >= 0) tweens.Cancel(delayId);
  if (fadeId >= 0) tweens.Cancel(fadeId);
  delayId = -1;
  fadeId = -1;
}

// A second start without an end between them is fine: it begins the sequence again from the full
// screen saver.
void ComputerCanvasUI::OnInteractionStarted() {
  CancelPending();
  inUse = true;
  SetVisibleImmediate(true);
  screenSaverShown = true;
  screenSaverAlpha = 1.f;
  loadingTextShown = true;
  delayId = world().tweens()
                .DelayedCall(LOADING_TIME,
                             [this] {
                               // The call has fired, so its id is forgotten and CancelPending will
                               // not use a spent one.
                               delayId = -1;
                               // Shown before the fade begins, so that the portal is already there
                               // as the saver turns transparent.
                               if (OrderPortalUI* portal = Portal()) portal->SetVisibleImmediate(true);
                               fadeId = world().tweens()
                                            .Value(1.f, 0.f, SCREEN_SAVER_FADE_TIME, [this](float a) { screenSaverAlpha = a; })
                                            .SetTarget(this)
                                            .OnComplete([this] {
                                              fadeId = -1;
                                              screenSaverShown = false;
                                            });
                             })
                .SetTarget(this);
}

void ComputerCanvasUI::OnInteractionEnded() {
  CancelPending();
  inUse = false;
  loadingTextShown = false;
  screenSaverAlpha = 1.f;
  if (OrderPortalUI* portal = Portal()) portal->SetVisibleImmediate(false);
  screenSaverShown = true;
  SetVisibleImmediate(false);
}

void ComputerCanvasUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  if (!inUse || !screenSaverShown || screenSaverAlpha <= 0.001f) return;
  // While loading, the screen saver covers the whole monitor and keeps touches off what is under
  // it. Once the portal is up the saver only fades away over it: the portal takes the touches.
  std::optional<Ui::Scope> through;
  // The scope is wanted in one case only but has to last until the panel is drawn; the optional
  // outlives this if, where a plain local would not.
  if (OrderPortalShown()) through.emplace(ui.PassThrough());
  PanelStyle saver = PanelStyle::Card(portal::kDesktop, 0.f);
  saver.shadow = false;
  saver.alpha = screenSaverAlpha;
  auto panel = ui.Panel("ScreenSaver", Place::Fill(), saver);
  ui.Text("TILLBROOK", {Anchor::Center, {0.f, 60.f}, {1000.f, 140.f}}, TextStyle::Of(TextSize::Huge * 1.4f, Palette::InkLight, Align::Center, true));
  ui.Text("Grocery Store Systems", {Anchor::Center, {0.f, -40.f}, {1000.f, 60.f}}, TextStyle::Of(TextSize::Large, Rgb(0x8FB3D9)));
  if (loadingTextShown)
    ui.Text("Loading...", {Anchor::Center, {0.f, -160.f}, {800.f, 60.f}}, TextStyle::Of(TextSize::Body, Palette::InkLight));
}

}  // namespace tb
