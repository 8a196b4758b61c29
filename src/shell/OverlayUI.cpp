/*
 * Draws the two round buttons under the counters and answers the script query "hud" with a
 * snapshot of the other screens. The group's visibility flag and horizontal offset live here, and
 * ResourcesUI reads both when it draws, so hiding or sliding the group takes the counters along.
 * InteractionController's event keeps the computer button's flag current, and both OnGUI and
 * OpenComputer check it.
 */
#include "shell/OverlayUI.h"

#include <nlohmann/json.hpp>

#include "day/DayInfoUI.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"
#include "player/Computer.h"
#include "player/InteractionController.h"
#include "settings/SettingsUI.h"
#include "kit/FaderUI.h"
#include "shell/HouseAdUI.h"
#include "kit/HudStyle.h"
#include "shell/LoadingUI.h"
#include "kit/NotificationUI.h"
#include "shell/ResourcesUI.h"

namespace tb {

namespace {

// Built afresh for each query from whichever screens exist. A missing ResourcesUI or DayInfoUI
// leaves its keys out altogether, while the settings, fader, loading and ad break keys fall back
// to false, so a script must allow for absent keys.
nlohmann::json HudJson(const OverlayUI& overlay) {
  nlohmann::json j;
  if (const ResourcesUI* r = ResourcesUI::Instance) {
    j["cash"] = r->Cash().text;
    // Both arms are wrapped in json because the conditional needs one common type; a script sees
    // null when no pop-up is up.
    j["cashPopup"] = r->Cash().popupShown ? nlohmann::json(r->Cash().changeText) : nlohmann::json(nullptr);
    j["energy"] = r->Energy().text;
    j["energyPopup"] = r->Energy().popupShown ? nlohmann::json(r->Energy().changeText) : nlohmann::json(nullptr);
  }
  if (const DayInfoUI* d = DayInfoUI::Instance) {
    j["day"] = d->DayText();
    j["time"] = d->TimeText();
    j["dayInfo"] = d->IsShown();
  }
  // The same two conditions ResourcesUI tests before it draws, so this also tells whether the
  // counters can be seen.
  j["topLeft"] = overlay.TopLeftShown() && overlay.IsShown();
  j["computerButton"] = overlay.ComputerButtonInteractable();
  j["settings"] = SettingsUI::Instance && SettingsUI::Instance->IsShown();
  j["fader"] = FaderUI::Instance && FaderUI::Instance->IsShown();
  if (const LoadingUI* l = LoadingUI::Instance) {
    j["loading"] = l->IsShown();
    j["loadingPercent"] = l->Percent();
  } else {
    j["loading"] = false;
  }
  j["adBreak"] = HouseAdUI::Instance && HouseAdUI::Instance->BreakShown();
  if (const NotificationUI* n = NotificationUI::Instance; n && n->MessageVisible())
    j["notification"] = n->MessageText();
  else
    j["notification"] = nullptr;
  return j;
}

}  // namespace

OverlayUI::OverlayUI() {
  SetSortOrder(hud::kOverlayOrder);
}

void OverlayUI::Start() {
  if (InteractionController* ic = InteractionController::Instance) {
    // The event reports changes, so the present state is read once here; otherwise an interaction
    // already under way would leave the button enabled.
    computerInteractable_ = !ic->InInteraction();
    subscriptions_.push_back(ic->OnInInteractionChanged.Scoped([this](bool in) { computerInteractable_ = !in; }));
  }
  // A computer set by the scene wins; otherwise the first one found is used, and with none the
  // button stays greyed.
  if (!computer) {
    const auto computers = world().FindAll<Computer>();
    if (!computers.empty()) computer = computers.front();
  }
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("hud", [this](const auto&) { return HudJson(*this); }));
  }
}

void OverlayUI::OnDestroy() {
  // The callbacks capture this, so they must not outlive the screen.
  subscriptions_.clear();
  script_.clear();
}

void OverlayUI::ShowTopLeft() { topLeftShown_ = true; }
void OverlayUI::HideTopLeft() { topLeftShown_ = false; }

void OverlayUI::MoveTopLeftOut() {
  // Two slides must not write topLeftX_ together, so a running one is cancelled first. The new one
  // starts from the current offset: called at -150, it goes from -150 to -400 and still takes the
  // full MOVE_TIME. An id of -1 means that no slide is running.
  if (topLeftMove_ >= 0) world().tweens().Cancel(topLeftMove_);
  topLeftMove_ = TweenValue(topLeftX_, MOVE_OUT_X, MOVE_TIME).SetEase(Ease::InBack).OnComplete([this] { topLeftMove_ = -1; });
}

void OverlayUI::MoveTopLeftIn() {
  // Cancelling the slide out lets the group turn round halfway without a jump.
  if (topLeftMove_ >= 0) world().tweens().Cancel(topLeftMove_);
  topLeftMove_ = TweenValue(topLeftX_, 0.f, MOVE_TIME).SetEase(Ease::OutBack).OnComplete([this] { topLeftMove_ = -1; });
}

void OverlayUI::OpenSettings() {
  SettingsUI* screen = settingsUI ? settingsUI : SettingsUI::Instance;
  if (screen) screen->Show();
}

void OverlayUI::OpenComputer() {
  // Repeats the button's own condition, because this method is public and can be called without
  // the button.
  if (!computer || !computerInteractable_) return;
  if (InteractionController* ic = InteractionController::Instance) {
    // The target has to be set before Interact(), which takes no argument. Without a controller
    // the computer is operated directly.
    ic->SetInteractable(computer);
    ic->Interact();
  } else {
    computer->Interact();
  }
}

void OverlayUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  if (!topLeftShown_) return;
  const float x = hud::kEdge + topLeftX_;
  // Leaves room for two rows of chip and gap, the cash and energy counters, so the buttons form
  // the third row.
  const float top = hud::kEdge + 2.f * (hud::kChipHeight + hud::kGap);
  ButtonStyle round = ButtonStyle::Secondary();
  round.radius = -1.f;
  if (ui.IconButton(SETTINGS_LABEL, Glyph::Gear, {Anchor::TopLeft, {x, -top}, {hud::kRoundButton, hud::kRoundButton}}, round))
    OpenSettings();
  ButtonStyle pc = ButtonStyle::Info();
  pc.radius = -1.f;
  pc.interactable = computerInteractable_ && computer != nullptr;
  if (ui.IconButton(COMPUTER_LABEL, Glyph::Cart,
                    {Anchor::TopLeft, {x + hud::kRoundButton + hud::kGap, -top}, {hud::kRoundButton, hud::kRoundButton}}, pc))
    OpenComputer();
}

}  // namespace tb
