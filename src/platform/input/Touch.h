// A finger on the screen (or the mouse's left button as finger 0), as the game sees it this frame.
// Positions are window pixels with the origin at the top left and y pointing down.
#pragma once

#include "platform/core/Math.h"

namespace tb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.f};
  Vec2 deltaPosition{0.f};  // movement since the previous frame
  Vec2 startPosition{0.f};  // where the finger went down
  double startTime = 0.0;   // real time (seconds) when the finger went down
  bool overUI = false;      // began on a widget: the world never sees it
  double startGameTime = 0.0;  // game time (scaled seconds) when the finger went down
};

inline bool IsTouchFinished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace tb
