// PriceController: the player's selling prices and the price screen.
//
// It keeps the saved price list (PriceContainer.PlayerProductPriceList itself: at most one record
// per product, in the order products were first priced) and answers the price of a product. The
// price screen opens on the product of an aimed slot (InteractionController::SetPrice), shows a
// price the player changes with the slider, the -/+ buttons or the keypad, shows it against the
// good-price band [0.9, 1.3) x market price (by colour, word and shape: PriceBand.h), and stores
// it on confirm (rounded to cents, halves to even). Every stocked slot of the product refreshes
// its tag then (OnConfirmPrice).
//
// The screen's texts and colours are kept here; SetPriceUI draws them and calls one method per
// button, so the whole screen can be driven and checked without drawing.
#pragma once

#include <string>
#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "pricing/PriceBand.h"

namespace tb {

class IPriceSlot;
class GameObject;
class MovementUI;
class Screen;
struct ProductSO;

class PriceController : public SingletonComponent<PriceController> {
 public:
  static constexpr float PRICE_STEP = 0.01f;
  static constexpr float KEYPAD_SLIDE_TIME = 0.3f;
  static constexpr float KEYPAD_HIDDEN_Y = -1000.f;
  static constexpr const char* INPUT_INCORRECT_MESSAGE = "Input incorrect";

  static constexpr float minIndicatorMultiplier = 0.9f;
  static constexpr float maxIndicatorMultiplier = 1.3f;
  static constexpr Color greenIndicatorColor{25.f / 255.f, 166.f / 255.f, 77.f / 255.f, 1.f};
  static constexpr Color redIndicatorColor{174.f / 255.f, 17.f / 255.f, 0.f, 1.f};

  PriceController();

  // Set by the scene: the pricing view (an object with a Camera, moved to each slot's viewpoint
  // and active while the screen is up), the price screen, and the movement controls (found at
  // start when unset).
  GameObject* setPriceView = nullptr;
  Screen* setPricePanel = nullptr;
  MovementUI* movementUI = nullptr;

  Event<int> OnConfirmPrice;  // the product id whose price was stored

  // --- Prices -----------------------------------------------------------------------------------
  // The player's record for the product, or null. The pointer is good until the list changes.
  const ProductPrice* GetPriceSetByPlayer(int productID) const;
  // What the product sells at: the player's price, or its minPrice when never priced.
  float GetSellingPrice(const ProductSO& product) const;
  // Inside the good-price band: 0.9 x market <= price < 1.3 x market.
  static bool IsInGoodBand(const ProductSO& product, float price);
  // Rounded to 2 decimals, halves to even (0.125 -> 0.12, 0.375 -> 0.38).
  static float RoundPrice(float value);
  const std::vector<ProductPrice>& PlayerProductPriceList() const { return *playerProductPriceList; }

  // --- The price screen -------------------------------------------------------------------------
  // Opens the screen on the slot's product (nothing for an empty slot).
  void SetPrice(IPriceSlot* displaySlot);
  // Shows `value` as the current price (the slider's change handler).
  void SetCurrentPrice(float value);
  // The slider was moved (or set): held within its bounds; a change is shown.
  void SetSliderValue(float value);
  void DecreasePrice();
  void IncreasePrice();
  // Stores the shown price and closes the screen.
  void ConfirmPrice();
  // Hides the pricing view and panel; the movement controls come back.
  void Return();

  // --- The keypad -------------------------------------------------------------------------------
  void ShowTerminal();
  void HideTerminal();
  void AppendTerminalText(char c);
  void UndoTerminalText();
  // Parses the typed text; a number is held within the product's bounds and shown, anything else
  // is refused with "Input incorrect".
  void SetTerminalPrice(const std::string& totalAmountText);

  // --- What the screen shows --------------------------------------------------------------------
  bool IsOpen() const { return screenOpen_; }
  const ProductSO* CurrentProduct() const { return currentProduct; }
  float CurrentPrice() const { return currentPrice; }
  float CurrentMinIndicator() const { return currentMinIndicator; }
  float CurrentMaxIndicator() const { return currentMaxIndicator; }
  const std::string& TypeText() const { return typeText; }
  const std::string& NameText() const { return nameText; }
  const std::string& CountText() const { return countText; }
  // Brings the count text up to the slot's count now (the screen calls it as it draws).
  void RefreshCountText();
  const std::string& BasePriceText() const { return basePriceText; }
  const std::string& MarketPriceText() const { return marketPriceText; }
  const std::string& ProfitText() const { return profitText; }
  const Color& ProfitColor() const { return profitColor; }
  const std::string& PlayerPriceText() const { return playerPriceText; }
  // The indicator's colour in the palette the settings ask for, and the band it stands for.
  Color IndicatorColor() const;
  PriceBand Band() const { return band_; }
  float SliderMin() const { return sliderMin; }
  float SliderMax() const { return sliderMax; }
  float SliderValue() const { return sliderValue; }
  bool KeypadShown() const { return keypadShown; }
  float KeypadY() const { return keypadY; }
  const std::string& TotalAmount() const { return totalAmount; }
  const std::string& TerminalText() const { return terminalText; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayClick();
  void RefreshTerminalText();
  void RefreshIndicator();

  std::vector<ProductPrice>* playerProductPriceList = nullptr;
  std::vector<ProductPrice> detached_;  // used only when there is no SaveController

  const ProductSO* currentProduct = nullptr;
  float currentPrice = 0.f;
  float currentMinIndicator = 0.f;
  float currentMaxIndicator = 0.f;
  std::string totalAmount;

  bool screenOpen_ = false;
  IPriceSlot* slot_ = nullptr;  // the slot the open screen prices
  int shownCount_ = 0;
  std::string typeText, nameText, countText, basePriceText, marketPriceText;
  std::string profitText, playerPriceText, terminalText = "$";
  Color profitColor = Colors::Green;
  PriceBand band_ = PriceBand::Below;
  float sliderMin = 0.f, sliderMax = 1.f, sliderValue = 0.f;
  bool keypadShown = false;
  float keypadY = 0.f;
  int keypadTween_ = -1;
  std::vector<Subscription> script_;  // script queries and actions
  std::vector<Subscription> subscriptions_;  // the interaction controller's price events
};

}  // namespace tb
