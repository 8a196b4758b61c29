#pragma once

#include <memory>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

class Box;

namespace pilot {

// Picks up a box, opens it, fills slots of its product (or empty slots of its display kind) by
// holding the place button, and throws the empty box into the bin.
struct StockTask : Task {
  explicit StockTask(Box* b) : Task("stock a box"), box(b) {}
  Box* box;
  DisplaySlot* slot = nullptr;
  std::unique_ptr<Task> sub;
  std::unique_ptr<Steering> steer;
  enum { PickUp, Open, ChooseSlot, ToSlot, AimSlot, Place, ToBin, AimBin, Throw } phase = PickUp;
  double phaseStarted = 0.0;
  int slotsTried = 0;
  bool thrown = false;
  int throws = 0;
  int drops = 0;

  void Enter(World& w, int p);
  bool Holding() const;

  static DisplaySlot* SlotFor(const Box& b);

  // Steers to `where` within `reach`; true once there.
  bool WalkTo(World& w, const Vec3& where, float reach);

  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
