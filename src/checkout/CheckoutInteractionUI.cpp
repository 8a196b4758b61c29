#include "checkout/CheckoutInteractionUI.h"

#include <algorithm>

#include "checkout/Checkout.h"
#include "checkout/CheckoutGuide.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutScript.h"
#include "checkout/MoneyAmountUI.h"
#include "core/SaveController.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/UISystem.h"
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

const ui::Place kLeavePlace{ui::Anchor::BottomLeft, {40.f, 40.f}, {300.f, 120.f}};
// The till's running total while scanning, low in the view so the customer and its hands stay clear.
const ui::Place kTillPlace{ui::Anchor::Bottom, {0.f, 56.f}, {560.f, 100.f}};
// The hint over the panel in use: above the till's total, over the cash drawer's right part (clear
// of the objective panel at the left, and right of the till's monitor, whose screen ends at the
// middle of the checkout view; room for two lines there), or beside the terminal.
const ui::Place kHintPlace{ui::Anchor::Bottom, {0.f, 176.f}, {1240.f, 84.f}};
constexpr float kCashHintLeft = 40.f;  // from the middle of the view
constexpr float kCashHintWidth = 1640.f / 2.f - kCashHintLeft;
const ui::Place kCashHintPlace{ui::Anchor::Bottom, {kCashHintLeft + kCashHintWidth / 2.f, 500.f}, {kCashHintWidth, 124.f}};
constexpr float kHintWidth = 1060.f;
constexpr float kHintHeight = 84.f;
constexpr float kTopHintHeight = 124.f;
constexpr float kAutopayWidth = 360.f;

// Where the HUD leaves room: right of the top-left group (the counters, the round buttons and the
// objective card under them) and under the top-right column (the day display, Speed Up and the
// day's results).
constexpr float kLeftGroupRight = hud::kEdge + 600.f + hud::kGap;
constexpr float kRightColumnBottom = hud::kEdge + hud::kDayInfoHeight + hud::kGap + hud::kRightButtonHeight + hud::kGap;
constexpr float kBottomEdge = 24.f;
constexpr float kTerminalRight = 48.f;
constexpr float kPad = 20.f;

// The canvas in reference units (hud::Canvas). Where it holds the reference one (hud::Roomy) the
// wide cash drawer fits under the HUD; on a smaller one (a large UI scale) the panels keep to the
// room right of the top-left group.
using hud::Canvas;
using hud::Roomy;
// 48 dp in reference units, at the current scale.
float TapUnits(const ui::Ui& ui, const World& world) {
  const float s = ui.Scale() > 0.f ? ui.Scale() : 1.f;
  const UISystem* system = world.GetSystem<UISystem>();
  const float pixelsPerDp = system ? system->PixelsPerDp() : s * UISystem::kUnitsPerDp;
  return UISystem::kMinTouchDp * pixelsPerDp / s;
}

// The side of a square four-by-four keypad whose keys are `pitch` apart (Ui::Keypad leaves 3 % of
// its width, at most 18 units, between keys).
float KeypadSide(float pitch) {
  const float side = 4.f * pitch / 1.03f;
  return side < 600.f ? side : 4.f * pitch - 18.f;
}
float KeypadPitch(float side) { return side < 600.f ? side * 1.03f / 4.f : (side + 18.f) / 4.f; }

// The card terminal in the bottom-right corner under the day column: the total and the typed amount
// over a four-by-four keypad, or beside it where the room is low. Its keys are 48 dp apart or more.
struct TerminalLayout {
  ui::Place panel, total, typed, keys;
  Vec2 size{0.f};
  bool totalStacked = false;  // the total's label over its amount (a narrow, tall display)
};
constexpr float kKeyPitch = 128.f;  // at a UI scale of 100 %: 48 dp
constexpr float kDisplayHeight = 90.f;
constexpr float kDisplayWidth = 180.f;

TerminalLayout LayTerminal(const ui::Ui& ui, float tapUnits) {
  const Vec2 canvas = Canvas(ui);
  const float least = tapUnits + 0.5f;
  const float room = canvas.y - kRightColumnBottom - kBottomEdge;
  TerminalLayout t;
  const float overSide = room - 2.f * kPad - kDisplayHeight - hud::kGap;
  if (KeypadPitch(overSide) >= least) {
    const float side = KeypadSide(std::min(KeypadPitch(overSide), kKeyPitch));
    t.size = {side + 2.f * kPad, side + 2.f * kPad + kDisplayHeight + hud::kGap};
    const float totalWidth = (side - 12.f) * 0.55f;
    t.total = {ui::Anchor::TopLeft, {kPad, -kPad}, {totalWidth, kDisplayHeight}};
    t.typed = {ui::Anchor::TopRight, {-kPad, -kPad}, {side - 12.f - totalWidth, kDisplayHeight}};
    t.keys = {ui::Anchor::BottomRight, {-kPad, kPad}, {side, side}};
  } else {
    // As tall as the room, and no wider than the room right of the top-left group.
    const float wide = canvas.x - kLeftGroupRight - hud::kEdge - 3.f * kPad - kDisplayWidth;
    const float side = KeypadSide(std::clamp(std::min(KeypadPitch(room - 2.f * kPad), KeypadPitch(wide)), least, kKeyPitch));
    t.size = {side + 3.f * kPad + kDisplayWidth, side + 2.f * kPad};
    const float half = (side - 12.f) * 0.5f;
    t.total = {ui::Anchor::TopLeft, {kPad, -kPad}, {kDisplayWidth, half}};
    t.totalStacked = true;
    t.typed = {ui::Anchor::BottomLeft, {kPad, kPad}, {kDisplayWidth, half}};
    t.keys = {ui::Anchor::BottomRight, {-kPad, kPad}, {side, side}};
  }
  const float right = Roomy(ui) ? kTerminalRight : hud::kEdge;
  t.panel = {ui::Anchor::BottomRight, {-right, kBottomEdge}, t.size};
  return t;
}

// The cash drawer on a small canvas: in the room right of the top-left group, the sale's four
// amounts in a row over the notes, the coins and the actions, rows 48 dp apart or more.
struct DrawerLayout {
  ui::Place panel;
  Vec2 size{0.f};
  float pitch = 0.f;
};
constexpr float kCompactReadout = 100.f;

DrawerLayout LayCompactDrawer(const ui::Ui& ui, float tapUnits) {
  const Vec2 canvas = Canvas(ui);
  const float least = tapUnits + 1.f;
  const float room = canvas.y - kRightColumnBottom - kBottomEdge;
  DrawerLayout d;
  // Rows no further apart than 90 units: on taller faces the labels of the round coins get narrow.
  d.pitch = std::clamp((room - 2.f * kPad - kCompactReadout - 12.f + 10.f) / 3.f, least, std::max(least, 90.f));
  d.size = {std::clamp(canvas.x - kLeftGroupRight - hud::kEdge, 5.f * least + 2.f * kPad, 800.f),
            2.f * kPad + kCompactReadout + 12.f + 3.f * d.pitch - 10.f};
  d.panel = {ui::Anchor::BottomRight, {-hud::kEdge, kBottomEdge}, d.size};
  return d;
}

// On a small canvas the hints take the strip under the top-left group, left of the panel in use.
// Where the strip along the bottom of a small canvas begins: right of the objective card when the
// card reaches down into it (a short canvas narrows the card and stretches it down).
float CompactStripLeft(const ui::Ui& ui) {
  const hud::HudLayout layout = hud::LayoutFor(ui);
  const float stripTop = Canvas(ui).y - kBottomEdge - kHintHeight;
  return layout.objective.max.y > stripTop ? layout.objective.max.x + hud::kGap : hud::kEdge;
}

ui::Place CompactHintPlace(const ui::Ui& ui, float panelWidth, float reserved) {
  const float left = CompactStripLeft(ui) + reserved;
  const float width = Canvas(ui).x - panelWidth - hud::kEdge - hud::kGap - left;
  return {ui::Anchor::BottomLeft, {left, kBottomEdge}, {std::min(width, kHintWidth), kHintHeight}};
}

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
    // On a small canvas the total goes to the bottom-right corner, clear of the objective card.
    const ui::Place till = Roomy(ui) ? kTillPlace : ui::Place{ui::Anchor::BottomRight, {-hud::kEdge, kBottomEdge}, kTillPlace.size};
    ui.Solid(till, ui::Palette::PanelDark, 48.f);
    ui.Text(checkout->TotalText(), till, ui::TextStyle::Of(ui::TextSize::Large, ui::Palette::Accent, ui::Align::Center, true));
  }
  if (cashPanel) DrawCashPanel(ui);
  if (cardPanel) DrawCardPanel(ui);
  DrawHint(ui);
  DrawFloatingPrices(ui);
}

void CheckoutInteractionUI::DrawHint(ui::Ui& ui) {
  const std::string hint = HintText();
  if (hint.empty()) return;
  ui::Place place;
  bool top = false;  // in the top row rather than along the bottom
  if (Roomy(ui)) {
    if (cashPanel) {
      place = kCashHintPlace;
      // A short hint keeps to one line's height (about 22 units a character at this size).
      if (hint.size() * 24.f < place.size.x - 112.f) place.size.y = kHintHeight;
    } else if (cardPanel) {
      const float width = LayTerminal(ui, TapUnits(ui, world())).size.x;
      place = {ui::Anchor::BottomRight, {-(kTerminalRight + width + 28.f), 170.f}, {kHintWidth, kHintHeight}};
    } else {
      place = kHintPlace;
    }
  } else {
    const float panelWidth = cashPanel ? LayCompactDrawer(ui, TapUnits(ui, world())).size.x : cardPanel ? LayTerminal(ui, TapUnits(ui, world())).size.x : kTillPlace.size.x;
    // The autopay button, once offered, takes the strip's left end.
    const float reserved = cardPanel && autopayButton ? kAutopayWidth + hud::kGap : 0.f;
    place = CompactHintPlace(ui, panelWidth, reserved);
    if (place.size.x < 300.f) {
      // No room along the bottom (the panel and the objective card take it): the middle of the top
      // row, free while the store level chip sits in the right column, on two lines.
      const hud::HudLayout layout = hud::LayoutFor(ui);
      const float left = layout.cash.max.x + hud::kGap;
      const float width = std::min(layout.columnX - hud::kGap - left, kHintWidth);
      if (!layout.levelInColumn || width < 300.f) return;  // the autopay button, if any, says it
      place = {ui::Anchor::TopLeft, {left, -hud::kEdge}, {width, kTopHintHeight}};
      top = true;
    }
  }
  // Over the view the player taps: touches go through to the items and the customer.
  auto through = ui.PassThrough();
  auto chip = hud::Chip(ui, "CheckoutHint", place.Moved({0.f, (cashPanel || cardPanel) && !top ? panelY : 0.f}));
  ui.Icon(ui::Glyph::Right, {ui::Anchor::Left, {24.f, 0.f}, {44.f, 44.f}}, ui::Palette::Accent);
  ui::TextStyle style = ui::TextStyle::Of(ui::TextSize::Body, ui::Palette::InkLight, ui::Align::Left, true);
  style.wrap = true;
  ui.Text(hint, {ui::Anchor::Left, {84.f, 0.f}, {place.size.x - 112.f, place.size.y - 12.f}}, style);
}

void CheckoutInteractionUI::DrawCashPanel(ui::Ui& ui) {
  if (!Roomy(ui)) {
    DrawCompactCashPanel(ui);
    return;
  }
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
  DrawCashButtons(ui, kNotesPlace, kCoinsPlace, kActionsPlace, 16.f);
}

void CheckoutInteractionUI::DrawCompactCashPanel(ui::Ui& ui) {
  const Checkout* checkout = checkoutInteraction->GetCheckout();
  const DrawerLayout d = LayCompactDrawer(ui, TapUnits(ui, world()));
  auto panel = ui.Panel("CashDrawer", d.panel.Moved({0.f, panelY}));
  if (!panel) return;
  const float inner = d.size.x - 2.f * kPad;
  if (checkout) {
    // The four amounts side by side, each a caption over its value, and how far off under them.
    auto readout = ui.Panel("CashReadout", {ui::Anchor::TopLeft, {kPad, -kPad}, {inner, kCompactReadout}},
                            ui::PanelStyle::Card(ui::Palette::PanelDark, 24.f));
    const char* labels[4] = {"Received", "Total", "Change", "Give"};
    const std::string* values[4] = {&checkout->CashReceivedText(), &checkout->CashTotalText(), &checkout->CashChangeText(),
                                    &checkout->CashGiveText()};
    const std::string off = ChangeOffText();
    const float cellHeight = off.empty() ? kCompactReadout - 12.f : kCompactReadout - 40.f;
    for (int i = 0; i < 4; ++i) {
      ui::Place cell = RowCell({inner - 24.f, cellHeight}, 4, i, 8.f);
      cell.position += Vec2(12.f, -6.f);
      auto group = ui.Group(labels[i], cell);
      ui.Text(labels[i], {ui::Anchor::Top, {0.f, 0.f}, {cell.size.x, cellHeight * 0.42f}},
              ui::TextStyle::Of(ui::TextSize::Small, Color(1.f, 1.f, 1.f, 0.75f)));
      const Color color = i == 3 ? checkout->CashGiveColor() : ui::Palette::InkLight;
      ui.Text(*values[i], {ui::Anchor::Bottom, {0.f, 0.f}, {cell.size.x, cellHeight * 0.58f}},
              ui::TextStyle::Of(ui::TextSize::Body, color, ui::Align::Center, true));
    }
    if (!off.empty()) {
      const Color color =
          checkout->ShownGiveAmount() < checkout->ChangeAmount() ? checkout->CashGiveColor() : ui::Palette::Accent;
      ui.Text(off, {ui::Anchor::Bottom, {0.f, 6.f}, {inner - 24.f, 30.f}}, ui::TextStyle::Of(ui::TextSize::Small, color, ui::Align::Center, true));
    }
  }
  // The three rows of buttons under the amounts, `pitch` apart.
  const float face = d.pitch - 10.f;
  const float top = -(kPad + kCompactReadout + 12.f);
  DrawCashButtons(ui, {ui::Anchor::TopLeft, {kPad, top}, {inner, face}}, {ui::Anchor::TopLeft, {kPad, top - d.pitch}, {inner, face}},
                  {ui::Anchor::TopLeft, {kPad, top - 2.f * d.pitch}, {inner, face}}, 12.f);
}

void CheckoutInteractionUI::DrawCashButtons(ui::Ui& ui, const ui::Place& notes, const ui::Place& coins, const ui::Place& actions,
                                            float gap) {
  CheckoutInteraction* interaction = checkoutInteraction;
  {
    // The drawer's own sound is the money's, played as it moves.
    auto row = ui.Group("Notes", notes);
    ui::ButtonStyle note = ui::ButtonStyle::Colored(kNoteFace).Silent();
    note.radius = 18.f;
    for (int i = 0; i < 5; ++i)
      if (ui.Button(CASH_LABELS[i], RowCell(notes.size, 5, i, gap), note)) interaction->GiveCashChange(static_cast<Cash>(i));
  }
  {
    auto row = ui.Group("Coins", coins);
    ui::ButtonStyle coin = ui::ButtonStyle::Colored(kCoinFace, ui::Palette::Ink).Silent();
    coin.radius = -1.f;
    for (int i = 0; i < 5; ++i)
      if (ui.Button(COIN_LABELS[i], RowCell(coins.size, 5, i, gap), coin)) interaction->GiveCoinChange(static_cast<Coin>(i));
  }
  {
    auto row = ui.Group("Actions", actions);
    if (ui.Button(UNDO_LABEL, RowCell(actions.size, 3, 0, gap), ui::ButtonStyle::Secondary())) interaction->UndoCashChange();
    if (ui.Button(RESET_LABEL, RowCell(actions.size, 3, 1, gap), ui::ButtonStyle::Danger())) interaction->ResetCashChange();
    if (ui.Button(OK_LABEL, RowCell(actions.size, 3, 2, gap), ui::ButtonStyle::Primary())) interaction->GiveCashChange();
  }
}

void CheckoutInteractionUI::DrawCardPanel(ui::Ui& ui) {
  CheckoutInteraction* interaction = checkoutInteraction;
  const Checkout* checkout = interaction->GetCheckout();
  const TerminalLayout t = LayTerminal(ui, TapUnits(ui, world()));
  {
    auto panel = ui.Panel("CardTerminal", t.panel.Moved({0.f, panelY}), ui::PanelStyle::Card(ui::Rgb(0x2B3440), 40.f));
    if (!panel) return;
    if (checkout) {
      ui.Solid(t.total, ui::Rgb(0x1B2128), 22.f);
      ui::TextStyle style = ui::TextStyle::Of(ui::TextSize::Large, ui::Palette::Accent, ui::Align::Center, true);
      ui::Place total = t.total;
      if (t.totalStacked) {
        // "Total:" over the amount, clear of the display's edges.
        style.wrap = true;
        total.size.x -= 32.f;
        total.position.x += 16.f;
      }
      ui.Text(checkout->CardTotalText(), total, style);
    }
    ui.Solid(t.typed, ui::Palette::PanelAlt, 22.f);
    ui::Place typed = t.typed;
    typed.size.x -= 28.f;
    typed.position.x += typed.anchor == ui::Anchor::TopRight ? -14.f : 14.f;
    ui.Text(TerminalText(), typed, ui::TextStyle::Of(ui::TextSize::Title, ui::Palette::Ink, ui::Align::Right, true));
    const ui::KeyPress key = ui.Keypad("Terminal", t.keys, {}, 4);
    switch (key.kind) {
      case ui::KeyPress::Kind::Char: AppendTerminalText(key.ch); break;
      case ui::KeyPress::Kind::Delete: UndoTerminalText(); break;
      case ui::KeyPress::Kind::Ok: interaction->GiveCardChange(totalAmount); break;
      case ui::KeyPress::Kind::None: break;
    }
  }
  if (!autopayButton) return;
  // Beside the terminal at its foot; on a small canvas at the left end of the strip under the HUD.
  const ui::Place autopay = Roomy(ui) ? ui::Place{ui::Anchor::BottomRight, {-(kTerminalRight + t.size.x + 28.f), kBottomEdge}, {kAutopayWidth, 120.f}}
                                      : ui::Place{ui::Anchor::BottomLeft, {CompactStripLeft(ui), kBottomEdge}, {kAutopayWidth, kHintHeight}};
  if (ui.Button(AUTOPAY_LABEL, autopay.Moved({0.f, panelY}), ui::ButtonStyle::Accent())) interaction->AutopayCardChange();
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
