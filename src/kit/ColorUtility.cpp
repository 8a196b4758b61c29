/*
 * Blends between two fixed colours, in either direction, with out-of-range positions held to the
 * ends.
 */
#include "kit/ColorUtility.h"

namespace tb {

const Color ColorUtility::UnhighlightedColor{22.f / 255.f, 135.f / 255.f, 250.f / 255.f, 1.f};
const Color ColorUtility::HighlightedColor{27.f / 255.f, 42.f / 255.f, 63.f / 255.f, 1.f};

namespace {
float Safe(float t) { return t == t ? Clamp01(t) : 0.f; }  // NaN counts as the start
}  // namespace

// At t = 0.5 red is (22 + 27) / 2 = 24.5 of 255.
Color ColorUtility::ToHighlighted(float t) { return glm::mix(UnhighlightedColor, HighlightedColor, Safe(t)); }

Color ColorUtility::FromHighlighted(float t) { return glm::mix(HighlightedColor, UnhighlightedColor, Safe(t)); }

}  // namespace tb
