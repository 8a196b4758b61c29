// CheckoutInteractionUI: the screen while the player serves at a counter.
//
// It replaces the movement controls for the whole interaction. While the counter waits it offers
// the leave button; once a sale is under way the leave button goes. When the payment is taken, the
// cash drawer (banknote and coin buttons labelled by their value, "1" ... "50" and "0.01" ...
// "0.50", with "Undo", "Reset" and "OK") or the card terminal (keys "0"-"9", ".", "Del", "OK",
// and "Autopay" after three wrong entries, counted across sales) slides up from below. Every price
// scanned floats up from its unit.
//
// While the tutorial runs and for the player's first few sales (CheckoutGuide) a hint above the
// panels says what to do next; a wrong amount of change shows how far off it is beside the change.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectPool.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Screen.h"

namespace tb {

class CheckoutInteraction;
class MoneyAmountUI;
class MovementUI;
struct OnProductScannedEventArgs;

class CheckoutInteractionUI : public SingletonComponent<CheckoutInteractionUI, Screen> {
 public:
  static constexpr int InputErrorCountToShowAutopayButton = 3;
  static constexpr float PANEL_SLIDE_TIME = 0.3f;
  static constexpr float PANEL_HIDDEN_Y = -1000.f;
  static constexpr const char* LEAVE_LABEL = "Leave";
  static constexpr const char* UNDO_LABEL = "Undo";
  static constexpr const char* RESET_LABEL = "Reset";
  static constexpr const char* OK_LABEL = "OK";
  static constexpr const char* AUTOPAY_LABEL = "Autopay";
  // Labels of the cash drawer's buttons, in Cash and Coin order.
  static constexpr const char* CASH_LABELS[5] = {"1", "5", "10", "20", "50"};
  static constexpr const char* COIN_LABELS[5] = {"0.01", "0.05", "0.10", "0.25", "0.50"};

  CheckoutInteractionUI() = default;

  // Set by the scene; found at start when left unset.
  CheckoutInteraction* checkoutInteraction = nullptr;
  MovementUI* movementUI = nullptr;
  // The floating price's template (a plain one when left empty).
  Prefab moneyAmountTemplate;

  // The terminal's keys.
  void AppendTerminalText(char c);
  void UndoTerminalText();

  // --- What the screen shows ---------------------------------------------------------------------
  bool LeaveShown() const { return leaveButton; }
  bool CashPanelShown() const { return cashPanel; }
  bool CardPanelShown() const { return cardPanel; }
  bool AutopayShown() const { return autopayButton; }
  // "$" followed by the typed text.
  std::string TerminalText() const { return "$" + totalAmount; }
  const std::string& TypedText() const { return totalAmount; }
  int InputErrorCount() const { return inputErrorCount; }
  // The sliding panel's local y (0 at rest, -1000 below the screen).
  float PanelY() const { return panelY; }
  // The floating prices on screen now.
  std::vector<MoneyAmountUI*> FloatingPrices() const;

  // --- Guidance ----------------------------------------------------------------------------------
  // Set by the tutorial while it runs: the hints show whatever the count of guided sales.
  void SetTutorialHints(bool shown) { tutorialHints_ = shown; }
  // The hints show: during the tutorial and until the player has made GUIDED_SALES sales.
  bool HintsShown() const;
  // The player's sales made with the hints (Progression.GuidedSales, 0 while unknown).
  int GuidedSales() const;
  // The hint on screen now, "" when none.
  std::string HintText() const;
  // "Short by $0.40" / "Over by $40.00" beside the change while the drawer is up; "" when exact.
  std::string ChangeOffText() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void OnStarted();
  void OnEnded();
  void OnStateChanged();
  void OnCardError();
  void OnProductScanned(const OnProductScannedEventArgs& e);
  void SlidePanelIn();
  void DrawCashPanel(ui::Ui& ui);
  void DrawCompactCashPanel(ui::Ui& ui);
  void DrawCashButtons(ui::Ui& ui, const ui::Place& notes, const ui::Place& coins, const ui::Place& actions, float gap);
  void DrawCardPanel(ui::Ui& ui);
  void DrawFloatingPrices(ui::Ui& ui);
  void DrawHint(ui::Ui& ui);
  void OnSaleSucceeded();

  bool leaveButton = false;
  bool cashPanel = false;
  bool cardPanel = false;
  bool autopayButton = false;
  bool tutorialHints_ = false;
  int inputErrorCount = 0;
  std::string totalAmount;
  float panelY = 0.f;
  int panelTween_ = -1;
  GameObject* floatingRoot_ = nullptr;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
