#pragma once

#include <memory>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

namespace pilot {

// Sets a product's price on the price screen: aims at a slot holding it, opens the screen, types a
// price inside the good band on the keypad and confirms.
struct PriceTask : Task {
  PriceTask(DisplaySlot* s, float p) : Task("set a price"), slot(s), price(p) {}
  DisplaySlot* slot;
  float price;
  std::unique_ptr<Steering> steer;
  enum { ToSlot, Aim, Open, Keypad, Type, Confirm, Wait, Nudge } phase = ToSlot;
  double confirmAt = 0.0;

  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
