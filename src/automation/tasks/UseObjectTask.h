#pragma once

#include <functional>
#include <memory>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

class IInteractable;

namespace pilot {

// Walks up to an object, turns the view onto it and taps it on the screen's centre.
struct UseObjectTask : Task {
  UseObjectTask(std::string n, std::function<Vec3()> where, std::function<bool()> used, float reach = 1.3f)
      : Task(std::move(n)), where(std::move(where)), used(std::move(used)), reach(reach) {}
  std::function<Vec3()> where;
  std::function<bool()> used;  // the tap had its effect
  float reach;
  IInteractable* want = nullptr;  // when set: tap only once the view's target is this
  std::function<Vec3()> stand;    // when set: where to stand (else within `reach` of the object)
  std::unique_ptr<Steering> steer;
  enum { Walk, Aim, Tap, Check } phase = Walk;
  int taps = 0;
  double aimStarted = 0.0;

  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
