#include "day/DayInfoUI.h"

#include <cstdio>

#include "day/DayNightManager.h"
#include "day/SpeedUpTimeController.h"
#include "day/StoreStatus.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"
#include "player/InteractionController.h"

namespace tb {

namespace {
// The player is at the till or on the price screen: their keypads and banknotes take the middle
// and the right of the screen.
bool AtTillOrPricing() {
  const InteractionController* c = InteractionController::Instance;
  if (!c || !c->InInteraction()) return false;
  const Interaction* active = c->ActiveInteraction();
  return !active || active->GetInteractionType() == InteractionType::Checkout;
}
}  // namespace

DayInfoUI::DayInfoUI() {
  SetSortOrder(hud::kHudOrder);
}

void DayInfoUI::Start() {
  if (DayNightManager* clock = DayNightManager::Instance) {
    subscriptions_.push_back(clock->OnTick.Scoped([this] { UpdateTime(); }));
    subscriptions_.push_back(clock->OnCurrentDayEnded.Scoped([this] {
      UpdateDay();
      UpdateTime();
    }));
  }
  if (StoreStatus* status = StoreStatus::Instance)
    subscriptions_.push_back(status->OnStatusChanged.Scoped([this] { UpdateColors(); }));
  UpdateDay();
  UpdateTime();
  UpdateColors();
}

void DayInfoUI::OnDestroy() { subscriptions_.clear(); }

void DayInfoUI::UpdateDay() {
  const int day = DayNightManager::Instance ? DayNightManager::Instance->CurrentDay() : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "Day %02d", day);
  dayText = buf;
}

void DayInfoUI::UpdateTime() {
  const DayNightManager* clock = DayNightManager::Instance;
  if (!clock) {
    timeText = DayNightManager::FormatTime(0);
    return;
  }
  timeText = clock->GetDisplayTime();
  fillAmount = Clamp01(clock->GetTimeNormalized());
  fillColor = clock->EvaluateDayFillColor();
}

void DayInfoUI::UpdateColors() {
  const bool open = StoreStatus::Instance && StoreStatus::Instance->IsOpen();
  textColor = open ? Colors::White : HighlightedColor;
}

void DayInfoUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  const hud::HudLayout layout = hud::LayoutFor(ui);
  {
    auto chip = hud::Chip(ui, "DayInfo", hud::At(layout.dayInfo));
    TextStyle day = TextStyle::Hud(TextSize::Large, Align::Left);
    day.color = textColor;
    ui.Text(dayText, {Anchor::TopLeft, {34.f, -12.f}, {170.f, 70.f}}, day);
    ui.Solid({Anchor::Top, {0.f, -20.f}, {5.f, 54.f}}, textColor, 2.f);
    TextStyle time = TextStyle::Hud(TextSize::Large, Align::Right);
    time.color = textColor;
    ui.Text(timeText, {Anchor::TopRight, {-34.f, -12.f}, {170.f, 70.f}}, time);
    BarStyle bar;
    bar.fill = fillColor;
    bar.back = Rgb(0xFFFFFF, 0.18f);
    ui.FillBar(fillAmount, {Anchor::Bottom, {0.f, 20.f}, {hud::kRightColumnWidth - 68.f, 18.f}}, bar);
  }

  hud::ReportColumnReach(ui, layout.dayInfo.max.y);
  SpeedUpTimeController* speed = SpeedUpTimeController::Instance;
  if (!speed) return;
  // The first button row of the column: under the day display, or under the level chip when
  // the top row left it no room.
  // Where the screen is crowded (a large UI scale on a small screen) the till's and the price
  // screen's keys reach the column's button row: the row gives way to them meanwhile.
  if ((layout.levelInColumn || layout.narrowObjective) && AtTillOrPricing()) return;
  const float top = hud::ColumnRowTop(layout, 1);
  const Place row = hud::RightColumn(top, hud::kRightButtonHeight);
  if (speed->SpeedUpButtonShown() || speed->StopButtonShown()) hud::ReportColumnReach(ui, top + hud::kRightButtonHeight);
  if (speed->SpeedUpButtonShown()) {
    ButtonStyle style = ButtonStyle::Accent();
    style.glyph = Glyph::Right;
    if (ui.Button(SpeedUpTimeController::SPEED_UP_LABEL, row, style)) speed->RequestSpeedUp();
  } else if (speed->StopButtonShown()) {
    if (hud::NamedButton(ui, SpeedUpTimeController::STOP_LABEL, speed->SpedUpCounterText(), row, ButtonStyle::Danger()))
      speed->StopSpedUpTime();
  }
}

}  // namespace tb
