/*
 * Exposes the checkout to scripts: queries turn the live state into JSON, and actions play the
 * player's part through real screen taps. Each Register overload serves one owner and returns the
 * subscriptions for that owner to keep, since the lambdas capture it by raw pointer. An action is
 * called again while it returns Continue, so what it must remember between calls lives in
 * ctx.state as a TapState.
 */
#include "checkout/CheckoutScript.h"

#include <string>

#include <nlohmann/json.hpp>

#include "checkout/Checkout.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutInteractionUI.h"
#include "checkout/CheckoutManager.h"
#include "checkout/Money.h"
#include "checkout/MoneyAmountUI.h"
#include "customers/Customer.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/script/ScriptRegistry.h"
#include "stock/Product.h"

namespace tb::checkout_script {

namespace {

nlohmann::json ColorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }

// Gives the position in the manager's list, the same number the "checkout" query accepts, or -1
// when there is no manager or the counter is not registered.
int IndexOf(const Checkout* checkout) {
  if (!CheckoutManager::Instance || !checkout) return -1;
  const auto& list = CheckoutManager::Instance->CheckoutList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == checkout) return static_cast<int>(i);
  return -1;
}

// A tap on the screen point of `target`, waited out until `done` holds (or a second has passed).
struct TapState {
  bool tapped = false;
  int taps = 0;
  int before = 0;  // units waiting before the tap
};
// Bounds "scan all", which taps again after a miss: the 81st attempt fails instead of looping
// forever.
constexpr int kMaxTaps = 80;

}  // namespace

// The names follow the numeric order of Checkout::State, so a reordered or extended enum needs
// this table and its bound changed too. Other values give an empty string.
const char* StateName(int state) {
  static constexpr const char* kNames[] = {"Waiting", "Scanning", "Prompt", "Payment"};
  return state >= 0 && state < 4 ? kNames[state] : "";
}

nlohmann::json CheckoutJson(const Checkout& c, int index) {
  nlohmann::json queue = nlohmann::json::array();
  // An empty place in the queue is written as -1, so the array keeps its length and positions
  // still match the line.
  for (const Customer* customer : c.CustomerList()) queue.push_back(customer ? customer->id : -1);
  nlohmann::json stack = nlohmann::json::array();
  for (const Money* money : c.MoneyStack()) stack.push_back(money ? money->Value() : 0.f);
  int scanned = 0;
  // Counts scanned units among those still in ProductList, while "productCount" below comes from
  // the counter's own figure.
  for (const Product* unit : c.ProductList()) scanned += c.IsScanned(unit) ? 1 : 0;
  nlohmann::json j{{"index", index},
                   {"state", StateName(static_cast<int>(c.CurrentState()))},
                   {"hasCashier", c.HasCashier()},
                   {"available", c.IsAvailable()},
                   {"spots", c.checkoutPositionTransformArray.size()},
                   {"queue", queue},
                   {"units", c.ProductList().size()},
                   {"scanned", scanned},
                   {"productCount", c.ProductCount()},
                   {"total", c.TotalAmount()},
                   {"received", c.ReceivedAmount()},
                   {"change", c.ChangeAmount()},
                   {"given", c.GiveAmount()},
                   {"stack", stack},
                   {"inView", c.InView()}};
  // The payment type is asked for only when there is a current customer; otherwise the field is
  // null.
  j["paymentType"] = c.GetCurrentCustomer() ? nlohmann::json(std::string(EnumName(c.GetPaymentType()))) : nlohmann::json();
  // The till object carries only what its display shows now: "total", "cash" and "card" are
  // absent, not null, while their panel is hidden.
  nlohmann::json till{{"waiting", c.WaitingShown()}};
  if (c.TotalShown()) till["total"] = c.TotalText();
  if (c.CashPanelShown())
    till["cash"] = {{"received", c.CashReceivedText()},
                    {"total", c.CashTotalText()},
                    {"change", c.CashChangeText()},
                    {"give", c.CashGiveText()},
                    {"giveColor", ColorJson(c.CashGiveColor())}};
  if (c.CardPanelShown()) till["card"] = c.CardTotalText();
  j["till"] = till;
  return j;
}

std::vector<Subscription> Register(ScriptRegistry& registry, CheckoutManager& manager) {
  std::vector<Subscription> out;
  CheckoutManager* m = &manager;
  out.push_back(registry.RegisterQuery("checkouts", [m](const std::vector<std::string>&) {
    nlohmann::json list = nlohmann::json::array();
    const auto& checkouts = m->CheckoutList();
    // Null entries are skipped but the index still counts them, so "index" remains valid as the
    // argument of "checkout".
    for (std::size_t i = 0; i < checkouts.size(); ++i)
      if (checkouts[i]) list.push_back(CheckoutJson(*checkouts[i], static_cast<int>(i)));
    return list;
  }));
  out.push_back(registry.RegisterQuery("checkout", [m](const std::vector<std::string>& args) {
    const auto& checkouts = m->CheckoutList();
    const Checkout* chosen = nullptr;
    if (!args.empty()) {
      try {
        const int i = std::stoi(args[0]);
        // An index outside the list leaves chosen null and the query answers null. Text that
        // std::stoi cannot convert, or a number too large for an int, ends in the same answer
        // through the catch.
        if (i >= 0 && i < static_cast<int>(checkouts.size())) chosen = checkouts[static_cast<std::size_t>(i)];
      } catch (...) {
        return nlohmann::json();
      }
    } else if (CheckoutInteraction::Instance && CheckoutInteraction::Instance->GetCheckout()) {
      chosen = CheckoutInteraction::Instance->GetCheckout();
    } else if (!checkouts.empty()) {
      chosen = checkouts.front();
    }
    return chosen ? CheckoutJson(*chosen, IndexOf(chosen)) : nlohmann::json();
  }));
  return out;
}

std::vector<Subscription> Register(ScriptRegistry& registry, CheckoutInteraction& interaction) {
  std::vector<Subscription> out;
  CheckoutInteraction* ci = &interaction;

  // scan [all]: a real tap on the next unit's screen point, so the player's ray does the scanning.
  out.push_back(registry.RegisterAction("scan", [ci](ActionContext& ctx) {
    Checkout* checkout = ci->GetCheckout();
    if (!checkout) return ctx.Fail("scan: the player is not at a counter");
    if (!ctx.input) return ctx.Fail("scan: no input");
    const bool all = !ctx.args.empty() && ctx.args[0] == "all";
    // The first call creates the state; later calls find it and carry on from the tap they left.
    if (!ctx.state.has_value()) ctx.state = TapState{};
    auto& state = std::any_cast<TapState&>(ctx.state);
    if (state.tapped) {
      // Waits until the scripted fingers have finished, so the result is judged after the whole
      // tap and two taps never overlap.
      if (!ctx.input->Scripted().FingersIdle()) return ActionStatus::Continue;
      state.tapped = false;
      // A single scan is proved by the count falling: with 3 units before the tap, 2 or fewer
      // means done. With "all" the result is not checked here; the code below simply looks for the
      // next unit.
      if (!all) return checkout->ProductCount() < state.before ? ActionStatus::Done : ctx.Fail("scan: the tap did not scan a unit");
    }
    const Checkout::State s = checkout->CurrentState();
    if (s != Checkout::State::Waiting && s != Checkout::State::Scanning) {
      // For "all", leaving the scanning states after the first frame means the work is finished.
      // On frame 0 nothing has been scanned yet, so the same condition is a failure.
      return all && ctx.frame > 0 ? ActionStatus::Done : ctx.Fail("scan: nothing to scan now");
    }
    if (checkout->ProductCount() == 0) return all && ctx.frame > 0 ? ActionStatus::Done : ctx.Fail("scan: no units on the counter");
    Product* next = nullptr;
    // Takes the first unit that is ready, in list order, so units still on their way are passed
    // over.
    for (Product* unit : checkout->ProductList())
      if (checkout->IsReady(unit)) {
        next = unit;
        break;
      }
    if (!next) {
      // Units still coming out of the bag.
      if (ctx.elapsed > 10.0) return ctx.Fail("scan: the units never reached the counter");
      return ActionStatus::Continue;
    }
    if (++state.taps > kMaxTaps) return ctx.Fail("scan: the taps do not reach the units on the counter");
    // The screen point is worked out afresh for every tap, from where the unit is at that moment.
    const Vec2 point = ci->ScreenPointOf(next->transform().Position());
    ctx.input->Scripted().Tap(point);
    state.tapped = true;
    // Remembers the count at the moment of the tap, for the comparison on a later call.
    state.before = checkout->ProductCount();
    return ActionStatus::Continue;
  }));

  out.push_back(registry.RegisterAction("takePayment", [ci](ActionContext& ctx) {
    Checkout* checkout = ci->GetCheckout();
    if (!checkout) return ctx.Fail("takePayment: the player is not at a counter");
    if (!ctx.input) return ctx.Fail("takePayment: no input");
    if (!ctx.state.has_value()) {
      // Checked only before the tap, because a successful tap itself moves the counter from Prompt
      // to Payment.
      if (checkout->CurrentState() != Checkout::State::Prompt || !checkout->GetCurrentCustomer())
        return ctx.Fail("takePayment: the customer is not holding out a payment");
      const Customer* customer = checkout->GetCurrentCustomer();
      // Aims 1.1 units above the customer's position instead of at the position itself.
      const Vec3 at = customer->transform().Position() + Vec3(0.f, 1.1f, 0.f);
      ctx.input->Scripted().Tap(ci->ScreenPointOf(at));
      // Here only the presence of a state matters: it marks the tap as sent, so later calls skip
      // this block and its fields are not read.
      ctx.state = TapState{true, 1, 0};
      return ActionStatus::Continue;
    }
    if (!ctx.input->Scripted().FingersIdle()) return ActionStatus::Continue;
    // The counter's state decides the outcome, once the fingers are idle. There is one tap and no
    // retry.
    if (checkout->CurrentState() == Checkout::State::Payment) return ActionStatus::Done;
    return ctx.Fail("takePayment: the tap did not reach the customer");
  }));
  return out;
}

std::vector<Subscription> Register(ScriptRegistry& registry, CheckoutInteractionUI& screen) {
  std::vector<Subscription> out;
  CheckoutInteractionUI* ui = &screen;
  out.push_back(registry.RegisterQuery("checkoutScreen", [ui](const std::vector<std::string>&) {
    // Read on every query, since the screen may find its interaction only at start. Without one,
    // or away from a counter, "checkout" is null.
    const CheckoutInteraction* ci = ui->checkoutInteraction;
    const Checkout* checkout = ci ? ci->GetCheckout() : nullptr;
    nlohmann::json floating = nlohmann::json::array();
    for (const MoneyAmountUI* price : ui->FloatingPrices())
      floating.push_back({{"text", price->Text()}, {"color", ColorJson(price->TextColor())}, {"alpha", price->Alpha()},
                          {"band", BandWord(price->band)}});
    nlohmann::json j{{"shown", ui->IsShown()},
                     {"leave", ui->LeaveShown()},
                     {"cashPanel", ui->CashPanelShown()},
                     {"cardPanel", ui->CardPanelShown()},
                     {"autopay", ui->AutopayShown()},
                     {"terminal", ui->TerminalText()},
                     {"inputErrors", ui->InputErrorCount()},
                     {"panelY", ui->PanelY()},
                     {"floating", floating},
                     {"hints", ui->HintsShown()},
                     {"guidedSales", ui->GuidedSales()}};
    const std::string hint = ui->HintText();
    j["hint"] = hint.empty() ? nlohmann::json() : nlohmann::json(hint);
    j["checkout"] = checkout ? nlohmann::json(IndexOf(checkout)) : nlohmann::json();
    // The change fields exist only while the player is at a counter with the cash drawer up, so a
    // script should test "cashPanel" before reading them.
    if (checkout && ui->CashPanelShown()) {
      j["give"] = checkout->CashGiveText();
      j["giveColor"] = ColorJson(checkout->CashGiveColor());
      j["changeOff"] = ui->ChangeOffText();
    }
    return j;
  }));
  return out;
}

}  // namespace tb::checkout_script
