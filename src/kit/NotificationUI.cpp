#include "kit/NotificationUI.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"
#include "kit/NotificationController.h"

namespace tb {

NotificationUI::NotificationUI() {
  SetSortOrder(SORT_ORDER);
}

void NotificationUI::Start() {
  if (NotificationController* n = NotificationController::Instance)
    subscription_ = n->OnDisplayMessage.Scoped([this](const OnDisplayMessageEventArgs& e) { Show(e.message, e.color); });
}

void NotificationUI::OnDestroy() { subscription_.Reset(); }

void NotificationUI::StopAnimations() {
  for (int* id : {&fadeIn_, &move_, &fadeOut_}) {
    if (*id >= 0) world().tweens().Cancel(*id);
    *id = -1;
  }
}

void NotificationUI::Show(const std::string& message, const Color& color) {
  StopAnimations();
  text_ = message;
  color_ = color;
  alpha_ = 0.f;
  y_ = START_Y;
  fadeIn_ = TweenValue(alpha_, 1.f, SLIDE_TIME).OnComplete([this] { fadeIn_ = -1; });
  move_ = TweenValue(y_, END_Y, SLIDE_TIME).SetEase(Ease::OutQuad).OnComplete([this] {
    move_ = -1;
    fadeOut_ = TweenValue(alpha_, 0.f, SLIDE_TIME).SetDelay(SHOW_TIME).OnComplete([this] { fadeOut_ = -1; });
  });
}

void NotificationUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  if (alpha_ <= 0.001f || text_.empty()) return;
  // Between the counters and the day display; where the HUD leaves less room than a line needs
  // (a large UI scale on a small screen), narrower and on two lines.
  const hud::HudLayout layout = hud::LayoutFor(ui);
  const float half = std::min(layout.canvas.x * 0.5f - (layout.cash.max.x + hud::kGap), layout.columnX - hud::kGap - layout.canvas.x * 0.5f);
  const float width = std::clamp(2.f * half, 320.f, 740.f);
  const bool twoLines = width < 740.f;
  // A plain group: the message never keeps a touch from the game below it.
  auto group = ui.Group("Message", {Anchor::Top, {0.f, y_}, {width, twoLines ? 120.f : 84.f}}, alpha_);
  ui.Solid(Place::Fill(), Palette::PanelDark, 30.f);
  TextStyle style = TextStyle::Of(TextSize::Large, color_, Align::Center, true);
  style.shadow = true;
  style.wrap = twoLines;
  ui.Text(text_, Place::Fill(20.f), style);
}

}  // namespace tb
