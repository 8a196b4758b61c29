/*
 * Shows the store level and its progress bar, with a short pop-up for each change in experience.
 * The level controller's two events update cached text, fill and pop-up state, and OnGUI draws
 * from that cache. The pop-up runs on two chained timers, a scale tween and then a hide delay,
 * whose ids are -1 while they are not pending.
 */
#include "progression/StoreLevelUI.h"

#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "progression/StoreLevelController.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"

namespace tb {

StoreLevelUI::StoreLevelUI() {
  SetSortOrder(hud::kHudOrder);
}

void StoreLevelUI::Start() {
  if (StoreLevelController* level = StoreLevelController::Instance) {
    subscriptions_.push_back(level->OnStoreLevelUpdated.Scoped([this] { UpdateLevel(); }));
    subscriptions_.push_back(level->OnStoreExperienceUpdated.Scoped([this](int e) { OnExperience(e); }));
  }
  UpdateLevel();
  // The events report only later changes, so the bar takes its first value from the controller
  // here.
  if (StoreLevelController::Instance) storeExperienceFill = StoreLevelController::Instance->GetStoreExperienceNormalized();
}

void StoreLevelUI::OnDestroy() { subscriptions_.clear(); }

void StoreLevelUI::UpdateLevel() {
  const int level = StoreLevelController::Instance ? StoreLevelController::Instance->StoreLevel() : 1;
  storeLevelText = "Store level " + std::to_string(level);
}

void StoreLevelUI::OnExperience(int amount) {
  // On a level-up the controller resets experience before raising this event, so the bar drops to
  // empty here.
  if (StoreLevelController::Instance) storeExperienceFill = StoreLevelController::Instance->GetStoreExperienceNormalized();
  storeExperienceIncrementalAmountText = "+" + std::to_string(amount);
  TweenScheduler& tweens = world().tweens();
  // A pending hide delay means the pop-up is up at full size, so it is kept there and only its
  // time is renewed. Otherwise it is hidden or still animating, and the scale starts again from
  // POPUP_SCALE.
  if (hideDelayId >= 0) {
    tweens.Cancel(hideDelayId);
    hideDelayId = -1;
  } else {
    popupScale = POPUP_SCALE;
  }
  // The old tween has to go first, or two of them would write popupScale and the older one would
  // start its own hide delay.
  if (growId >= 0) tweens.Cancel(growId);
  popupShown = true;
  growId = tweens.Value(popupScale, 1.f, POPUP_GROW_TIME, [this](float s) { popupScale = s; })
               .SetTarget(this)
               .OnComplete([this] {
                 growId = -1;
                 // The delay begins when the scale tween ends, so the pop-up leaves about 0.2 +
                 // 1.5 = 1.7 s after the last gain.
                 hideDelayId = world().tweens()
                                   .DelayedCall(POPUP_HIDE_DELAY,
                                                [this] {
                                                  hideDelayId = -1;
                                                  popupShown = false;
                                                })
                                   .SetTarget(this);
               });
}

void StoreLevelUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  const hud::HudLayout layout = hud::LayoutFor(ui);
  const Rect& r = layout.level;
  BarStyle bar;
  bar.fill = Palette::Accent;
  bar.back = Rgb(0xFFFFFF, 0.18f);
  if (!layout.levelInColumn) {
    auto chip = hud::Chip(ui, "StoreLevel", hud::At(r));
    hud::Badge(ui, {Anchor::Left, {12.f, 0.f}, {58.f, 58.f}}, Palette::Accent, hud::Icon::StoreLevel);
    ui.Text(storeLevelText, {Anchor::Left, {84.f, 0.f}, {240.f, 60.f}}, TextStyle::Hud(TextSize::Body, Align::Left));
    ui.FillBar(storeExperienceFill, {Anchor::Right, {-26.f, 0.f}, {200.f, 20.f}}, bar);
  } else {
    // Under the day display: the level over its bar.
    auto chip = hud::Chip(ui, "StoreLevel", hud::At(r));
    hud::Badge(ui, {Anchor::Left, {12.f, 0.f}, {58.f, 58.f}}, Palette::Accent, hud::Icon::StoreLevel);
    ui.Text(storeLevelText, {Anchor::TopLeft, {84.f, -6.f}, {r.Width() - 110.f, 46.f}}, TextStyle::Hud(TextSize::Body, Align::Left));
    ui.FillBar(storeExperienceFill, {Anchor::BottomLeft, {84.f, 14.f}, {r.Width() - 110.f, 16.f}}, bar);
  }
  // The chip's lower edge is reported only when it stands in the column; in the top row the reach
  // is 0.
  hud::ReportColumnReach(ui, layout.levelInColumn ? r.max.y : 0.f);
  if (!popupShown) return;
  const float s = popupScale;
  // The width grows with the text: "+100" has four characters, giving 60 + 96 = 156, or 234 at a
  // scale of 1.5. The centre below uses the unscaled width, so the pop-up scales about a fixed
  // point.
  const float width = 60.f + 24.f * float(storeExperienceIncrementalAmountText.size());
  const Vec2 size{width * s, 62.f * s};
  // Right of the chip in the top row; in the column, over the chip's own right end.
  const Vec2 centre = layout.levelInColumn ? Vec2(r.max.x - 16.f - width * 0.5f, r.Center().y)
                                           : Vec2(r.max.x + hud::kGap + width * 0.5f, r.Center().y);
  // The y is negated because layout rectangles count downwards while a Place counts upwards; the
  // 0.5 pivot puts the chip's middle on that point.
  auto pop = hud::Chip(ui, "StoreLevelChange", {Anchor::TopLeft, {centre.x, -centre.y}, size, {0.5f, 0.5f}}, 0.9f);
  TextStyle ts = TextStyle::Of(TextSize::Body * s, Palette::Accent, Align::Center, true);
  ts.shadow = true;
  ui.Text(storeExperienceIncrementalAmountText, Place::Fill(6.f), ts);
}

}  // namespace tb
