#include "pricing/SetPriceUI.h"

#include "core/Definitions.h"
#include "kit/HudLayout.h"
#include "platform/ui/Ui.h"
#include "pricing/PriceBand.h"
#include "pricing/PriceController.h"

namespace tb {

namespace {
// Below the level bar, between the counters at the top left (with their change pop-ups) and the
// day display at the top right, at every screen shape.
const ui::Place kPanelPlace{ui::Anchor::Top, {80.f, -116.f}, {780.f, 930.f}};
const ui::Place kIconPlace{ui::Anchor::TopLeft, {40.f, -40.f}, {170.f, 170.f}};
const ui::Place kTypePlace{ui::Anchor::TopLeft, {240.f, -50.f}, {420.f, 50.f}};
const ui::Place kNamePlace{ui::Anchor::TopLeft, {240.f, -105.f}, {420.f, 60.f}};
const ui::Place kCountPlace{ui::Anchor::TopLeft, {240.f, -170.f}, {420.f, 46.f}};
const ui::Place kBaseLabelPlace{ui::Anchor::TopLeft, {40.f, -250.f}, {340.f, 44.f}};
const ui::Place kBaseValuePlace{ui::Anchor::TopLeft, {40.f, -295.f}, {340.f, 56.f}};
const ui::Place kMarketLabelPlace{ui::Anchor::TopRight, {-40.f, -250.f}, {340.f, 44.f}};
const ui::Place kMarketValuePlace{ui::Anchor::TopRight, {-40.f, -295.f}, {340.f, 56.f}};
const ui::Place kProfitPlace{ui::Anchor::Top, {0.f, -370.f}, {700.f, 56.f}};
const ui::Place kDecreasePlace{ui::Anchor::Top, {-280.f, -446.f}, {126.f, 126.f}};
const ui::Place kIndicatorPlace{ui::Anchor::Top, {0.f, -446.f}, {380.f, 126.f}};
const ui::Place kIndicatorPricePlace{ui::Anchor::Top, {0.f, -2.f}, {360.f, 80.f}};
const ui::Place kIndicatorBandPlace{ui::Anchor::Bottom, {0.f, 8.f}, {360.f, 30.f}};
const ui::Place kIncreasePlace{ui::Anchor::Top, {280.f, -446.f}, {126.f, 126.f}};
const ui::Place kSliderPlace{ui::Anchor::Top, {0.f, -596.f}, {660.f, 100.f}};
// Side by side along the bottom, 48 dp tall.
const ui::Place kKeypadButtonPlace{ui::Anchor::Bottom, {-200.f, 30.f}, {300.f, 126.f}};
const ui::Place kConfirmPlace{ui::Anchor::Bottom, {160.f, 30.f}, {380.f, 126.f}};
// The keypad opens over the price card above its bottom row (TYPE PRICE, CONFIRM PRICE stay in
// reach), a wide one with keys 48 dp tall.
const ui::Place kKeypadPanelPlace{ui::Anchor::Top, {0.f, 0.f}, {780.f, 762.f}};
const ui::Place kKeypadPlace = ui::Place::Fill(30.f);
// Room kept around the card when it is a screen of its own.
constexpr float kFrameMargin = 24.f;

}  // namespace

void SetPriceUI::Awake() {
  if (PriceController* prices = PriceController::Instance; prices && !prices->setPricePanel) prices->setPricePanel = this;
  SetVisibleImmediate(false);
}

void SetPriceUI::OnGUI(ui::Ui& ui) {
  PriceController* prices = PriceController::Instance;
  if (!prices || !prices->CurrentProduct()) return;
  const ProductSO& product = *prices->CurrentProduct();
  prices->RefreshCountText();
  // A roomy canvas leaves the card its place between the HUD's corner groups; on a smaller one the
  // card is a modal screen: centred over a scrim that dims the HUD, drawn smaller where it must be.
  const bool modal = !hud::Roomy(ui);
  if (modal) ui.Scrim();
  // A transparent frame placed straight on the screen: it is what shrinks to fit, with the card
  // and all it holds, keeping its margin.
  ui::PanelStyle frameStyle;
  frameStyle.background = Color(0.f);
  frameStyle.shadow = false;
  const Vec2 frameSize = kPanelPlace.size + Vec2(2.f * kFrameMargin);
  const ui::Place framePlace = modal ? ui::Place{ui::Anchor::Center, {0.f, 0.f}, frameSize}
                                     : ui::Place{ui::Anchor::Top, kPanelPlace.position + Vec2(0.f, kFrameMargin), frameSize};
  auto frame = ui.Panel("SetPriceFrame", framePlace, frameStyle);
  {
    auto panel = ui.Panel("SetPrice", ui::Place::Fill(kFrameMargin));
    if (productIconSprite) ui.Image(productIconSprite(product.productIcon), kIconPlace);
    ui.Text(prices->TypeText(), kTypePlace, ui::TextStyle::Of(ui::TextSize::Body, ui::Palette::InkMuted, ui::Align::Left));
    ui.Text(prices->NameText(), kNamePlace, ui::TextStyle::Of(ui::TextSize::Large, ui::Palette::Ink, ui::Align::Left, true));
    ui.Text(prices->CountText(), kCountPlace, ui::TextStyle::Of(ui::TextSize::Body, ui::Palette::InkMuted, ui::Align::Left));
    ui.Text("Base price", kBaseLabelPlace, ui::TextStyle::Of(ui::TextSize::Small, ui::Palette::InkMuted, ui::Align::Left));
    ui.Text(prices->BasePriceText(), kBaseValuePlace, ui::TextStyle::Of(ui::TextSize::Large, ui::Palette::Ink, ui::Align::Left, true));
    ui.Text("Market price", kMarketLabelPlace, ui::TextStyle::Of(ui::TextSize::Small, ui::Palette::InkMuted, ui::Align::Right));
    ui.Text(prices->MarketPriceText(), kMarketValuePlace,
            ui::TextStyle::Of(ui::TextSize::Large, ui::Palette::Ink, ui::Align::Right, true));
    // The profit line sits on a dark strip so its white label and coloured amount read.
    ui.Solid(kProfitPlace, ui::Palette::PanelDark, 20.f);
    ui.Text(prices->ProfitText(), kProfitPlace, ui::TextStyle::Of(ui::TextSize::Body, prices->ProfitColor()));

    if (ui.Button(SetPriceUI::DECREASE_LABEL, kDecreasePlace, ui::ButtonStyle::Secondary())) prices->DecreasePrice();
    {
      // The price over its band's colour, the band's shape and word under it.
      auto indicator = ui.Group("PriceIndicator", kIndicatorPlace);
      ui.Solid(ui::Place::Fill(), prices->IndicatorColor(), 28.f);
      ui.Text(prices->PlayerPriceText(), kIndicatorPricePlace,
              ui::TextStyle::Of(ui::TextSize::Huge * 0.86f, ui::Palette::InkLight, ui::Align::Center, true));
      DrawBandLabel(ui, kIndicatorBandPlace, prices->Band(), ui::Palette::InkLight);
    }
    if (ui.Button(SetPriceUI::INCREASE_LABEL, kIncreasePlace, ui::ButtonStyle::Secondary())) prices->IncreasePrice();
    if (ui.Button(SetPriceUI::KEYPAD_LABEL, kKeypadButtonPlace, ui::ButtonStyle::Info())) prices->ShowTerminal();

    float value = prices->SliderValue();
    ui::SliderStyle slider;
    slider.step = PriceController::PRICE_STEP;
    if (ui.Slider("PriceSlider", value, prices->SliderMin(), prices->SliderMax(), kSliderPlace, slider))
      prices->SetSliderValue(value);
    if (ui.Button(SetPriceUI::CONFIRM_LABEL, kConfirmPlace, ui::ButtonStyle::Primary())) prices->ConfirmPrice();

    // The keypad, a card on the price card's upper part.
    if (prices->KeypadShown()) {
      auto keypadPanel = ui.Panel("PriceKeypad", kKeypadPanelPlace.Moved({0.f, prices->KeypadY()}));
      const ui::KeyPress key = ui.Keypad("PriceKeys", kKeypadPlace, prices->TerminalText(), 4);
      switch (key.kind) {
        case ui::KeyPress::Kind::Char: prices->AppendTerminalText(key.ch); break;
        case ui::KeyPress::Kind::Delete: prices->UndoTerminalText(); break;
        case ui::KeyPress::Kind::Ok: prices->SetTerminalPrice(prices->TotalAmount()); break;
        case ui::KeyPress::Kind::None: break;
      }
    }
  }
}

}  // namespace tb
