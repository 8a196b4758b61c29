/*
 * Draws a backing, then either the content of the `page` callback or two cards that each offer a
 * top-up for watching an ad. Sizes are worked out from the page on each call, and a button press
 * goes straight to the BankController.
 */
#include "portal/BankTabUI.h"

#include "kit/HudStyle.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "services/BankController.h"
#include "core/MoneyFormat.h"

#include <algorithm>

namespace tb {

void BankTabUI::Draw(ui::Ui& ui) {
  using namespace ui;
  auto area = ui.Group("BankPage", {Anchor::Fill, {0.f, 0.f}, {-40.f, -40.f}});
  ui.Solid(Place::Fill(), Palette::PanelAlt, 28.f);
  // A callback that is set replaces everything except the backing.
  if (page) {
    page(ui);
    return;
  }
  // The roomy page where it fits; on a smaller one the cards share what is left under the texts.
  const Vec2 page = portal::Size(ui);
  const bool roomy = page.x >= 1240.f && page.y >= 800.f;
  // On a page of 1000 by 600 the cards are 440 wide and 400 high, with centres 240 either side of
  // the middle. That leaves 40 between them and 40 at each outer edge.
  const Vec2 card = roomy ? Vec2{560.f, 460.f} : Vec2{std::min(560.f, (page.x - 120.f) * 0.5f), std::clamp(page.y - 200.f, 240.f, 460.f)};
  const float cardX = roomy ? 320.f : card.x * 0.5f + 20.f;
  // Puts the card's top 176 below the page's top, clear of the texts. For a page 600 high and a
  // card of 400 the offset is -(176 + 200 - 300) = -76.
  const float cardY = roomy ? -40.f : -(176.f + card.y * 0.5f - page.y * 0.5f);
  ui.Text("Bank", {Anchor::Top, {0.f, roomy ? -40.f : -24.f}, {std::min(900.f, page.x - 80.f), roomy ? 90.f : 80.f}}, TextStyle::Title());
  ui.Text("Short on cash or energy? Watch an ad for a free top-up.", {Anchor::Top, {0.f, roomy ? -130.f : -104.f}, {std::min(1200.f, page.x - 80.f), 60.f}},
          TextStyle::Of(TextSize::Body, Palette::InkMuted));
  BankController* bank = BankController::Instance;
  // Without a bank the title and caption still show, but no cards.
  if (!bank) return;
  auto offer = [&](const char* label, const std::string& amount, Color color, float x, bool cash) {
    auto panel = ui.Panel(std::string(label) + "Card", {Anchor::Center, {x, cardY}, card}, PanelStyle::Card(portal::kRow));
    const float edge = roomy ? 40.f : 24.f;
    const float buttonH = roomy ? 110.f : 100.f;
    ui.Text("Watch an ad for", {Anchor::Top, {0.f, -edge}, {card.x - 60.f, roomy ? 70.f : 60.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
    // The amount in the middle of what the caption and the button leave.
    const float amountY = roomy ? 20.f : (buttonH - 60.f) * 0.5f;
    ui.Text(amount, {Anchor::Center, {0.f, amountY}, {card.x - 60.f, roomy ? 110.f : 100.f}}, TextStyle::Of(TextSize::Huge, color, Align::Center, true));
    ButtonStyle watch = ButtonStyle::Colored(color);
    hud::SetButtonIcon(watch, hud::Icon::Ad);
    if (ui.Button(label, {Anchor::Bottom, {0.f, edge}, {std::min(420.f, card.x - 60.f), buttonH}}, watch)) {
      if (cash)
        bank->FreeCashAd();
      else
        bank->FreeEnergyAd();
    }
  };
  // The sign of `cardX` picks the side, and the last argument picks which ad the button starts.
  offer(FREE_CASH_LABEL, money::Fixed(bank->FreeCashAmount), Palette::Primary, -cardX, true);
  offer(FREE_ENERGY_LABEL, "+" + std::to_string(bank->FreeEnergyAmount), Palette::Accent, cardX, false);
}

}  // namespace tb
