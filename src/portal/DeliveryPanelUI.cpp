#include "portal/DeliveryPanelUI.h"

#include "ordering/DeliveryController.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"

#include <algorithm>

namespace tb {

DeliveryPanelUI::DeliveryPanelUI() {
  SetSortOrder(portal::kDeliveryPanelOrder);
}

void DeliveryPanelUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  const DeliveryController* delivery = DeliveryController::Instance;
  if (!delivery || !delivery->IsDeliveryPanelShown()) return;
  const int lines = delivery->PendingCount();
  // Under the store level chip in the middle of the top row. Where that chip has gone to the right
  // column (a narrow canvas), between the counters' pop-ups and the column, or, when that gap is
  // too narrow, under the pop-ups and right of the round buttons.
  const hud::HudLayout layout = hud::LayoutFor(ui);
  constexpr float kWidth = 420.f, kHeight = 72.f;
  const float W = layout.canvas.x;
  ui::Rect place = ui::Rect::FromPosSize({W * 0.5f - kWidth * 0.5f, hud::kEdge + 96.f}, {kWidth, kHeight});
  if (layout.levelInColumn) {
    const float right = layout.columnX - hud::kGap;
    float left = layout.energy.max.x + 14.f + 220.f + hud::kGap;
    float top = hud::kEdge + 96.f;
    if (right - left < kWidth) {
      left = hud::kEdge + 2.f * hud::kRoundButton + 2.f * hud::kGap;
      top = layout.energy.max.y + hud::kGap;
    }
    const float width = std::min(kWidth, right - left);
    place = ui::Rect::FromPosSize({(left + right) * 0.5f - width * 0.5f, top}, {width, kHeight});
  }
  auto chip = hud::Chip(ui, "Delivery", hud::At(place));
  hud::Badge(ui, {Anchor::Left, {10.f, 0.f}, {54.f, 54.f}}, Palette::Info, "", Glyph::Down);
  ui.Text(lines == 1 ? std::string("Delivering 1 order") : "Delivering " + std::to_string(lines) + " orders",
          {Anchor::Left, {80.f, 0.f}, {place.Width() - 100.f, 60.f}}, TextStyle::Hud(TextSize::Body, Align::Left));
}

}  // namespace tb
