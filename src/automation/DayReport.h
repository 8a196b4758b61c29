// The autopilot's bookkeeping: one report line per finished day (the day history's record), and the watch that notices when
// nothing in the game has changed for a full game hour.
#pragma once

#include <cstdint>
#include <string>

namespace tb {

struct DayReport {
  int day = 0;           // the finished day (its summary closed), numbered as the summary numbers it
  float revenue = 0.f;   // the day's takings
  float spending = 0.f;  // the day's purchases
  int customers = 0;     // customers served
  int level = 0;         // store level at the day's end
  float cash = 0.f;      // cash at the day's end, before rent and tax
  int staff = 0;         // restockers and cashiers employed at the day's end
};

// "Day 1: revenue $42.50, spending $30.00, customers 6, level 2, cash $112.50, staff 1"
std::string FormatDayReport(const DayReport& report);

// What the autopilot counts as the game moving on: a change in any of these.
struct ProgressSignature {
  std::int64_t cashCents = 0;
  int energy = 0;
  int day = 0;
  int minute = 0;  // the clock (it only runs while the store is open)
  int tutorialStep = 0;
  int customersServed = 0;
  int experience = 0;
  int boxes = 0;
  int unitsOnDisplay = 0;
  int screen = 0;  // a hash of the open screens
  bool storeOpen = false;
  int givenUp = 0;  // targets the autopilot has given up today
  bool operator==(const ProgressSignature&) const = default;
};

// Stops the autopilot when the signature has not changed for `limitSeconds` of game time.
class StallDetector {
 public:
  explicit StallDetector(double limitSeconds = 60.0) : limit_(limitSeconds) {}
  // Feeds this frame's signature at game time `now`; true once the game has stalled.
  bool Observe(const ProgressSignature& signature, double now);
  bool Stalled() const { return stalled_; }
  double SecondsSinceChange(double now) const { return started_ ? now - lastChange_ : 0.0; }
  void Reset() { started_ = false; stalled_ = false; }

 private:
  double limit_;
  ProgressSignature last_;
  double lastChange_ = 0.0;
  bool started_ = false;
  bool stalled_ = false;
};

}  // namespace tb
