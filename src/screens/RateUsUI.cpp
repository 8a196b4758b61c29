/*
 * Draws the rating card each frame while it is shown and passes a "Rate" press to
 * AppRatingManager; both buttons hide the card.
 */
#include "screens/RateUsUI.h"

#include "platform/ui/Ui.h"
#include "screens/AppRatingManager.h"

namespace tb {

RateUsUI::RateUsUI() { SetSortOrder(SORT_ORDER); }

void RateUsUI::Start() { SetVisibleImmediate(false); }

void RateUsUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  auto panel = ui.Panel("RateUs", {Anchor::Top, {0.f, -150.f}, {940.f, 290.f}}, PanelStyle::Card());
  ui.Text("Enjoying Tillbrook?", {Anchor::TopLeft, {44.f, -34.f}, {560.f, 80.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
  TextStyle body = TextStyle::Of(TextSize::Body, Palette::InkMuted, Align::Left);
  body.wrap = true;
  // The reward is written out in the text, not read from AppRatingManager, so a change to what
  // RateUs gives needs a change here too.
  ui.Text("Rate us and get three boxes of stock and $100, once.", {Anchor::BottomLeft, {44.f, 36.f}, {520.f, 150.f}}, body);
  if (ui.Button(RATE_LABEL, {Anchor::Right, {-36.f, 55.f}, {310.f, 100.f}}, ButtonStyle::Accent())) {
    if (AppRatingManager::Instance) AppRatingManager::Instance->RateUs();
    Hide();
  }
  if (ui.Button(NO_THANKS_LABEL, {Anchor::Right, {-36.f, -65.f}, {310.f, 90.f}}, ButtonStyle::Secondary())) Hide();
}

}  // namespace tb
