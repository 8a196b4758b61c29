// DaySummaryUI: the day-summary button on the HUD, the summary card, the bankruptcy card and the
// skip-to-morning button of the night.
//
// The button is offered once customer time is over (minute 1290) and the store is empty: on the
// tick of 1290 when nobody is inside, or when the last customer leaves at or after 1290 or after
// the day's end. The first time ever, a hint points at it. Opening the summary computes the day's
// charges (DailyStatisticsManager) and hides the base HUD and the overlay's top-left group. A chart
// beside the figures shows revenue against spending (rent and tax included) over the last days.
//   Continue            charges rent and tax
//   Refund              the same after a rewarded ad, which gives the charges back
//   Skip the night      a check box: on closing, fade to the next morning instead of the night
// Cash below zero after the charges opens the bankruptcy card: "Take Loan" (a rewarded ad) puts
// the cash at exactly LoanAmount, "No Thanks" at exactly 0. Closing the summary either starts the
// next morning or lets the night run on with a "Skip to Morning" button, which goes away at 06:00.
#pragma once

#include <string>
#include <vector>

#include "core/SaveData.h"
#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class DaySummaryUI : public SingletonComponent<DaySummaryUI, Screen> {
 public:
  // Button labels (for scripts as well as the screen).
  static constexpr const char* DAY_SUMMARY_LABEL = "Day Summary";
  static constexpr const char* CONTINUE_LABEL = "Continue";
  static constexpr const char* REFUND_LABEL = "Refund";
  static constexpr const char* SKIP_TOGGLE_LABEL = "Skip the night";
  static constexpr const char* SKIP_TO_MORNING_LABEL = "Skip to Morning";
  static constexpr const char* TAKE_LOAN_LABEL = "Take Loan";
  static constexpr const char* NO_LOAN_LABEL = "No Thanks";

  DaySummaryUI();

  // Screens of the base HUD, hidden while the summary is open (set by the scene).
  std::vector<Screen*> baseHUD;
  float LoanAmount = 500.f;

  void PromptDaySummary();
  void ShowDaySummary();
  void Continue(bool shouldRefund);
  // Asks for a rewarded ad whose reward continues with the refund; false when none was ready
  // (the summary stays open).
  bool Refund();
  void ToggleSkipToMorning();
  void SkipToMorning();
  // Asks for a rewarded ad whose reward is TakeLoan(); false when none was ready.
  bool ShowAdToTakeLoan();
  void TakeLoan();
  void NoLoan();
  void ShowBankruptUI();
  void HideBankruptUI();
  void HideDailySummary();

  // What is shown.
  bool DaySummaryButtonShown() const { return daySummaryButton; }
  bool InstructionShown() const { return instructionObject; }
  bool SummaryShown() const { return summaryShown_; }
  bool BankruptShown() const { return bankruptShown_; }
  bool SkipToMorningButtonShown() const { return skipToMorningButton; }
  bool SkipToMorningChecked() const { return skipToMorning; }

  // The summary's texts, as last filled.
  struct Texts {
    std::string currentDayText, totalCustomersAmountText, yesterdayBalanceAmountText, totalSpendingAmountText,
        totalRevenuesAmountText, rentAmountText, taxText, taxAmountText, balanceAmountText, refundAmountText;
  };
  const Texts& SummaryTexts() const { return texts_; }
  // The days of the summary's chart: the last finished days and today, oldest first.
  std::vector<DayRecord> ChartDays() const;

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void OnTick();
  void OnAllCustomersRemoved();
  void FillTexts();
  void DrawChart(ui::Ui& ui);
  void SetBaseHudShown(bool shown);
  void DrawSummary(ui::Ui& ui);
  void DrawBankrupt(ui::Ui& ui);
  void DrawHudButtons(ui::Ui& ui);

  bool daySummaryButton = false;
  bool instructionObject = false;
  bool skipToMorningButton = false;
  bool skipToMorning = false;
  bool summaryShown_ = false;
  bool bankruptShown_ = false;
  bool closing_ = false;  // the summary is fading out
  float summaryAlpha_ = 0.f;
  float bankruptAlpha_ = 0.f;
  Texts texts_;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
