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
  // Between the counters' pop-ups and the day display; where the HUD leaves less room than a line
  // needs (a large UI scale on a small screen), narrower and on two lines (HudLayout's band). It
  // slides down to rest on the band.
  const hud::HudLayout layout = hud::LayoutFor(ui);
  const ui::Rect& band = layout.notification;
  const float x = band.Center().x - layout.canvas.x * 0.5f;
  const float y = y_ - (END_Y + band.min.y);  // at the end of the slide: the band's top
  // A plain group: the message never keeps a touch from the game below it.
  auto group = ui.Group("Message", {Anchor::Top, {x, y}, band.Size()}, alpha_);
  ui.Solid(Place::Fill(), Palette::PanelDark, 30.f);
  TextStyle style = TextStyle::Of(TextSize::Large, color_, Align::Center, true);
  style.shadow = true;
  style.wrap = layout.notificationTwoLines;
  ui.Text(text_, Place::Fill(20.f), style);
}

}  // namespace tb
