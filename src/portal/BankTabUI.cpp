#include "portal/BankTabUI.h"

#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"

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
  ui.Text("No offers right now", Place::Fill(60.f), TextStyle::Of(TextSize::Large, Palette::InkMuted));
}

}  // namespace tb
