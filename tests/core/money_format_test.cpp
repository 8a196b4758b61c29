/*
 * Runs tables of float amounts through money::Format, money::Fixed and money::General and compares
 * the returned text exactly, including NaN, which must read as zero dollars.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/MoneyFormat.h"

namespace tb {
namespace {

// One amount, written in each of the game's three money formats.
TEST(MoneyFormat, EachFormatWritesTheSameAmountItsOwnWay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float amount;
    // Rounds before it groups, so 999.996 becomes $1,000.00 with its comma, and the minus goes
    // before the dollar sign.
    const char* game;   // money::Format
    // No thousands comma, and the minus follows the dollar sign: -6 gives $-6.00.
    const char* fixed;  // money::Fixed
  } cases[] = {
      {0.f, "$0.00", "$0.00"},
      {6.f, "$6.00", "$6.00"},
      {-6.f, "-$6.00", "$-6.00"},
      {12.5f, "$12.50", "$12.50"},
      {999.996f, "$1,000.00", "$1000.00"},
      {1234.f, "$1,234.00", "$1234.00"},
      {-1234.567f, "-$1,234.57", "$-1234.57"},
      {1234567.f, "$1,234,567.00", "$1234567.00"},
      {-0.001f, "$0.00", "$0.00"},  // never "-0.00"
      {0.125f, "$0.13", "$0.13"},   // halves away from zero
      {-2.375f, "-$2.38", "$-2.38"},
      {nan, "$0.00", "$0.00"},
      {std::numeric_limits<float>::infinity(), "$0.00", "$0.00"},
  };
  for (const auto& c : cases) {
    // All rows share these lines, so the streamed amount tells which one failed.
    EXPECT_EQ(money::Format(c.amount), c.game) << c.amount;
    EXPECT_EQ(money::Fixed(c.amount), c.fixed) << c.amount;
  }
}

TEST(MoneyFormat, GeneralIsTheShortestForm) {
  const struct {
    float amount;
    const char* text;
  } cases[] = {{150.f, "$150"}, {99.5f, "$99.5"}, {2.5f, "$2.5"}, {0.1f, "$0.1"}, {std::nanf(""), "$0"}};
  for (const auto& c : cases) EXPECT_EQ(money::General(c.amount), c.text) << c.amount;
}

}  // namespace
}  // namespace tb
