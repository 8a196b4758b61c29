#include "portal/BankTabUI.h"

#include "kit/HudStyle.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "services/BankController.h"
#include "core/MoneyFormat.h"

namespace tb {

void BankTabUI::Draw(ui::Ui& ui) {
  using namespace ui;
  auto area = ui.Group("BankPage", {Anchor::Fill, {0.f, 0.f}, {-40.f, -40.f}});
  ui.Solid(Place::Fill(), Palette::PanelAlt, 28.f);
  if (page) {
    page(ui);
    return;
  }
  ui.Text("Bank", {Anchor::Top, {0.f, -40.f}, {900.f, 90.f}}, TextStyle::Title());
  ui.Text("Short on cash or energy? Watch an ad for a free top-up.", {Anchor::Top, {0.f, -130.f}, {1200.f, 60.f}},
          TextStyle::Of(TextSize::Body, Palette::InkMuted));
  BankController* bank = BankController::Instance;
  if (!bank) return;
  auto offer = [&](const char* label, const std::string& amount, Color color, float x, bool cash) {
    auto card = ui.Panel(std::string(label) + "Card", {Anchor::Center, {x, -40.f}, {560.f, 460.f}}, PanelStyle::Card(portal::kRow));
    ui.Text("Watch an ad for", {Anchor::Top, {0.f, -40.f}, {500.f, 70.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
    ui.Text(amount, {Anchor::Center, {0.f, 20.f}, {500.f, 110.f}}, TextStyle::Of(TextSize::Huge, color, Align::Center, true));
    ButtonStyle watch = ButtonStyle::Colored(color);
    hud::SetButtonIcon(watch, hud::Icon::Ad);
    if (ui.Button(label, {Anchor::Bottom, {0.f, 40.f}, {420.f, 110.f}}, watch)) {
      if (cash)
        bank->FreeCashAd();
      else
        bank->FreeEnergyAd();
    }
  };
  offer(FREE_CASH_LABEL, money::Fixed(bank->FreeCashAmount), Palette::Primary, -320.f, true);
  offer(FREE_ENERGY_LABEL, "+" + std::to_string(bank->FreeEnergyAmount), Palette::Accent, 320.f, false);
}

}  // namespace tb
