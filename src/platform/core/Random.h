// The one seedable random source every draw of the game uses (World::random()).
// The sequence for a seed is the same on every machine and build.
#pragma once

#include <cstdint>

namespace tb {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Number in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Number in [0, 1).
  float Value();
  // True with probability p.
  bool Chance(float p) { return Value() < p; }

 private:
  std::uint64_t state_[2]{};
};

}  // namespace tb
