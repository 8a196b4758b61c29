#pragma once

#include <memory>
#include <set>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

class Box;
class DisplaySlot;

namespace pilot {

// Picks up a box, opens it, fills slots of its product (or empty slots of its display kind) by
// holding the place button, and throws the empty box into the bin.
// A slot that cannot be reached, aimed at or filled is given up (added to `avoid`, which the
// autopilot keeps for the rest of the day) and another one is chosen; with no slot left the box is
// set down. An empty box the bin will not take is set down too. A box a restocker reserves or
// lifts before the autopilot has it is left to the restocker (the task ends, `taken`).
struct StockTask : Task {
  using Slots = std::set<const DisplaySlot*>;
  StockTask(Box* b, Slots& avoid, bool dropEmpty = false) : Task("stock a box"), box(b), avoid(avoid), dropEmpty(dropEmpty) {}
  Box* box;
  Slots& avoid;     // slots given up today
  bool dropEmpty;   // set an empty box down instead of carrying it to the bin
  DisplaySlot* slot = nullptr;
  std::unique_ptr<Task> sub;
  std::unique_ptr<Steering> steer;
  enum { PickUp, Open, ChooseSlot, ToSlot, AimSlot, Place, ToBin, AimBin, Throw } phase = PickUp;
  double phaseStarted = 0.0;
  int slotsTried = 0;
  bool thrown = false;
  int throws = 0;
  int drops = 0;
  bool binRefused = false;  // the bin could not be reached or would not take the box
  int unitsLeft = -1;       // in the box when a unit last went in
  int pickTries = 0;        // pick-ups failed so far (each next one from another side of the box)
  bool closer = false;      // the slot is being tried again from right in front of the display
  bool taken = false;       // a restocker took the box before the autopilot could

  void Enter(World& w, int p);
  bool Holding() const;

  // A slot for the box's product that is not full and not given up, else an empty slot of its
  // display kind; null when there is none.
  static DisplaySlot* SlotFor(const Box& b, const Slots* avoid = nullptr);
  // Gives the current slot up and goes back to choosing one.
  void GiveUpSlot(World& w, const char* why);
  // Sets the held box down where the player stands; true once it is out of the hands.
  bool SetDown(World& w);

  // Steers to `where` within `reach`; true once there.
  bool WalkTo(World& w, const Vec3& where, float reach);

  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
