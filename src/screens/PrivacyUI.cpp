/*
 * Draws the consent screen and turns its buttons into a stored answer. Each frame OnGUI asks
 * BankController whether consent is already given and offers either "Done" or the pair "Not now"
 * and "Agree". Agree and Close both end in Hide, so OnHide is the one place where the loading
 * screen is told to finish.
 */
#include "screens/PrivacyUI.h"

#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "services/BankController.h"
#include "settings/SettingsController.h"
#include "shell/LoadingUI.h"

namespace tb {

namespace {
bool Agreed() { return BankController::Instance && BankController::Instance->AllowAnalytics(); }
}  // namespace

PrivacyUI::PrivacyUI() { SetSortOrder(SORT_ORDER); }

void PrivacyUI::Start() {
  // Hidden until the loading screen or the settings ask for it.
  SetVisibleImmediate(false);
}

void PrivacyUI::Agree() {
  // Consent is set before Hide, so it is already in place when OnHide lets the loading finish.
  if (BankController::Instance) BankController::Instance->AllowAnalytics(true);
  Hide();
}

void PrivacyUI::Close() {
  Hide();
}

void PrivacyUI::OnHide() {
  // The first answer finishes the loading; later ones (from the settings) find it finished.
  if (LoadingUI::Instance) LoadingUI::Instance->Hide();
}

void PrivacyUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  ui.Scrim();
  auto panel = ui.Panel("Privacy", {Anchor::Center, {0.f, 0.f}, {1500.f, 840.f}}, PanelStyle::Card());
  ui.Text("Your privacy", {Anchor::Top, {0.f, -50.f}, {1300.f, 90.f}}, TextStyle::Title());
  TextStyle body = TextStyle::Of(TextSize::Body, Palette::Ink, Align::Left);
  body.wrap = true;
  ui.Text("Help us improve Tillbrook: with your consent the game keeps a record of anonymous play events "
          "(days ended, level-ups, purchases) in a file on this computer. Nothing leaves the machine: "
          "nothing is sent anywhere. Without your consent nothing is recorded and the file is never made.",
          {Anchor::Top, {0.f, -160.f}, {1340.f, 230.f}}, body);
  std::string where = "The file: ";
  // PlayEventFile is empty while there is no SaveController; the text then describes the place
  // instead of showing a path.
  if (BankController::Instance && !BankController::Instance->PlayEventFile().empty())
    where += BankController::Instance->PlayEventFile().string();
  else
    where += "play-events.jsonl in the save folder";
  TextStyle path = TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left);
  path.wrap = true;
  ui.Text(where, {Anchor::Top, {0.f, -400.f}, {1340.f, 110.f}}, path);
  // Read once, so the notice and the buttons of one frame agree with each other.
  const bool agreed = Agreed();
  if (agreed)
    ui.Text("You have agreed: play events are being recorded.", {Anchor::Top, {0.f, -510.f}, {1340.f, 60.f}},
            TextStyle::Of(TextSize::Body, Palette::Primary, Align::Left, true));
  ButtonStyle link = ButtonStyle::Colored(Palette::PanelAlt, Palette::Ink);
  link.textSize = TextSize::Small;
  if (ui.Button(POLICY_LABEL, {Anchor::BottomLeft, {80.f, 50.f}, {360.f, 100.f}}, link)) {
    if (SettingsController::Instance) SettingsController::Instance->PrivacyPolicy();
    }
  if (agreed) {
    if (ui.Button(DONE_LABEL, {Anchor::BottomRight, {-80.f, 50.f}, {380.f, 110.f}}, ButtonStyle::Primary())) Close();
    // "Done" and "Agree" share the bottom right corner. Without this return both would be drawn
    // there, and a press on "Done" could also count as consent.
    return;
  }
  if (ui.Button(CLOSE_LABEL, {Anchor::BottomRight, {-500.f, 50.f}, {380.f, 110.f}}, ButtonStyle::Secondary())) Close();
  if (ui.Button(AGREE_LABEL, {Anchor::BottomRight, {-80.f, 50.f}, {380.f, 110.f}}, ButtonStyle::Primary())) Agree();
}

}  // namespace tb
