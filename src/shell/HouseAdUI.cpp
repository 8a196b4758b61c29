/*
 * Mirrors the house-ad provider's state into a full-screen cover. Update() polls the provider each
 * frame and stores what OnGUI() draws, so drawing never asks the provider itself. The close button
 * only tells the provider to close; the cover goes when a later Update() sees that the break is
 * over.
 */
#include "shell/HouseAdUI.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Ui.h"

namespace tb {

HouseAdUI::HouseAdUI() {
  SetSortOrder(SORT_ORDER);
}

HouseAdProvider* HouseAdUI::Provider() {
  // A provider set by hand wins; otherwise the platform's is looked up on each call, so one that
  // appears later is still found.
  if (provider) return provider;
  if (PlatformServices* services = world().GetSystem<PlatformServices>()) return services->houseAds();
  return nullptr;
}

// Fills the state once, so the first drawing does not depend on an Update() having run.
void HouseAdUI::Start() { Update(); }

void HouseAdUI::Update() {
  HouseAdProvider* ads = Provider();
  breakShown_ = ads && ads->IsShowing();
  if (!ads) return;
  // Presented only where it can be seen; otherwise the break ends by itself.
  const UISystem* ui = world().GetSystem<UISystem>();
  ads->SetPresented(alwaysPresent || (ui && ui->HasRenderer()));
  closeShown_ = breakShown_ && ads->CanClose();
  // Rounded up, so 2.1 seconds shows 3 and 0 appears only when no time is left.
  countdown_ = breakShown_ ? int(std::ceil(std::max(0.f, ads->SecondsUntilClosable()))) : 0;
  // Unscaled time keeps the cart bobbing even when the game's time scale is 0.
  if (breakShown_) pulse_ += world().time().unscaledDeltaTime;
}

void HouseAdUI::CloseBreak() {
  if (HouseAdProvider* ads = Provider()) ads->Close();
}

void HouseAdUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  if (!breakShown_) return;
  PanelStyle cover = PanelStyle::Card(Rgb(0x12202B), 0.f);
  cover.shadow = false;
  auto panel = ui.Panel("AdBreak", Place::Fill(), cover);

  {
    auto card = ui.Panel("AdCard", {Anchor::Center, {0.f, 40.f}, {1100.f, 620.f}}, PanelStyle::Card(Rgb(0xFFF8EA)));
    const float bob = 10.f * std::sin(pulse_ * 3.f);
    ui.Solid({Anchor::Top, {0.f, -60.f}, {220.f, 220.f}}, Palette::Primary, -1.f);
    ui.Icon(Glyph::Cart, {Anchor::Top, {0.f, -100.f + bob}, {130.f, 130.f}}, Palette::InkLight);
    ui.Text("Fresh stock every morning", {Anchor::Top, {0.f, -310.f}, {1000.f, 80.f}}, TextStyle::Title());
    TextStyle body = TextStyle::Of(TextSize::Body, Palette::InkMuted);
    body.wrap = true;
    ui.Text("A short break from the till. Your reward is on its way as soon as you are back.",
            {Anchor::Top, {0.f, -400.f}, {900.f, 130.f}}, body);
  }

  if (closeShown_) {
    ButtonStyle close = ButtonStyle::Primary();
    close.glyph = Glyph::Close;
    if (ui.Button(CLOSE_LABEL, {Anchor::Bottom, {0.f, 70.f}, {440.f, 110.f}}, close)) CloseBreak();
  } else {
    PanelStyle chipStyle = PanelStyle::Hud();
    chipStyle.background = Rgb(0x2C3D4C);
    auto chip = ui.Panel("AdCountdown", {Anchor::Bottom, {0.f, 70.f}, {560.f, 110.f}}, chipStyle);
    ui.Text("You can close this in " + std::to_string(countdown_), Place::Fill(20.f),
            TextStyle::Of(TextSize::Body, Palette::InkLight, Align::Center, true));
  }
}

}  // namespace tb
