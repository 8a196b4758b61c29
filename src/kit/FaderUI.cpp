#include "kit/FaderUI.h"

#include "platform/core/World.h"
#include "platform/ui/Ui.h"

namespace tb {

FaderUI::FaderUI() {
  SetSortOrder(SORT_ORDER);
}

void FaderUI::Start() {
  // Nothing to see until the first fade.
  if (!fading_) SetVisibleImmediate(false);
}

void FaderUI::Fade() {
  if (tween_ >= 0) world().tweens().Cancel(tween_);
  if (!fading_) black_ = 0.f;
  fading_ = true;
  SetVisibleImmediate(true);
  tween_ = TweenValue(black_, 1.f, FADE_TIME).SetEase(Ease::OutSine).OnComplete([this] {
    tween_ = TweenValue(black_, 0.f, FADE_TIME).SetEase(Ease::InSine).OnComplete([this] {
      tween_ = -1;
      fading_ = false;
      black_ = 0.f;
      SetVisibleImmediate(false);
    });
  });
}

void FaderUI::OnGUI(ui::Ui& ui) {
  if (black_ <= 0.f) return;
  // The black also keeps touches off the game while the day changes under it.
  auto layer = ui.Group("Fade", ui::Place::Fill(), black_);
  ui.Scrim(Colors::Black);
}

}  // namespace tb
