/*
 * Draws the newspaper screen and handles its two buttons. Start registers the screen with
 * NewspaperManager and hides it; OnShow then picks the page that OnGUI draws beside the
 * advertising offer.
 */
#include "screens/NewspaperUI.h"

#include "day/NewspaperManager.h"
#include "kit/HudStyle.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "services/AdsManager.h"

namespace tb {

NewspaperUI::NewspaperUI() { SetSortOrder(SORT_ORDER); }

void NewspaperUI::Start() {
  // A screen assigned earlier keeps its place.
  if (NewspaperManager::Instance && !NewspaperManager::Instance->newspaperUI) NewspaperManager::Instance->newspaperUI = this;
  SetVisibleImmediate(false);
}

void NewspaperUI::OnShow() {
  // With no pages page_ keeps its value, and OnGUI draws the text front page instead.
  if (!pageImageArray.empty()) page_ = world().random().Range(0, int(pageImageArray.size()));
}

void NewspaperUI::PostAd() {
  // The reward callback captures nothing and looks the manager up again when it runs, so it
  // doesn't depend on this screen, which is hidden right away.
  if (AdsManager::Instance)
    AdsManager::Instance->ShowRewardedAd([] {
      if (NewspaperManager::Instance) NewspaperManager::Instance->PostAd();
    });
  Hide();
}

void NewspaperUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  // A dim backdrop that keeps touches off the store.
  ui.Scrim();
  {
    // The paper, upright, as large as the screen allows.
    auto paper = ui.Panel("Newspaper", {Anchor::Center, {-330.f, 0.f}, {760.f, 950.f}}, PanelStyle::Card(Rgb(0xF5F2E8), 12.f));
    // The index is checked before the access; an empty array or a sprite without a texture falls
    // through to the headlines.
    if (page_ < int(pageImageArray.size()) && pageImageArray[std::size_t(page_)].texture) {
      ui.Image(pageImageArray[std::size_t(page_)], Place::Fill(10.f));
    } else {
      ui.Text("THE DAILY TILL", {Anchor::Top, {0.f, -40.f}, {700.f, 110.f}}, TextStyle::Of(TextSize::Huge, Palette::Ink, Align::Center, true));
      ui.Text("NEW STORE OPENS IN TOWN", {Anchor::Top, {0.f, -200.f}, {700.f, 90.f}}, TextStyle::Title());
    }
  }
  {
    // The paper spans x from -710 to 50 around the centre and this panel from 90 to 810, leaving a
    // gap of 40.
    auto side = ui.Panel("NewspaperOffer", {Anchor::Center, {450.f, 0.f}, {720.f, 620.f}}, PanelStyle::Card());
    ui.Text("Advertise in the paper", {Anchor::Top, {0.f, -50.f}, {660.f, 80.f}}, TextStyle::Title());
    TextStyle body = TextStyle::Of(TextSize::Body, Palette::InkMuted);
    body.wrap = true;
    ui.Text("Post an ad in today's paper and more customers come, sooner, for the rest of the day.",
            {Anchor::Top, {0.f, -150.f}, {620.f, 180.f}}, body);
    ButtonStyle post = ButtonStyle::Accent();
    hud::SetButtonIcon(post, hud::Icon::Ad);
    if (ui.Button(POST_AD_LABEL, {Anchor::Bottom, {0.f, 170.f}, {600.f, 120.f}}, post)) PostAd();
    if (ui.Button(NO_THANKS_LABEL, {Anchor::Bottom, {0.f, 40.f}, {600.f, 100.f}}, ButtonStyle::Secondary())) {
      Hide();
        }
  }
}

}  // namespace tb
