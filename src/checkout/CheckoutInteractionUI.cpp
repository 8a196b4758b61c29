#include "checkout/CheckoutInteractionUI.h"

#include <algorithm>

#include "checkout/Checkout.h"
#include "checkout/CheckoutGuide.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutScript.h"
#include "checkout/MoneyAmountUI.h"
#include "core/SaveController.h"
#include "kit/HudStyle.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"
#include "player/MovementUI.h"

namespace tb {

namespace {

// The cash drawer along the bottom of the screen: the sale's four amounts on the left, the notes,
// the coins and the three actions on the right.
const ui::Place kCashPanelPlace{ui::Anchor::Bottom, {0.f, 24.f}, {1640.f, 452.f}};
const ui::Place kReadoutPlace{ui::Anchor::Left, {28.f, 0.f}, {470.f, 396.f}};
constexpr float kReadoutRow = 396.f / 5.f;  // received, total, change, give, and how far off
const ui::Place kNotesPlace{ui::Anchor::TopRight, {-28.f, -28.f}, {1090.f, 120.f}};
const ui::Place kCoinsPlace{ui::Anchor::TopRight, {-28.f, -166.f}, {1090.f, 120.f}};
const ui::Place kActionsPlace{ui::Anchor::BottomRight, {-28.f, 28.f}, {1090.f, 112.f}};

// The card terminal in the bottom-right corner, clear of the HUD's day column above it; the
// autopay button, once offered, stands beside it.
// Under the day display and its buttons: the total and the typed amount side by side over a wide
// keypad whose keys are 48 dp tall.
const ui::Place kCardPanelPlace{ui::Anchor::BottomRight, {-48.f, 24.f}, {640.f, 722.f}};
const ui::Place kCardTotalPlace{ui::Anchor::TopLeft, {24.f, -24.f}, {316.f, 100.f}};
const ui::Place kCardTypedPlace{ui::Anchor::TopRight, {-24.f, -24.f}, {260.f, 100.f}};
const ui::Place kKeypadPlace{ui::Anchor::Top, {0.f, -140.f}, {592.f, 558.f}};
const ui::Place kAutopayPlace{ui::Anchor::BottomRight, {-48.f - 640.f - 28.f, 24.f}, {360.f, 120.f}};

const ui::Place kLeavePlace{ui::Anchor::BottomLeft, {40.f, 40.f}, {300.f, 120.f}};
// The till's running total while scanning, low in the view so the customer and its hands stay clear.
const ui::Place kTillPlace{ui::Anchor::Bottom, {0.f, 56.f}, {560.f, 100.f}};
// The hint over the panel in use: above the till's total, over the cash drawer's right part (clear
// of the objective panel at the left), or beside the terminal and above the autopay button.
const ui::Place kHintPlace{ui::Anchor::Bottom, {0.f, 176.f}, {1240.f, 84.f}};
const ui::Place kCashHintPlace{ui::Anchor::Bottom, {1640.f / 2.f - 500.f, 500.f}, {1000.f, 84.f}};
const ui::Place kCardHintPlace{ui::Anchor::BottomRight, {-48.f - 640.f - 28.f, 170.f}, {1060.f, 84.f}};

constexpr Color kNoteFace = ui::Rgb(0x4E9F5B);
constexpr Color kCoinFace = ui::Rgb(0xB8BEC6);

// Cell `index` of a row of `count` equal cells filling a group of `size`.
ui::Place RowCell(Vec2 size, int count, int index, float gap) {
  const float width = (size.x - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
  return {ui::Anchor::TopLeft, {static_cast<float>(index) * (width + gap), 0.f}, {width, size.y}};
}

}  // namespace

void CheckoutInteractionUI::Awake() {
  if (!moneyAmountTemplate.build)
    moneyAmountTemplate = Prefab{"MoneyAmount", [](GameObject& go) { go.AddComponent<MoneyAmountUI>(); }};
}

void CheckoutInteractionUI::Start() {
  if (!checkoutInteraction) checkoutInteraction = CheckoutInteraction::Instance;
  if (!movementUI) {
    auto screens = world().FindAll<MovementUI>();
    if (!screens.empty()) movementUI = screens.front();
  }
  if (CheckoutInteraction* c = checkoutInteraction) {
    subscriptions_.push_back(c->OnInteractionStarted.Scoped([this] { OnStarted(); }));
    subscriptions_.push_back(c->OnInteractionEnd.Scoped([this] { OnEnded(); }));
    subscriptions_.push_back(c->OnStateChanged.Scoped([this] { OnStateChanged(); }));
    subscriptions_.push_back(c->OnCardError.Scoped([this] { OnCardError(); }));
    subscriptions_.push_back(c->OnProductScanned.Scoped([this](const OnProductScannedEventArgs& e) { OnProductScanned(e); }));
    subscriptions_.push_back(c->OnSaleSucceeded.Scoped([this] { OnSaleSucceeded(); }));
  }
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_ = checkout_script::Register(*reg, *this);
  }
  SetVisibleImmediate(false);
}

void CheckoutInteractionUI::OnDestroy() {
  subscriptions_.clear();
  script_.clear();
  Screen::OnDestroy();
}

// --- Following the interaction ------------------------------------------------------------------

void CheckoutInteractionUI::OnStarted() {
  if (movementUI) movementUI->Hide();
  Show();
  OnStateChanged();
}

void CheckoutInteractionUI::OnEnded() {
  if (movementUI) movementUI->Show();
  leaveButton = false;
  Hide();
}

void CheckoutInteractionUI::OnStateChanged() {
  if (!checkoutInteraction) return;
  switch (checkoutInteraction->CheckoutState()) {
    case Checkout::State::Waiting:
      leaveButton = true;
      totalAmount.clear();
      cashPanel = false;
      cardPanel = false;
      autopayButton = false;
      break;
    case Checkout::State::Scanning:
    case Checkout::State::Prompt:
      leaveButton = false;
      break;
    case Checkout::State::Payment:
      leaveButton = false;
      if (checkoutInteraction->GetPaymentType() == PaymentType::Card) {
        cardPanel = true;
        cashPanel = false;
      } else {
        cashPanel = true;
        cardPanel = false;
      }
      SlidePanelIn();
      break;
  }
}

void CheckoutInteractionUI::SlidePanelIn() {
  if (panelTween_ >= 0) world().tweens().Cancel(panelTween_);
  panelY = PANEL_HIDDEN_Y;
  panelTween_ = TweenValue(panelY, 0.f, PANEL_SLIDE_TIME).SetEase(Ease::OutSine).OnComplete([this] { panelTween_ = -1; });
}

void CheckoutInteractionUI::OnCardError() {
  inputErrorCount += 1;
  if (inputErrorCount >= InputErrorCountToShowAutopayButton) {
    inputErrorCount = 0;
    autopayButton = true;
  }
}

void CheckoutInteractionUI::OnProductScanned(const OnProductScannedEventArgs& e) {
  if (!floatingRoot_ || floatingRoot_->destroyed()) {
    floatingRoot_ = world().CreateObject("FloatingPrices", &transform());
  }
  GameObject* go = world().pool().Spawn(moneyAmountTemplate, floatingRoot_->transform);
  if (!go) return;
  MoneyAmountUI* amount = go->GetComponent<MoneyAmountUI>();
  if (!amount) amount = go->AddComponent<MoneyAmountUI>();
  amount->SetAmount(e.amount, e.position, e.color);
  amount->band = e.band;
}

std::vector<MoneyAmountUI*> CheckoutInteractionUI::FloatingPrices() const {
  if (!floatingRoot_ || floatingRoot_->destroyed()) return {};
  return floatingRoot_->GetComponentsInChildren<MoneyAmountUI>();
}

// --- Guidance -----------------------------------------------------------------------------------

int CheckoutInteractionUI::GuidedSales() const {
  return SaveController::Instance ? std::max(SaveController::Instance->Progression.GuidedSales, 0) : 0;
}

bool CheckoutInteractionUI::HintsShown() const {
  return tutorialHints_ || GuidedSales() < checkout_guide::GUIDED_SALES;
}

std::string CheckoutInteractionUI::HintText() const {
  const Checkout* checkout = checkoutInteraction ? checkoutInteraction->GetCheckout() : nullptr;
  if (!checkout || !IsShown() || !HintsShown()) return {};
  return checkout_guide::HintFor(*checkout);
}

std::string CheckoutInteractionUI::ChangeOffText() const {
  const Checkout* checkout = checkoutInteraction ? checkoutInteraction->GetCheckout() : nullptr;
  if (!checkout || !cashPanel || !checkout->CashPanelShown()) return {};
  return checkout_guide::ChangeOffText(checkout->ChangeAmount(), checkout->ShownGiveAmount());
}

void CheckoutInteractionUI::OnSaleSucceeded() {
  // A sale made with the hints counts towards the few the player is guided through.
  if (!SaveController::Instance || !HintsShown()) return;
  int& sales = SaveController::Instance->Progression.GuidedSales;
  if (sales < 0) sales = 0;
  if (sales < checkout_guide::GUIDED_SALES) sales += 1;
}

// --- The terminal -------------------------------------------------------------------------------

void CheckoutInteractionUI::AppendTerminalText(char c) { totalAmount += c; }

void CheckoutInteractionUI::UndoTerminalText() {
  if (!totalAmount.empty()) totalAmount.pop_back();
}

// --- Drawing ------------------------------------------------------------------------------------

void CheckoutInteractionUI::OnGUI(ui::Ui& ui) {
  CheckoutInteraction* interaction = checkoutInteraction;
  if (!interaction) return;
  const Checkout* checkout = interaction->GetCheckout();

  if (leaveButton && ui.Button(LEAVE_LABEL, kLeavePlace, ui::ButtonStyle::Danger())) interaction->Leave();

  if (checkout && checkout->TotalShown()) {
    ui.Solid(kTillPlace, ui::Palette::PanelDark, 48.f);
    ui.Text(checkout->TotalText(), kTillPlace, ui::TextStyle::Of(ui::TextSize::Large, ui::Palette::Accent, ui::Align::Center, true));
  }
  if (cashPanel) DrawCashPanel(ui);
  if (cardPanel) DrawCardPanel(ui);
  DrawHint(ui);
  DrawFloatingPrices(ui);
}

void CheckoutInteractionUI::DrawHint(ui::Ui& ui) {
  const std::string hint = HintText();
  if (hint.empty()) return;
  const ui::Place& place = cashPanel ? kCashHintPlace : cardPanel ? kCardHintPlace : kHintPlace;
  // Over the view the player taps: touches go through to the items and the customer.
  auto through = ui.PassThrough();
  auto chip = hud::Chip(ui, "CheckoutHint", place.Moved({0.f, cashPanel || cardPanel ? panelY : 0.f}));
  ui.Icon(ui::Glyph::Right, {ui::Anchor::Left, {24.f, 0.f}, {44.f, 44.f}}, ui::Palette::Accent);
  ui.Text(hint, {ui::Anchor::Left, {84.f, 0.f}, {place.size.x - 112.f, place.size.y - 16.f}},
          ui::TextStyle::Of(ui::TextSize::Body, ui::Palette::InkLight, ui::Align::Left, true));
}

void CheckoutInteractionUI::DrawCashPanel(ui::Ui& ui) {
  CheckoutInteraction* interaction = checkoutInteraction;
  const Checkout* checkout = interaction->GetCheckout();
  auto panel = ui.Panel("CashDrawer", kCashPanelPlace.Moved({0.f, panelY}));
  if (!panel) return;

  // The sale's amounts: what the customer handed over, the total, the change due, the change given.
  if (checkout) {
    auto readout = ui.Panel("CashReadout", kReadoutPlace, ui::PanelStyle::Card(ui::Palette::PanelDark, 28.f));
    const char* labels[4] = {"Received", "Total", "Change", "Give"};
    const std::string* values[4] = {&checkout->CashReceivedText(), &checkout->CashTotalText(), &checkout->CashChangeText(),
                                    &checkout->CashGiveText()};
    for (int i = 0; i < 4; ++i) {
      const float y = -static_cast<float>(i) * kReadoutRow;
      ui.Text(labels[i], {ui::Anchor::TopLeft, {28.f, y}, {200.f, kReadoutRow}},
              ui::TextStyle::Of(ui::TextSize::Body, Color(1.f, 1.f, 1.f, 0.75f), ui::Align::Left));
      const Color color = i == 3 ? checkout->CashGiveColor() : ui::Palette::InkLight;
      ui.Text(*values[i], {ui::Anchor::TopRight, {-28.f, y}, {240.f, kReadoutRow}},
              ui::TextStyle::Of(i == 3 ? ui::TextSize::Large : ui::TextSize::Body, color, ui::Align::Right, true));
    }
    // How far the change given is from the change due: short in the give text's red, over in amber.
    const std::string off = ChangeOffText();
    if (!off.empty()) {
      const Color color =
          checkout->ShownGiveAmount() < checkout->ChangeAmount() ? checkout->CashGiveColor() : ui::Palette::Accent;
      ui.Text(off, {ui::Anchor::TopRight, {-28.f, -4.f * kReadoutRow}, {414.f, kReadoutRow}},
              ui::TextStyle::Of(ui::TextSize::Body, color, ui::Align::Right, true));
    }
  }

  {
    // The drawer's own sound is the money's, played as it moves.
    auto row = ui.Group("Notes", kNotesPlace);
    ui::ButtonStyle note = ui::ButtonStyle::Colored(kNoteFace).Silent();
    note.radius = 18.f;
    for (int i = 0; i < 5; ++i)
      if (ui.Button(CASH_LABELS[i], RowCell(kNotesPlace.size, 5, i, 16.f), note)) interaction->GiveCashChange(static_cast<Cash>(i));
  }
  {
    auto row = ui.Group("Coins", kCoinsPlace);
    ui::ButtonStyle coin = ui::ButtonStyle::Colored(kCoinFace, ui::Palette::Ink).Silent();
    coin.radius = -1.f;
    for (int i = 0; i < 5; ++i)
      if (ui.Button(COIN_LABELS[i], RowCell(kCoinsPlace.size, 5, i, 16.f), coin)) interaction->GiveCoinChange(static_cast<Coin>(i));
  }
  {
    auto row = ui.Group("Actions", kActionsPlace);
    if (ui.Button(UNDO_LABEL, RowCell(kActionsPlace.size, 3, 0, 16.f), ui::ButtonStyle::Secondary())) interaction->UndoCashChange();
    if (ui.Button(RESET_LABEL, RowCell(kActionsPlace.size, 3, 1, 16.f), ui::ButtonStyle::Danger())) interaction->ResetCashChange();
    if (ui.Button(OK_LABEL, RowCell(kActionsPlace.size, 3, 2, 16.f), ui::ButtonStyle::Primary())) interaction->GiveCashChange();
  }
}

void CheckoutInteractionUI::DrawCardPanel(ui::Ui& ui) {
  CheckoutInteraction* interaction = checkoutInteraction;
  const Checkout* checkout = interaction->GetCheckout();
  {
    auto panel = ui.Panel("CardTerminal", kCardPanelPlace.Moved({0.f, panelY}), ui::PanelStyle::Card(ui::Rgb(0x2B3440), 40.f));
    if (!panel) return;
    if (checkout) {
      ui.Solid(kCardTotalPlace, ui::Rgb(0x1B2128), 22.f);
      ui.Text(checkout->CardTotalText(), kCardTotalPlace,
              ui::TextStyle::Of(ui::TextSize::Large, ui::Palette::Accent, ui::Align::Center, true));
    }
    ui.Solid(kCardTypedPlace, ui::Palette::PanelAlt, 22.f);
    ui.Text(TerminalText(), kCardTypedPlace.Moved({-20.f, 0.f}),
            ui::TextStyle::Of(ui::TextSize::Title, ui::Palette::Ink, ui::Align::Right, true));
    const ui::KeyPress key = ui.Keypad("Terminal", kKeypadPlace, {}, 4);
    switch (key.kind) {
      case ui::KeyPress::Kind::Char: AppendTerminalText(key.ch); break;
      case ui::KeyPress::Kind::Delete: UndoTerminalText(); break;
      case ui::KeyPress::Kind::Ok: interaction->GiveCardChange(totalAmount); break;
      case ui::KeyPress::Kind::None: break;
    }
  }
  if (autopayButton && ui.Button(AUTOPAY_LABEL, kAutopayPlace.Moved({0.f, panelY}), ui::ButtonStyle::Accent()))
    interaction->AutopayCardChange();
}

void CheckoutInteractionUI::DrawFloatingPrices(ui::Ui& ui) {
  const std::vector<MoneyAmountUI*> prices = FloatingPrices();
  if (prices.empty()) return;
  const ui::Rect screen = ui.ScreenRect();
  const float scale = ui.Scale() > 0.f ? ui.Scale() : 1.f;
  for (const MoneyAmountUI* price : prices) {
    if (price->Alpha() <= 0.f) continue;
    // The anchor is in window pixels (y down); the text stands `Rise` units above it.
    const Vec2 fromBottomLeft{(price->Anchor().x - screen.min.x) / scale, (screen.max.y - price->Anchor().y) / scale + price->Rise()};
    const float size = ui::TextSize::Huge * std::max(price->Scale(), 0.05f);
    Color color = price->TextColor();
    color.a *= price->Alpha();
    ui::TextStyle style = ui::TextStyle::Of(size, color, ui::Align::Center, true);
    style.shadow = true;
    ui.Text(price->Text(), {ui::Anchor::BottomLeft, fromBottomLeft, {420.f, 110.f}, {0.5f, 0.5f}}, style);
    // The band's shape and word under the price, for players who cannot tell its colours apart.
    DrawBandLabel(ui, {ui::Anchor::BottomLeft, fromBottomLeft - Vec2(0.f, size * 0.62f), {420.f, size * 0.4f}, {0.5f, 0.5f}},
                  price->band, color, true);
  }
}

}  // namespace tb
