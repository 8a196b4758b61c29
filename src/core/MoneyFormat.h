// The game's money texts, in one place, so every screen writes an amount the same way.
//
//   money::Format(1234.5f)   -> "$1,234.50"   the game's own format: two decimals, "-$6.00" for a
//   money::Format(-6.f)      -> "-$6.00"      negative amount, thousands separated from $1,000
//   money::Fixed(-6.f)       -> "$-6.00"      "${0:0.00}": the fixed texts of the HUD, the till,
//   money::Fixed(1234.5f)    -> "$1234.50"    the computer and the price screen
//   money::General(2.5f)     -> "$2.5"        "${0}": the shortest general form (licence and
//   money::General(150.f)    -> "$150"        section prices, base and market prices)
//
// All three round to whole cents with halves away from zero, never print "-0.00", and print an
// amount that is not a finite number as 0.
#pragma once

#include <string>

namespace tb::money {

std::string Format(double amount);
std::string Fixed(double amount);
std::string General(float amount);

}  // namespace tb::money
