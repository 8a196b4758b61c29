// Frame timing, owned by the World and read by every component.
#pragma once
#include <cstdint>

namespace tb {

struct Time {
  float deltaTime = 0.f;          // scaled seconds of this frame (the fixed step inside FixedUpdate)
  float unscaledDeltaTime = 0.f;  // real seconds of this frame
  float timeScale = 1.f;          // game time runs this many times faster than real time
  double time = 0.0;              // scaled seconds since the world started
  double unscaledTime = 0.0;      // real seconds since the world started
  float fixedDeltaTime = 0.02f;   // the physics step: 50 Hz of scaled time
  double fixedTime = 0.0;         // scaled seconds of physics simulated
  int maxFixedStepsPerFrame = 8;  // a slow frame never runs more steps than this
  std::int64_t frameCount = 0;    // frames completed
  bool inFixedStep = false;       // true while FixedUpdate and the physics step run
};

}  // namespace tb
