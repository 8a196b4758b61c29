// Autopilot: plays the game the way a player does — joystick, look drags, taps on the world and
// on-screen buttons and keypads, all through the input system's scripted source. It reads the
// managers' state to decide (as a player reads the screen) but never calls them to act.
//
//   auto* pilot = world.AddSystem<Autopilot>(AutopilotSettings{.days = 3});  // before the input system
//   ... run frames until world.quitRequested() ...
//   return pilot->ExitCode();
//
// Each frame it picks the most pressing player task when the last one is over: press whatever
// dialog is up (tutorial panels, the house ad, the day summary and its cards), look and walk for
// the tutorial, open the store with the sign, serve the customer at the head of a counter's queue
// (scan every unit, take the payment, count out the change from the drawer or type the amount on
// the card terminal), hire staff on the computer's services page when the cash allows (StaffPlan.h;
// a counter with a cashier is left to it, a box a restocker has reserved is left to the
// restocker), and go on from the day summary. It prints one report line per day; after
// the requested days it asks the world to quit with exit code 0. When nothing in the game changes
// for a full game hour it stops with the reason on the error stream and exit code 3.
//
// It takes the game as it finds it (a resumed save, or what a failed task left): whatever is open
// is closed first, a box in the hands is stocked or set down. A target a task fails at (a box, a
// slot, a price, the bin, a counter) is given up for the day so that the next choice is another.
// The tasks live in tasks/ (one file each), the order plan in OrderPlan.h.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "automation/DayReport.h"
#include "automation/Steering.h"
#include "core/SaveData.h"
#include "platform/core/Event.h"
#include "platform/core/World.h"

namespace tb {

class Checkout;
class DisplaySlot;
class InputSystem;
class UISystem;

namespace pilot {
struct Task;
}

struct AutopilotSettings {
  int days = 1;                     // days to play, then quit (0: play on until the window closes)
  std::ostream* out = nullptr;      // day reports (standard output when null)
  std::ostream* err = nullptr;      // the reason for stopping early (standard error when null)
  double stallGameMinutes = 60.0;   // a game hour without change stops the run
  double minStallSeconds = 60.0;    // ... but never less than this much game time
  bool speedUp = true;              // press "Speed Up" while waiting for customers
  bool verbose = false;             // name each task as it starts (on the error stream)
};

class Autopilot : public WorldSystem {
 public:
  static constexpr int EXIT_STALLED = 3;
  static constexpr int EXIT_NO_GAME = 4;

  explicit Autopilot(AutopilotSettings settings = {});
  ~Autopilot() override;

  void FrameBegin(World& world) override;

  bool Finished() const { return finished_; }
  // 0 while running and after the requested days; EXIT_STALLED or EXIT_NO_GAME otherwise.
  int ExitCode() const { return exitCode_; }
  const std::string& StopReason() const { return stopReason_; }
  const std::vector<DayReport>& Reports() const { return reports_; }
  // The task under way ("idle" between tasks), for tests and the tour.
  const std::string& CurrentTask() const { return taskName_; }

 private:
  void Hook(World& world);
  void OnDayEnded(const DayRecord& day);
  std::unique_ptr<pilot::Task> Decide(World& world);
  ProgressSignature Signature(World& world) const;
  void Stop(World& world, int code, std::string reason);

  AutopilotSettings settings_;
  std::unique_ptr<pilot::Task> task_;
  std::string taskName_ = "idle";
  StallDetector stall_;
  std::vector<DayReport> reports_;
  std::vector<Subscription> subscriptions_;
  bool hooked_ = false;
  bool finished_ = false;
  bool quitAfterSummary_ = false;
  double quitDeadline_ = 0.0;
  int exitCode_ = 0;
  std::string stopReason_;
  int framesWithoutGame_ = 0;
  // What failed once is not tried again the same day (a box that cannot be reached, a slot that
  // cannot be aimed at or filled, a price, a bin that will not take the empty boxes); a counter
  // that cannot be reached is left alone for a while.
  std::set<const void*> failedBoxes_;
  std::set<const DisplaySlot*> failedSlots_;
  std::set<int> failedPrices_;
  std::map<const Checkout*, double> counterRetry_;  // game time before which a counter is not tried
  bool binRefused_ = false;
  bool hireRefused_ = false;   // a hire failed today: no other is tried before tomorrow
  double nextHireTime_ = 0.0;  // game time before which no hire is tried (a hire just made)
  int lastDay_ = -1;
  double nextOrderTime_ = 0.0;
  double nextRestTime_ = 0.0;  // game time before which the planner does not order again
};

}  // namespace tb
