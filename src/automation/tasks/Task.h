// What every autopilot task is and may use: a task is stepped once a frame until it is done or has
// failed (with a reason); the helpers read the screen and queue taps like a player's finger.
#pragma once

#include <memory>
#include <string>

#include "automation/Steering.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace tb {

class DisplaySlot;
class InputSystem;
class UISystem;

namespace pilot {

enum class TaskStatus { Running, Done, Failed };

struct Task {
  explicit Task(std::string n) : name(std::move(n)) {}
  virtual ~Task() = default;
  virtual TaskStatus Step(World& w) = 0;
  std::string name;
  std::string error;
  int frame = 0;
  double started = -1.0;
  double Elapsed(World& w) const { return w.time().time - started; }
};

InputSystem* In(World& w);
UISystem* Ui(World& w);

bool ButtonVisible(World& w, const char* label);
// Taps the on-screen button with this label; false when it is not on screen.
bool Press(World& w, const char* label);
bool FingersIdle(World& w);

int CurrentTutorialStep();
bool StoreOpen();

// A point on the front of a slot as seen from the player: aiming at the slot's middle from close
// by, the ray can enter the slot above through its front first.
Vec3 SlotFront(const DisplaySlot& slot, float lift = 0.f);

// Steers towards `goal` within `radius`, making the steering on the first call (later calls keep
// the first goal).
SteerStatus SteerTowards(std::unique_ptr<Steering>& steer, World& w, const Vec3& goal, float radius);

}  // namespace pilot
}  // namespace tb
