#include "portal/DeliveryPanelUI.h"

#include "ordering/DeliveryController.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "kit/HudStyle.h"

namespace tb {

DeliveryPanelUI::DeliveryPanelUI() {
  SetSortOrder(portal::kDeliveryPanelOrder);
}

void DeliveryPanelUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  const DeliveryController* delivery = DeliveryController::Instance;
  if (!delivery || !delivery->IsDeliveryPanelShown()) return;
  const int lines = delivery->PendingCount();
  // Under the store level, at the top of the screen.
  auto chip = hud::Chip(ui, "Delivery", {Anchor::Top, {0.f, -(hud::kEdge + 96.f)}, {420.f, 72.f}});
  hud::Badge(ui, {Anchor::Left, {10.f, 0.f}, {54.f, 54.f}}, Palette::Info, "", Glyph::Down);
  ui.Text(lines == 1 ? std::string("Delivering 1 order") : "Delivering " + std::to_string(lines) + " orders",
          {Anchor::Left, {80.f, 0.f}, {320.f, 60.f}}, TextStyle::Hud(TextSize::Body, Align::Left));
}

}  // namespace tb
