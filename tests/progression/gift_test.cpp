// The gift box's countdown text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "progression/GiftBoxIndicator.h"

namespace tb {
namespace {

TEST(GiftCountdown, ShowsWholeMinutesAndSecondsLeftTwoDigitsEachNeverBelowZero) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {
      {90.f, "01:30"}, {89.6f, "01:29"}, {60.f, "01:00"}, {59.99f, "00:59"}, {9.5f, "00:09"},
      {0.4f, "00:00"}, {-0.2f, "00:00"}, {std::numeric_limits<float>::quiet_NaN(), "00:00"}, {754.f, "12:34"},
  };
  for (const Case& c : cases) EXPECT_EQ(GiftBoxIndicator::FormatCountdown(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tb
