/*
 * Sorts a price into one of three bands around the market price and turns a band into a word, a
 * glyph and a colour. BandOf makes the decision; the other band functions take its result, and
 * DrawBandLabel puts the glyph and word side by side. Nothing is stored here. ColorBlindBand reads
 * the saved setting, and callers pass its answer to the colour functions, so those depend on their
 * arguments alone.
 */
#include "pricing/PriceBand.h"

#include <cstring>

#include "core/SaveController.h"
#include "platform/ui/Ui.h"

namespace tb {

namespace {

// PriceController declares the same two limits for IsInGoodBand, so both pairs have to change
// together.
constexpr float kMinMultiplier = 0.9f, kMaxMultiplier = 1.3f;

constexpr Color kGreenIndicator{25.f / 255.f, 166.f / 255.f, 77.f / 255.f, 1.f};
constexpr Color kRedIndicator{174.f / 255.f, 17.f / 255.f, 0.f, 1.f};
// The colour-blind pair: a deep blue and an orange for the indicator (white text on both), a
// lighter blue and orange for text over the store.
constexpr Color kBlueIndicator = ui::Rgb(0x0072B2);
constexpr Color kOrangeIndicator = ui::Rgb(0xD55E00);
constexpr Color kBlueText = ui::Rgb(0x56B4E9);
constexpr Color kOrangeText = ui::Rgb(0xE69F00);

}  // namespace

PriceBand BandOf(float price, float marketPrice, double edge) {
  if (edge <= 0.0) {
    // A market price of 0 makes both limits 0, so a price of 0 or more comes out TooHigh.
    if (price < marketPrice * kMinMultiplier) return PriceBand::Below;
    if (price < marketPrice * kMaxMultiplier) return PriceBand::Fair;
    return PriceBand::TooHigh;
  }
  // Widened first so the limits are not rounded to float before the edge comes off. With a market
  // price of 1.00 and an edge of 0.005 the limits are about 0.895 and 1.295: 1.29 is Fair, 1.296
  // already TooHigh.
  const double p = price, m = marketPrice;
  if (p < m * kMinMultiplier - edge) return PriceBand::Below;
  if (p < m * kMaxMultiplier - edge) return PriceBand::Fair;
  return PriceBand::TooHigh;
}

const char* BandWord(PriceBand band) {
  switch (band) {
    case PriceBand::Below: return "Below";
    case PriceBand::Fair: return "Fair";
    case PriceBand::TooHigh: return "Too high";
  }
  return "";
}

ui::Glyph BandGlyph(PriceBand band) {
  switch (band) {
    case PriceBand::Below: return ui::Glyph::Down;
    case PriceBand::Fair: return ui::Glyph::Check;
    case PriceBand::TooHigh: return ui::Glyph::Up;
  }
  return ui::Glyph::None;
}

Color BandIndicatorColor(PriceBand band, bool colorBlind) {
  // Below and TooHigh share one colour; the word and glyph tell them apart.
  if (band == PriceBand::Fair) return colorBlind ? kBlueIndicator : kGreenIndicator;
  return colorBlind ? kOrangeIndicator : kRedIndicator;
}

Color BandTextColor(PriceBand band, bool colorBlind) {
  if (band == PriceBand::Fair) return colorBlind ? kBlueText : Colors::Green;
  return colorBlind ? kOrangeText : Colors::Red;
}

void DrawBandLabel(ui::Ui& ui, const ui::Place& place, PriceBand band, Color ink, bool shadow) {
  auto row = ui.Group(BandWord(band), place);
  const float h = place.size.y;
  // Bold text is about 0.56 of its size wide a letter: centre the glyph and the word together.
  const float glyph = h * 0.9f, gap = h * 0.2f;
  const float word = 0.56f * h * float(std::strlen(BandWord(band)));
  // For "Fair" at height 30: glyph 27, gap 6, word 67.2, together 100.2, so the row starts at
  // -50.1.
  const float left = -(glyph + gap + word) * 0.5f;
  if (shadow) {
    Color shade = ui::Palette::Shadow;
    // Scaled by the ink's alpha so the shadow fades along with a fading label.
    shade.a *= ink.a;
    ui.Icon(BandGlyph(band), {ui::Anchor::Center, {left + glyph * 0.5f + 2.f, -2.f}, {glyph, glyph}}, shade);
  }
  ui.Icon(BandGlyph(band), {ui::Anchor::Center, {left + glyph * 0.5f, 0.f}, {glyph, glyph}}, ink);
  ui::TextStyle style = ui::TextStyle::Of(h, ink, ui::Align::Left, true);
  style.shadow = shadow;
  // The box is one height wider than the estimate on both sides, so a wider word still fits.
  // Moving its centre right by h keeps the left edge, where the text starts, just after the gap.
  ui.Text(BandWord(band), {ui::Anchor::Center, {left + glyph + gap + word * 0.5f + h, 0.f}, {word + 2.f * h, h * 1.2f}}, style);
}

bool ColorBlindBand() { return SaveController::Instance && SaveController::Instance->Settings.ColorBlindPriceBand; }

}  // namespace tb
