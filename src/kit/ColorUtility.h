// ColorUtility: the two colours of the computer's tab buttons and the blends between them.
#pragma once

#include "platform/core/Math.h"

namespace tb {

struct ColorUtility {
  // 8 bits per channel: (22, 135, 250, 255) and (27, 42, 63, 255).
  static const Color UnhighlightedColor;
  static const Color HighlightedColor;

  // Unhighlighted at t = 0 to highlighted at t = 1 (t clamped to 0..1).
  static Color ToHighlighted(float t);
  // Highlighted at t = 0 back to unhighlighted at t = 1.
  static Color FromHighlighted(float t);
};

}  // namespace tb
