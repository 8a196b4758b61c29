// Money: one banknote or coin handed out as change at a counter. Made by MoneyGenerator from the
// pool; it carries its value and the sound it makes.
#pragma once

#include "platform/core/Component.h"
#include "kit/AudioName.h"

namespace tb {

// The banknotes and coins of the cash drawer, as indexes into MoneyGenerator's template arrays.
enum class Cash { One = 0, Five = 1, Ten = 2, Twenty = 3, Fifty = 4 };
enum class Coin { One = 0, Five = 1, Ten = 2, TwentyFive = 3, Fifty = 4 };
inline constexpr int kCashCount = 5;
inline constexpr int kCoinCount = 5;

// Face values: 1, 5, 10, 20, 50 dollars and 0.01, 0.05, 0.10, 0.25, 0.50.
constexpr float CashValue(Cash cash) {
  constexpr float kValues[kCashCount] = {1.f, 5.f, 10.f, 20.f, 50.f};
  const int i = static_cast<int>(cash);
  return i >= 0 && i < kCashCount ? kValues[i] : 0.f;
}
constexpr float CoinValue(Coin coin) {
  constexpr float kValues[kCoinCount] = {0.01f, 0.05f, 0.10f, 0.25f, 0.50f};
  const int i = static_cast<int>(coin);
  return i >= 0 && i < kCoinCount ? kValues[i] : 0.f;
}

class Money : public Component {
 public:
  Money() = default;
  Money(float value, AudioName audioName) : value(value), audioName(audioName) {}

  float value = 0.f;
  AudioName audioName = AudioName::Cash;

  float Value() const { return value; }
  AudioName GetAudioName() const { return audioName; }
};

}  // namespace tb
