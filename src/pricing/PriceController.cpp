/*
 * Keeps the player's price for each product and runs the screen on which a price is chosen.
 * SetPrice loads a slot's product; the slider, the step buttons and the keypad then all pass
 * through SetCurrentPrice, which rebuilds the texts and the band. ConfirmPrice writes the rounded
 * result into the list and announces it. Awake has to run before any price is read, because it
 * picks the list the other methods use. Opening and closing arrive as InteractionController events
 * subscribed to in Start.
 */
#include "pricing/PriceController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/Definitions.h"
#include "core/SaveController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Screen.h"
#include "player/InteractionController.h"
#include "player/MovementUI.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {

nlohmann::json ColorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }

// The typed text as a number: digits with at most one point and at least one digit. Numbers too
// large for a float read as the largest float (and are then held within the product's bounds).
bool ParseTypedPrice(const std::string& text, float& out) {
  // This scan keeps signs, exponents and words such as "inf", which from_chars could accept, out
  // of the parse.
  int digits = 0, points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  // "5." and ".5" pass; an empty text, "." and "1.2.3" do not.
  if (digits == 0 || points > 1) return false;
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // On a range error ptr still lies past the matched number, so this test holds for oversized
  // input too.
  if (ptr != end) return false;
  if (ec == std::errc::result_out_of_range) {
    // Overflow or underflow: a non-zero digit before the point means huge, else tiny.
    const bool huge = std::any_of(text.begin(), std::find(text.begin(), text.end(), '.'), [](char c) { return c > '0'; });
    // from_chars leaves value untouched on a range error, so a replacement is needed: a 1 with 400
    // zeros after it becomes 3.4e38, while a point, 400 zeros and a 1 become 0.
    value = huge ? 3.4e38 : 0.0;
  } else if (ec != std::errc()) {
    return false;
  }
  // A number such as 1 with 39 zeros fits a double but not a float; the cap keeps the cast below
  // in range.
  if (value > 3.4e38) value = 3.4e38;
  out = static_cast<float>(value);
  return true;
}

}  // namespace

PriceController::PriceController() = default;

// --- Rules and formats --------------------------------------------------------------------------

float PriceController::RoundPrice(float value) {
  // Infinity and NaN have no cents and go back unchanged.
  if (!std::isfinite(value)) return value;
  // The float's own value in cents, rounded to nearest with ties to even (the default mode).
  const double cents = std::nearbyint(static_cast<double>(value) * 100.0);
  return static_cast<float>(cents / 100.0);
}

bool PriceController::IsInGoodBand(const ProductSO& product, float price) {
  // The same float comparisons as BandOf without an edge, so this is true exactly when the band is
  // Fair. For a market price of 10, 9.00 and 12.99 are inside and 13.00 is outside.
  return product.marketPrice * minIndicatorMultiplier <= price && price < product.marketPrice * maxIndicatorMultiplier;
}

const ProductPrice* PriceController::GetPriceSetByPlayer(int productID) const {
  for (const ProductPrice& record : *playerProductPriceList)
    if (record.productID == productID) return &record;
  return nullptr;
}

float PriceController::GetSellingPrice(const ProductSO& product) const {
  const ProductPrice* record = GetPriceSetByPlayer(product.ID);
  return record ? record->price : product.minPrice;
}

// --- Life cycle ---------------------------------------------------------------------------------

void PriceController::Awake() {
  // Points at the save's own vector, so a confirmed price lands in the save data without a copy
  // step.
  playerProductPriceList = SaveController::Instance ? &SaveController::Instance->Price.PlayerProductPriceList : &detached_;
}

void PriceController::Start() {
  if (!movementUI) {
    std::vector<MovementUI*> found = world().FindAll<MovementUI>();
    if (!found.empty()) movementUI = found.front();
  }
  // The check leaves the view alone if a price screen was opened before Start ran.
  if (setPriceView && !screenOpen_) setPriceView->SetActive(false);
  // The set-price button and the screen's close go through the interaction controller.
  if (InteractionController* interaction = InteractionController::Instance) {
    subscriptions_.push_back(interaction->OnSetPriceRequested.Scoped([this](IPriceSlot* slot) { SetPrice(slot); }));
    subscriptions_.push_back(interaction->OnPriceScreenClosed.Scoped([this] { Return(); }));
  }
  ScriptRegistry* reg = ScriptRegistry::Of(world());
  // Only the queries below need the registry; the subscriptions above are already in place without
  // it.
  if (!reg) return;
  script_.push_back(reg->RegisterQuery("prices", [this](const std::vector<std::string>&) {
    nlohmann::json out = nlohmann::json::array();
    for (const ProductPrice& record : *playerProductPriceList)
      out.push_back({{"product", record.productID}, {"price", record.price}});
    return out;
  }));
  script_.push_back(reg->RegisterQuery("priceScreen", {"price_screen"}, [this](const std::vector<std::string>&) {
    // Return leaves currentProduct set, so screenOpen_ is what tells whether pricing is under way.
    // A closed screen answers with a JSON null.
    if (!screenOpen_ || !currentProduct) return nlohmann::json();
    return nlohmann::json{{"product", currentProduct->ID},
                          {"price", currentPrice},
                          {"priceText", playerPriceText},
                          {"profitText", profitText},
                          {"profitColor", ColorJson(profitColor)},
                          {"indicatorColor", ColorJson(IndicatorColor())},
                          {"band", BandWord(band_)},
                          {"good", IsInGoodBand(*currentProduct, currentPrice)},
                          {"slider", sliderValue},
                          {"keypad", keypadShown},
                          {"keypadText", terminalText}};
  }));
}

void PriceController::OnDestroy() {
  // The callbacks capture this, so both sets of subscriptions are dropped before the component
  // goes.
  subscriptions_.clear();
  script_.clear();
}

void PriceController::PlayClick() {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
}

// --- The price screen ---------------------------------------------------------------------------

void PriceController::SetPrice(IPriceSlot* displaySlot) {
  const ProductSO* product = displaySlot ? displaySlot->GetProduct() : nullptr;
  if (!product) {
    // The slot was emptied (a customer took the last unit) between aiming and pressing: there is
    // nothing to price, so the pricing the controller is entering now ends on the next step.
    world().tweens().DelayedCall(0.f, [] {
      // Checked when the delayed call runs, not when it is queued: the interaction may have ended
      // by then, or another slot's screen may have opened and must not be closed.
      if (InteractionController::Instance && InteractionController::Instance->InInteraction() && !Instance->screenOpen_)
        InteractionController::Instance->Return();
    }).SetTarget(this);
    return;
  }
  if (setPriceView) {
    if (const Transform* view = displaySlot->GetSetPriceTransform())
      setPriceView->transform.SetPositionAndRotation(view->Position(), view->Rotation());
  }
  currentProduct = product;
  typeText = product->productType;
  nameText = product->productName;
  basePriceText = money::General(product->basePrice);
  marketPriceText = money::General(product->marketPrice);
  slot_ = displaySlot;
  shownCount_ = displaySlot->GetProductCount();
  countText = "x" + std::to_string(shownCount_);

  const ProductPrice* record = GetPriceSetByPlayer(product->ID);
  // A product never priced starts at its base price here, although GetSellingPrice sells it at
  // minPrice until a price is confirmed.
  const float start = record ? record->price : product->basePrice;
  // Ordered explicitly because std::clamp requires its lower bound not to exceed the upper one.
  sliderMin = std::min(product->minPrice, product->maxPrice);
  sliderMax = std::max(product->minPrice, product->maxPrice);
  // Only the slider is held within the bounds. With bounds 5 to 10 and a stored price of 12, the
  // slider stands at 10 while the screen shows 12.
  sliderValue = std::clamp(start, sliderMin, sliderMax);
  currentMinIndicator = minIndicatorMultiplier * product->marketPrice;
  currentMaxIndicator = maxIndicatorMultiplier * product->marketPrice;
  SetCurrentPrice(start);

  // Return does not close the keypad, so one left open last time is closed here.
  HideTerminal();
  screenOpen_ = true;
  if (setPriceView) setPriceView->SetActive(true);
  if (setPricePanel) setPricePanel->Show();
  if (movementUI) movementUI->Hide();
}

// Leaves the slider alone; callers that move it set sliderValue themselves. With a base price of
// 2.00, a value of 1.50 gives a profit of -0.50 in red, and a profit of exactly 0 is green.
void PriceController::SetCurrentPrice(float value) {
  currentPrice = value;
  const float basePrice = currentProduct ? currentProduct->basePrice : 0.f;
  const float profit = value - basePrice;
  profitText = "<color=white>Profit:</color>   " + money::Fixed(profit);
  profitColor = profit < 0.f ? Colors::Red : Colors::Green;
  playerPriceText = money::Fixed(currentPrice);
  RefreshIndicator();
}

void PriceController::RefreshIndicator() { band_ = BandOf(currentPrice, currentProduct ? currentProduct->marketPrice : 0.f); }

// Read as it is drawn: the palette setting may change while the screen is up.
Color PriceController::IndicatorColor() const { return BandIndicatorColor(band_, ColorBlindBand()); }

void PriceController::SetSliderValue(float value) {
  if (!std::isfinite(value)) return;
  const float held = std::clamp(value, sliderMin, sliderMax);
  // Keeps an unmoved slider from undoing the step buttons: with the slider at 5.00 and the price
  // stepped to 5.02, setting 5.00 again leaves 5.02.
  if (held == sliderValue) return;
  sliderValue = held;
  SetCurrentPrice(held);
}

void PriceController::DecreasePrice() {
  // Repeated float steps can drift slightly off whole cents; ConfirmPrice rounds before storing.
  SetCurrentPrice(currentPrice - PRICE_STEP);
  PlayClick();
}

void PriceController::IncreasePrice() {
  SetCurrentPrice(currentPrice + PRICE_STEP);
  PlayClick();
}

void PriceController::ConfirmPrice() {
  if (!screenOpen_ || !currentProduct) return;
  const int productID = currentProduct->ID;
  const float price = RoundPrice(currentPrice);
  bool found = false;
  // An existing record is overwritten in place, which keeps one record per product and the order
  // of first pricing.
  for (ProductPrice& record : *playerProductPriceList) {
    if (record.productID == productID) {
      record.price = price;
      found = true;
      break;
    }
  }
  if (!found) playerProductPriceList->emplace_back(productID, price);
  // With an interaction controller the close is requested there, and its OnPriceScreenClosed event
  // is tied to this class's Return in Start; without one, Return is called directly.
  if (InteractionController::Instance)
    InteractionController::Instance->Return();
  else
    Return();
  HideTerminal();
  // Raised after the list is written, so a listener asking for the selling price gets the new one.
  OnConfirmPrice.Raise(productID);
  PlayClick();
}

void PriceController::Return() {
  screenOpen_ = false;
  // Cleared so RefreshCountText stops reading the slot once the screen is closed.
  slot_ = nullptr;
  if (setPriceView) setPriceView->SetActive(false);
  if (setPricePanel) setPricePanel->Hide();
  if (movementUI) movementUI->Show();
}

void PriceController::RefreshCountText() {
  // Customers and staff go on taking from (and filling) the slot while its price is being set.
  if (!screenOpen_ || !slot_) return;
  // If the slot now holds a different product, the last count stays on screen; a slot that reports
  // no product still updates.
  if (const ProductSO* shown = slot_->GetProduct(); shown && shown != currentProduct) return;
  const int count = slot_->GetProductCount();
  if (count != shownCount_) {
    shownCount_ = count;
    countText = "x" + std::to_string(count);
  }
}

// --- The keypad ---------------------------------------------------------------------------------

void PriceController::RefreshTerminalText() { terminalText = "$" + totalAmount; }

void PriceController::ShowTerminal() {
  // A second press while the keypad is up keeps what has been typed.
  if (keypadShown) return;
  // Set at once so the keypad is not drawn at its previous position before the slide begins.
  keypadY = KEYPAD_HIDDEN_Y;
  // Two slides running together would both write keypadY; -1 means none is running.
  if (keypadTween_ >= 0) world().tweens().Cancel(keypadTween_);
  keypadTween_ = world().tweens()
                     .Value(KEYPAD_HIDDEN_Y, 0.f, KEYPAD_SLIDE_TIME, [this](float y) { keypadY = y; })
                     .SetEase(Ease::OutSine)
                     .SetTarget(this)
                     .OnComplete([this] { keypadTween_ = -1; });
  totalAmount.clear();
  RefreshTerminalText();
  keypadShown = true;
}

// Closes at once, with no slide out. The typed text stays until ShowTerminal clears it.
void PriceController::HideTerminal() {
  keypadShown = false;
  if (keypadTween_ >= 0) world().tweens().Cancel(keypadTween_);
  keypadTween_ = -1;
}

void PriceController::AppendTerminalText(char c) {
  // Any character is taken here; SetTerminalPrice judges the text as a whole.
  totalAmount.push_back(c);
  RefreshTerminalText();
  PlayClick();
}

void PriceController::UndoTerminalText() {
  if (!totalAmount.empty()) {
    totalAmount.pop_back();
    RefreshTerminalText();
  }
  PlayClick();
}

void PriceController::SetTerminalPrice(const std::string& totalAmountText) {
  float value = 0.f;
  // A refused text leaves the keypad open and the typed characters in place, so the player can
  // correct them.
  if (!ParseTypedPrice(totalAmountText, value)) {
    if (NotificationController::Instance)
      NotificationController::Instance->DisplayMessage(INPUT_INCORRECT_MESSAGE, Colors::Red);
    if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::Error);
    return;
  }
  // With bounds 1 to 10, a typed 25 becomes 10.
  const float held = std::clamp(value, sliderMin, sliderMax);
  sliderValue = held;
  // Shown even when the slider already stood there (the -/+ buttons may have moved the price).
  SetCurrentPrice(held);
  HideTerminal();
  PlayClick();
}

}  // namespace tb
