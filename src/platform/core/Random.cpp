/*
 * Generates a repeatable number stream from a 64-bit seed. SplitMix spreads the seed over two
 * state words, NextU32 advances them, and the range functions scale one draw each.
 */
#include "platform/core/Random.h"

namespace tb {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  state_[0] = SplitMix(x);
  state_[1] = SplitMix(x);
  // An all-zero state would produce zeros forever.
  if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

// xoroshiro128+
std::uint32_t Random::NextU32() {
  const std::uint64_t s0 = state_[0];
  std::uint64_t s1 = state_[1];
  const std::uint64_t result = s0 + s1;
  s1 ^= s0;
  state_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  state_[1] = (s1 << 37) | (s1 >> 27);
  return static_cast<std::uint32_t>(result >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range consumes no draw, so the sequence does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widening before subtracting avoids int overflow on wide ranges. With a span of 6, a draw of
  // 0x80000000 maps to offset 3.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the draw unbiased enough for a game and identical everywhere.
  const std::uint64_t r = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  return minInclusive + static_cast<int>(r);
}

// A float holds 24 bits exactly, so the largest result is 16777215/16777216, just below 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float minInclusive, float maxInclusive) {
  // Dividing by 2^24 - 1 instead lets the top draw reach t = 1, and so the upper bound.
  const float t = static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace tb
