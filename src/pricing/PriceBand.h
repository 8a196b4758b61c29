// PriceBand: where a price stands against the good-price band [0.9, 1.3) x market price, told by
// colour, by word and by shape, so the band reads without telling red from green.
//
//   const PriceBand band = BandOf(price, product.marketPrice);   // Below, Fair or TooHigh
//   BandWord(band)    "Below", "Fair", "Too high"
//   BandGlyph(band)   a down arrow, a tick, an up arrow
//   BandIndicatorColor(band, ColorBlindBand())   the price screen's indicator
//   BandTextColor(band, ColorBlindBand())        the floating price at the till
//
// Two palettes: the usual green and red, and one for colour-blind players (the setting
// ColorBlindPriceBand) in which the fair price is blue and a price outside the band orange, a pair
// that stays apart for red-green and blue-yellow colour blindness alike.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Style.h"

namespace tb {

namespace ui {
class Ui;
}

enum class PriceBand { Below, Fair, TooHigh };

// The band of `price` against `marketPrice`: Below under 0.9 x market, Fair from there (inclusive)
// to 1.3 x market (exclusive), TooHigh from 1.3 x market. With an `edge` above 0, a price within
// `edge` below an end counts as that end (the till's scanned prices: 1.43 for a market price of
// 1.10 is Too high however the floats fall); with none the ends are compared as floats.
PriceBand BandOf(float price, float marketPrice, double edge = 0.0);

const char* BandWord(PriceBand band);
ui::Glyph BandGlyph(PriceBand band);

// The price screen's indicator: (25, 166, 77) inside the band and (174, 17, 0) outside it; with
// the colour-blind palette blue and orange.
Color BandIndicatorColor(PriceBand band, bool colorBlind);
// The floating scanned price: pure green inside and pure red outside; with the colour-blind
// palette light blue and orange.
Color BandTextColor(PriceBand band, bool colorBlind);

// The band's shape and word on one line, centred in `place` and sized by its height.
void DrawBandLabel(ui::Ui& ui, const ui::Place& place, PriceBand band, Color ink, bool shadow = false);

// Whether the saved settings ask for the colour-blind palette (false without a saved game).
bool ColorBlindBand();

}  // namespace tb
