// MoneyAmountUI: the price that floats up from a unit as it is scanned. Taken from the pool as a
// child of the checkout screen's object, which draws every active one.
//   SetAmount(2.5, unitOnScreen, green): "$2.50" in green, 250 units above the unit, fading in over
//   0.25 s, rising to 500 units above it in 1 s, fading out from 0.75 s, then back to the pool.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "pricing/PriceBand.h"

namespace tb {

class MoneyAmountUI : public Component {
 public:
  static constexpr float START_RISE = 250.f;  // reference units above the unit
  static constexpr float END_RISE = 500.f;
  static constexpr float FADE_TIME = 0.25f;
  static constexpr float FADE_OUT_DELAY = 0.75f;
  static constexpr float RISE_TIME = 1.f;

  // `pos`: the unit on the screen, window pixels (y down).
  void SetAmount(float amount, Vec2 pos, const Color& color);

  const std::string& Text() const { return text; }
  const Color& TextColor() const { return color; }
  Vec2 Anchor() const { return anchor; }
  float Rise() const { return rise; }   // reference units above the anchor
  float Alpha() const { return alpha; }
  float Scale() const { return scale; }

  // Where the price stands against the good-price band, shown under it.
  PriceBand band = PriceBand::Fair;

  void OnDisable() override;

 private:
  std::string text;
  Color color{1.f};
  Vec2 anchor{0.f};
  float rise = START_RISE;
  float alpha = 0.f;
  float scale = 0.f;
};

}  // namespace tb
