/*
 * Runs the end of a day, from the HUD button through the day's charges to the next morning or the
 * rest of the night. Clock ticks and departing customers raise the button; ShowDaySummary()
 * computes the figures, and Continue() charges them and then opens the bankruptcy card or closes
 * the summary. Both exits of the bankruptcy card also end in HideDailySummary(), whose fade-out
 * callback moves the clock on and brings the HUD back. summaryShown_, closing_ and bankruptShown_
 * decide which step may run, so late ad rewards and repeated presses fall through the guards.
 * Drawing reads this state every frame, and its buttons call the same public methods.
 */
#include "shell/DaySummaryUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "customers/CustomerController.h"
#include "day/DailyStatisticsManager.h"
#include "day/DayChart.h"
#include "day/DayInfoUI.h"
#include "day/DayNightManager.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"
#include "services/AdsManager.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"
#include "shell/OverlayUI.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {

// Also used by DrawBankrupt() to centre its card on this one, so a change here moves both.
constexpr float kSummaryHeight = 810.f;
// The figures on the left, the chart of the last days on the right.
constexpr float kSummaryWidth = 1780.f;
// The card reaches 890 either side of its centre. The 960 wide figures run from -850 to 110 and
// the 680 wide chart, 40 in from the right edge, from 170 to 850, which leaves 60 between them.
// Change these widths together.
constexpr float kFiguresX = -370.f;  // the figures' column, from the card's centre
// Counts today, so at most six days come from the history.
constexpr int kChartDays = 7;

// Pads to at least two digits: 3 gives "Day 03", 120 gives "Day 120".
std::string DayLabel(int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Day %02d", day);
  return buf;
}

// Reads as 0 without a money controller, which makes Continue() close the summary rather than open
// the bankruptcy card.
float Money() { return MoneyController::Instance ? MoneyController::Instance->Money() : 0.f; }

// Room kept around a card where the window is too small for it.
constexpr float kFrameMargin = 24.f;

// A transparent frame around a card at `place`, placed straight on the screen: on a small window at
// a large UI scale it is what is drawn smaller until it fits, the card and all it holds with it,
// so the card keeps a margin from the screen's edges.
ui::Ui::Scope FitFrame(ui::Ui& ui, std::string_view id, const ui::Place& place) {
  ui::PanelStyle frame;
  frame.background = Color(0.f);
  frame.shadow = false;
  // The frame grows by the margin on every side and moves up by one margin, so a card filling it
  // with that inset lands exactly at `place`: 1780 x 810 gets a frame of 1828 x 858, 24 higher.
  // The upward shift is right only for places anchored at the top, as both callers' are.
  return ui.Panel(id, {place.anchor, place.position + Vec2(0.f, kFrameMargin), place.size + Vec2(2.f * kFrameMargin)}, frame);
}

}  // namespace

DaySummaryUI::DaySummaryUI() {
  SetSortOrder(hud::kSummaryOrder);
}

void DaySummaryUI::Start() {
  // A list set by the scene wins; the day info screen is only the default for an empty one.
  if (baseHUD.empty() && DayInfoUI::Instance) baseHUD.push_back(DayInfoUI::Instance);
  // Both controllers are looked up once, here. One that does not exist yet gets no subscription,
  // and its route to the summary button stays silent.
  if (DayNightManager* clock = DayNightManager::Instance)
    subscriptions_.push_back(clock->OnTick.Scoped([this] { OnTick(); }));
  if (CustomerController* customers = CustomerController::Instance)
    subscriptions_.push_back(customers->OnAllCustomersRemoved.Scoped([this] { OnAllCustomersRemoved(); }));

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    // The values are read when a script asks, not when the query is registered. The texts are
    // those of the last FillTexts(), so they are empty before the first summary, and "summary"
    // stays true until the fade-out has finished.
    script_.push_back(reg->RegisterQuery("daySummary", [this](const auto&) {
      return nlohmann::json{{"button", daySummaryButton},
                            {"hint", instructionObject},
                            {"summary", summaryShown_},
                            {"bankrupt", bankruptShown_},
                            {"skipToMorningButton", skipToMorningButton},
                            {"skipToMorning", skipToMorning},
                            {"texts",
                             {{"day", texts_.currentDayText},
                              {"customers", texts_.totalCustomersAmountText},
                              {"yesterdayBalance", texts_.yesterdayBalanceAmountText},
                              {"spending", texts_.totalSpendingAmountText},
                              {"revenues", texts_.totalRevenuesAmountText},
                              {"rent", texts_.rentAmountText},
                              {"taxLabel", texts_.taxText},
                              {"tax", texts_.taxAmountText},
                              {"balance", texts_.balanceAmountText},
                              {"refund", texts_.refundAmountText}}}};
    }));
  }
}

void DaySummaryUI::OnDestroy() {
  // The handlers and the script query capture `this`, so their subscriptions are given up before
  // the screen goes away.
  subscriptions_.clear();
  script_.clear();
}

void DaySummaryUI::OnTick() {
  const DayNightManager* clock = DayNightManager::Instance;
  if (!clock) return;
  // Morning has come by itself, so there is no night left to skip. The other branch offers the
  // summary at closing time if the store is already empty; without a customer controller it counts
  // as empty.
  if (clock->CurrentTime() == DayNightManager::STARTING_TIME) {
    skipToMorningButton = false;
  } else if (clock->CurrentTime() == CustomerController::CUSTOMER_END_TIME &&
             (!CustomerController::Instance || CustomerController::Instance->CustomerCount() == 0)) {
    PromptDaySummary();
  }
}

void DaySummaryUI::OnAllCustomersRemoved() {
  const DayNightManager* clock = DayNightManager::Instance;
  if (!clock) return;
  // DayEnded() covers a last customer who leaves after midnight, when the time of day may be small
  // again and the first comparison would fail.
  if (clock->CurrentTime() >= CustomerController::CUSTOMER_END_TIME || clock->DayEnded()) PromptDaySummary();
}

// Only sets flags, so being reached from both the tick and the last departure does no harm. The
// saved flag is set when the button is first offered, not when the summary is opened; the hint
// then stays until ShowDaySummary() clears it.
void DaySummaryUI::PromptDaySummary() {
  daySummaryButton = true;
  if (SaveController* save = SaveController::Instance; save && !save->Progression.IsDaySummaryOpened) {
    save->Progression.IsDaySummaryOpened = true;
    instructionObject = true;
  }
}

void DaySummaryUI::SetBaseHudShown(bool shown) {
  for (Screen* screen : baseHUD) {
    if (!screen) continue;
    if (shown)
      screen->Show();
    else
      screen->Hide();
  }
  // Only the overlay's top-left group is switched; the rest of the overlay is left as it is.
  if (OverlayUI* overlay = OverlayUI::Instance) {
    if (shown)
      overlay->ShowTopLeft();
    else
      overlay->HideTopLeft();
  }
}

void DaySummaryUI::ShowDaySummary() {
  // Also true while the card fades out, so the summary cannot be reopened before the closing
  // callback has run.
  if (summaryShown_) return;
  daySummaryButton = false;
  instructionObject = false;
  SetBaseHudShown(false);
  // Must come before FillTexts(), which only formats what the statistics manager holds and
  // computes no charges itself.
  if (DailyStatisticsManager* stats = DailyStatisticsManager::Instance) stats->ComputeStatistics();
  FillTexts();
  summaryShown_ = true;
  closing_ = false;
  summaryAlpha_ = 0.f;
  // The tween writes to the member over the next frames, and DrawSummary() uses it for both the
  // scrim and the card.
  TweenValue(summaryAlpha_, 1.f, kFadeSeconds).SetEase(Ease::OutSine);
}

void DaySummaryUI::FillTexts() {
  const DailyStatisticsManager* stats = DailyStatisticsManager::Instance;
  const DayNightManager* clock = DayNightManager::Instance;
  const int day = clock ? clock->CurrentDay() : 0;
  // The counter rises at midnight: once the day has ended it already names the next one.
  const int summaryDay = clock && clock->DayEnded() ? day - 1 : day;
  // With the counter at 4 after midnight the title reads "Day 03". The lower bound keeps a missing
  // clock or a first day from giving a negative number.
  texts_.currentDayText = DayLabel(std::max(0, summaryDay));
  // Without statistics only the title is refreshed; the other texts keep what they held.
  if (!stats) return;
  texts_.totalCustomersAmountText = std::to_string(stats->TotalCustomers());
  texts_.yesterdayBalanceAmountText = money::Fixed(stats->YesterdayBalance());
  texts_.totalSpendingAmountText = "-" + money::Fixed(stats->TotalSpending());
  texts_.totalRevenuesAmountText = "+" + money::Fixed(stats->TotalRevenues());
  texts_.rentAmountText = "-" + money::Fixed(stats->Rent());
  // Uses the day counter itself, not the day named in the title, so the number of free days left
  // drops at midnight.
  if (day < DailyStatisticsManager::TAX_FREE_DAYS)
    texts_.taxText = "Tax(Free <color=green>" + std::to_string(DailyStatisticsManager::TAX_FREE_DAYS - day) + "</color> day left!)";
  else
    texts_.taxText = "Tax";
  texts_.taxAmountText = "-" + money::Fixed(stats->Tax());
  texts_.balanceAmountText = money::Fixed(stats->Balance());
  texts_.refundAmountText = "REFUND " + money::Fixed(stats->Refund());
}

void DaySummaryUI::Continue(bool shouldRefund) {
  // Once per summary: a second press, or a refund arriving after the player went on, charges nothing.
  if (!summaryShown_ || closing_ || bankruptShown_) return;
  // The charges have to land before the cash is checked below, since they are what can push it
  // under zero. From here a bankrupt player stays on the summary with the second card over it, and
  // bankruptShown_ stops another Continue() from charging the day twice.
  if (DailyStatisticsManager* stats = DailyStatisticsManager::Instance) stats->UpdateBalance(shouldRefund);
  // In whole cents: a balance a float hair below zero is $0.00, not a bankruptcy.
  if (MoneyController::ToCents(Money()) < 0)
    ShowBankruptUI();
  else
    HideDailySummary();
}

bool DaySummaryUI::Refund() {
  if (!summaryShown_ || closing_ || bankruptShown_ || !AdsManager::Instance) return false;
  // The reward may arrive much later, so the callback looks the screen up again instead of
  // capturing `this`, and Continue() checks the state once more.
  return AdsManager::Instance->ShowRewardedAd([] {
    if (DaySummaryUI::Instance) DaySummaryUI::Instance->Continue(true);
  });
}

void DaySummaryUI::ToggleSkipToMorning() { skipToMorning = !skipToMorning; }

void DaySummaryUI::SkipToMorning() {
  if (DayNightManager* clock = DayNightManager::Instance) clock->StartNewDay();
  // Cleared at once rather than left to the tick at the starting time.
  skipToMorningButton = false;
}

bool DaySummaryUI::ShowAdToTakeLoan() {
  if (!bankruptShown_ || !AdsManager::Instance) return false;
  return AdsManager::Instance->ShowRewardedAd([] {
    if (DaySummaryUI::Instance) DaySummaryUI::Instance->TakeLoan();
  });
}

void DaySummaryUI::TakeLoan() {
  // A reward that arrives after the player chose "No Thanks" finds the card closed and changes
  // nothing.
  if (!bankruptShown_) return;
  if (MoneyController* money = MoneyController::Instance) {
    // |Money| + LoanAmount, so the cash ends at the loan exactly (float sums can miss it by a hair).
    money->UpdateMoney(LoanAmount - money->Money());
    // With cash at -120 and a loan of 500 the update is 500 - (-120) = 620, which brings it to
    // 500. SetMoney() is called only when rounding leaves the sum off that value.
    if (money->Money() != LoanAmount) money->SetMoney(LoanAmount);
  }
  HideBankruptUI();
  HideDailySummary();
}

void DaySummaryUI::NoLoan() {
  if (!bankruptShown_) return;
  // Cancels the debt by adding its opposite: -120 takes an update of +120 and ends at 0.
  if (MoneyController* money = MoneyController::Instance) money->UpdateMoney(-money->Money());
  HideBankruptUI();
  HideDailySummary();
}

void DaySummaryUI::ShowBankruptUI() {
  bankruptShown_ = true;
  bankruptAlpha_ = 0.f;
  TweenValue(bankruptAlpha_, 1.f, kFadeSeconds).SetEase(Ease::OutSine);
}

void DaySummaryUI::HideBankruptUI() {
  // The shown flag drops at once, so the buttons stop reacting, while OnGUI() keeps drawing the
  // card until its alpha is gone. The summary works differently: summaryShown_ stays set until its
  // fade ends.
  TweenValue(bankruptAlpha_, 0.f, kFadeSeconds).SetEase(Ease::InSine).OnComplete([this] { bankruptAlpha_ = 0.f; });
  bankruptShown_ = false;
}

void DaySummaryUI::HideDailySummary() {
  if (!summaryShown_ || closing_) return;
  // Set before the fade starts, so that Continue(), Refund() and a second close are refused while
  // it runs.
  closing_ = true;
  TweenValue(summaryAlpha_, 0.f, kFadeSeconds).SetEase(Ease::InSine).OnComplete([this] {
    // The clock moves only once the card has faded. The check box is read here, not when the close
    // began, so a direct ToggleSkipToMorning() call during the fade still counts.
    if (skipToMorning) {
      if (DayNightManager* clock = DayNightManager::Instance) clock->StartNewDay();
    } else {
      if (DayNightManager* clock = DayNightManager::Instance) clock->ContinueNight();
      skipToMorningButton = true;
    }
    // The flags are cleared only now, so the HUD buttons, which DrawHudButtons() hides while
    // summaryShown_ is set, return together with the base HUD.
    SetBaseHudShown(true);
    summaryShown_ = false;
    closing_ = false;
  });
}

// --- Drawing ------------------------------------------------------------------------------------

void DaySummaryUI::OnGUI(ui::Ui& ui) {
  DrawHudButtons(ui);
  // The alpha test keeps a card on screen through a fade-out after its flag has dropped. The
  // bankruptcy card is drawn last because it lies over the summary.
  if (summaryShown_ || summaryAlpha_ > 0.001f) DrawSummary(ui);
  if (bankruptShown_ || bankruptAlpha_ > 0.001f) DrawBankrupt(ui);
}

void DaySummaryUI::DrawHudButtons(ui::Ui& ui) {
  using namespace ui;
  if (summaryShown_) return;
  const float top = hud::ColumnRowTop(hud::LayoutFor(ui), 2);
  const Place row = hud::RightColumn(top, hud::kRightButtonHeight);
  // Reports the lower edge of the last button: n buttons take n heights and n - 1 gaps, hence one
  // gap is taken off at the end.
  if (daySummaryButton || skipToMorningButton)
    hud::ReportColumnReach(ui, top + (daySummaryButton && skipToMorningButton ? 2.f : 1.f) * (hud::kRightButtonHeight + hud::kGap) - hud::kGap);
  if (daySummaryButton) {
    ButtonStyle style = ButtonStyle::Info();
    hud::SetButtonIcon(style, hud::Icon::DayResults);
    if (ui.Button(DAY_SUMMARY_LABEL, row, style)) ShowDaySummary();
    // Tested after the button on purpose: a press has just cleared this flag through
    // ShowDaySummary(), so the hint is gone in the same frame.
    if (instructionObject) {
      // Left of the button, as wide as the room between it and the counters at the top left allows,
      // and a little lower than the button's row so it keeps clear of the objective card under them.
      // Where the objective card reaches the hint's height (a short canvas stretches it down), the
      // room starts right of the card; with too little room left the button says it alone.
      const float height = hud::kRightButtonHeight - 16.f;
      const hud::HudLayout layout = hud::LayoutFor(ui);
      const float hintTop = top + 8.f;
      // True when the vertical spans of the objective card and the hint overlap; merely touching
      // edges do not count.
      const bool besideCard = layout.objective.min.y < hintTop + height && layout.objective.max.y > hintTop;
      const float left = besideCard ? layout.objective.max.x : hud::kEdge + hud::kCashChipWidth;
      const float room = layout.canvas.x - (hud::kEdge + hud::kRightColumnWidth + hud::kGap) - (left + hud::kGap);
      const float width = std::min(room, 560.f);
      const Place hint{Anchor::TopRight, {-(hud::kEdge + hud::kRightColumnWidth + hud::kGap), -hintTop}, {width, height}};
      if (width >= 380.f) {
        auto chip = hud::Chip(ui, "SummaryHint", hint);
        // Of the 120 held back from the text, 30 is its left inset and 76 the arrow with its right
        // inset, which leaves 14 between the two.
        ui.Text("Your day's results are ready!", {Anchor::Left, {30.f, 0.f}, {width - 120.f, 70.f}},
                TextStyle::Hud(TextSize::Body, Align::Left));
        ui.Icon(Glyph::Right, {Anchor::Right, {-24.f, 0.f}, {52.f, 52.f}}, Palette::Accent);
      }
    }
  }
  if (skipToMorningButton) {
    // Takes the first row when alone and moves one row down when the summary button is there as
    // well.
    const Place skipRow = daySummaryButton ? row.Moved({0.f, -(hud::kRightButtonHeight + hud::kGap)}) : row;
    ButtonStyle style = ButtonStyle::Colored(Rgb(0x5B63D3));
    style.glyph = Glyph::Right;
    if (ui.Button(SKIP_TO_MORNING_LABEL, skipRow, style)) SkipToMorning();
  }
}

void DaySummaryUI::DrawSummary(ui::Ui& ui) {
  using namespace ui;
  // The scrim and the card fade together. The card is placed straight on the screen (no fade group
  // around it), so on a small window at a large UI scale it is drawn smaller until it fits.
  Color scrim = Palette::Scrim;
  scrim.a *= summaryAlpha_;
  ui.Scrim(scrim);
  PanelStyle card = PanelStyle::Card();
  card.alpha = summaryAlpha_;
  // While it fades out or lies under the bankruptcy card the summary is still drawn, but its
  // buttons must not react.
  card.interactable = summaryShown_ && !closing_ && !bankruptShown_;
  auto frame = FitFrame(ui, "SummaryFrame", {Anchor::Top, {0.f, -hud::kModalTop}, {kSummaryWidth, kSummaryHeight}});
  auto panel = ui.Panel("Summary", Place::Fill(kFrameMargin), card);

  ui.Text(texts_.currentDayText, {Anchor::Top, {0.f, -30.f}, {800.f, 80.f}}, TextStyle::Title());
  ui.Text("Today's results", {Anchor::Top, {0.f, -104.f}, {800.f, 40.f}}, TextStyle::Of(TextSize::Body, Palette::InkMuted));
  DrawChart(ui);

  struct Row {
    const char* label;
    const std::string* value;
    Color color;
  };
  const Color spend = Palette::Danger;
  const Color earn = Palette::Primary;
  // The rows point into texts_, so nothing is copied. The null label marks the tax row, whose
  // wording changes with the free days left.
  const Row rows[] = {
      {"Customers", &texts_.totalCustomersAmountText, Palette::Ink},
      {"Yesterday's balance", &texts_.yesterdayBalanceAmountText, Palette::Ink},
      {"Spending", &texts_.totalSpendingAmountText, spend},
      {"Revenues", &texts_.totalRevenuesAmountText, earn},
      {"Rent", &texts_.rentAmountText, spend},
      {nullptr, &texts_.taxAmountText, spend},
  };
  const float rowH = 54.f;
  const float width = 960.f;
  // Moves down as rows are added: six rows of 54 take it from -160 to -484, which puts the balance
  // row from -504 to -568. The bottom buttons start at -670, so another row needs a taller card or
  // tighter rows.
  float y = -160.f;
  int index = 0;
  for (const Row& r : rows) {
    const Place rowPlace{Anchor::Top, {kFiguresX, y}, {width, rowH}};
    if (index % 2 == 0) ui.Solid(rowPlace, Palette::PanelAlt, 16.f);
    // The tax row's group has the fixed name "Tax", so its identity does not change with the text
    // shown in it.
    auto g = ui.Group(r.label ? r.label : "Tax", rowPlace);
    ui.Text(r.label ? std::string_view(r.label) : std::string_view(texts_.taxText), {Anchor::Left, {28.f, 0.f}, {620.f, rowH}},
            TextStyle::Of(TextSize::Body, Palette::Ink, Align::Left));
    ui.Text(*r.value, {Anchor::Right, {-28.f, 0.f}, {300.f, rowH}}, TextStyle::Of(TextSize::Body, r.color, Align::Right, true));
    y -= rowH;
    ++index;
  }
  ui.Solid({Anchor::Top, {kFiguresX, y - 8.f}, {width, 4.f}}, Palette::Track, 2.f);
  {
    const Place rowPlace{Anchor::Top, {kFiguresX, y - 20.f}, {width, 64.f}};
    auto g = ui.Group("BalanceRow", rowPlace);
    ui.Text("Balance", {Anchor::Left, {28.f, 0.f}, {500.f, 64.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
    const DailyStatisticsManager* stats = DailyStatisticsManager::Instance;
    const bool negative = stats && stats->Balance() < 0.f;
    ui.Text(texts_.balanceAmountText, {Anchor::Right, {-28.f, 0.f}, {400.f, 64.f}},
            TextStyle::Of(TextSize::Large, negative ? Palette::Danger : Palette::Ink, Align::Right, true));
  }

  // The skip-the-night check box.
  {
    // Far enough above the buttons at the bottom that the box's 48 dp touch area stays its own.
    const Place boxRow{Anchor::Top, {kFiguresX, y - 64.f}, {width, 72.f}};
    auto g = ui.Group("SkipRow", boxRow);
    ButtonStyle box = ButtonStyle::Secondary();
    box.radius = 16.f;
    box.face = skipToMorning ? Palette::Primary : Palette::PanelAlt;
    box.text = Palette::InkLight;
    if (ui.IconButton(SKIP_TOGGLE_LABEL, skipToMorning ? Glyph::Check : Glyph::None, {Anchor::Left, {28.f, 0.f}, {68.f, 68.f}}, box))
      ToggleSkipToMorning();
    ui.Text("Skip the night: wake up at 06:00", {Anchor::Left, {120.f, 0.f}, {700.f, 68.f}},
            TextStyle::Of(TextSize::Body, Palette::Ink, Align::Left));
  }

  // The button keeps the fixed name REFUND_LABEL while its face shows the amount, so scripts can
  // find it whatever the sum is.
  if (hud::NamedButton(ui, REFUND_LABEL, texts_.refundAmountText, {Anchor::Bottom, {kFiguresX - 250.f, 36.f}, {470.f, 104.f}},
                       ButtonStyle::Accent()))
    Refund();
  if (ui.Button(CONTINUE_LABEL, {Anchor::Bottom, {kFiguresX + 250.f, 36.f}, {470.f, 104.f}})) Continue(false);
}

std::vector<DayRecord> DaySummaryUI::ChartDays() const {
  std::vector<DayRecord> days;
  const DailyStatisticsManager* stats = DailyStatisticsManager::Instance;
  if (!stats) return days;
  const std::vector<DayRecord>& history = stats->History();
  const std::size_t earlier = kChartDays - 1;
  // With 10 days of history this is 4, so days 4 to 9 and today make seven; with 2 it is 0 and the
  // chart has three. Comparing first matters because the sizes are unsigned and the subtraction
  // would wrap.
  const std::size_t from = history.size() > earlier ? history.size() - earlier : 0;
  days.assign(history.begin() + std::ptrdiff_t(from), history.end());
  days.push_back(stats->CurrentRecord());  // today, with the charges the summary shows
  return days;
}

void DaySummaryUI::DrawChart(ui::Ui& ui) {
  using namespace ui;
  DayChartData chart;
  chart.title = "Last days";
  chart.textSize = 28.f;
  ChartSeries revenue{"Revenue", Palette::Primary, {}}, spending{"Spending", Palette::Danger, {}};
  // One pass fills the labels and both series, so they stay the same length and each label belongs
  // to the values at its index.
  for (const DayRecord& d : ChartDays()) {
    chart.labels.push_back("Day " + std::to_string(d.day));
    revenue.values.push_back(d.revenue);
    spending.values.push_back(d.spending + d.rentAndTax);
  }
  chart.series = {revenue, spending};
  DrawDayChart(ui, "SummaryChart", {Anchor::TopRight, {-40.f, -160.f}, {680.f, 500.f}}, chart);
}

void DaySummaryUI::DrawBankrupt(ui::Ui& ui) {
  using namespace ui;
  Color scrim = Palette::Scrim;
  scrim.a *= bankruptAlpha_;
  ui.Scrim(scrim);
  PanelStyle card = PanelStyle::Card();
  card.alpha = bankruptAlpha_;
  card.interactable = bankruptShown_;
  // Centred on the summary under it, so the summary's title shows whole above it rather than cut.
  constexpr float kHeight = 540.f;
  // Half the height difference, (810 - 540) / 2 = 135, puts this card's top 135 below the
  // summary's, clear of the title that ends at 110.
  auto frame = FitFrame(ui, "BankruptFrame", {Anchor::Top, {0.f, -hud::kModalTop - (kSummaryHeight - kHeight) * 0.5f}, {1000.f, kHeight}});
  auto panel = ui.Panel("Bankrupt", Place::Fill(kFrameMargin), card);
  ui.Text("Bankrupt!", {Anchor::Top, {0.f, -44.f}, {800.f, 84.f}}, TextStyle::Title(Palette::Danger));
  TextStyle body = TextStyle::Of(TextSize::Body, Palette::Ink);
  body.wrap = true;
  ui.Text("The day's charges left you with less than nothing. Watch an ad to clear the debt and borrow " +
              money::Format(LoanAmount) + ", or just clear the debt and start again from " + money::Format(0.f) + ".",
          {Anchor::Top, {0.f, -140.f}, {820.f, 180.f}}, body);
  ButtonStyle take = ButtonStyle::Primary();
  hud::SetButtonIcon(take, hud::Icon::Ad);
  // If no ad is ready nothing changes and the card stays open, with "No Thanks" still there as the
  // way out.
  if (ui.Button(TAKE_LOAN_LABEL, {Anchor::Bottom, {-220.f, 48.f}, {400.f, 112.f}}, take)) ShowAdToTakeLoan();
  if (ui.Button(NO_LOAN_LABEL, {Anchor::Bottom, {220.f, 48.f}, {400.f, 112.f}}, ButtonStyle::Colored(Palette::PanelAlt, Palette::Ink)))
    NoLoan();
}

}  // namespace tb
