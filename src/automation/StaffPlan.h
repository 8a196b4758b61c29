// The autopilot's hiring rules: which service to buy on the computer's services page next, from
// the store level, the cash and the staff employed. A hire costs its price once (staff draw no
// wages), and the cash left after it must still cover the rent reserve and a day of stock.
//
//   1st restocker   from level 2
//   a cashier       from level 3 (one: a counter stays the player's, and only one is saved)
//   2nd restocker   from level 5
#pragma once

#include <optional>

#include "core/Enums.h"

namespace tb::pilot {

// What the autopilot reads before it hires.
struct StaffView {
  int level = 1;
  float cash = 0.f;
  float reserve = 0.f;        // cash kept for the rent (RentReserve)
  int restockers = 0;         // employed now
  int cashiers = 0;           // employed now
  bool restockerRoom = true;  // the store may employ another restocker
  bool counterFree = true;    // a counter has no cashier
  int restockerCost = 100;    // what each hire costs
  int cashierCost = 100;
  int levelRestocker = 2;     // the services rows' required levels
  int levelCashier = 3;
};

// Cash kept after a hire for the next orders, over the rent reserve.
inline constexpr float STOCK_MARGIN = 80.f;
// The store level from which a second restocker is worth its cost.
inline constexpr int SECOND_RESTOCKER_LEVEL = 5;

// The next hire, or none.
std::optional<ServiceType> NextHire(const StaffView& view);

// What the game shows now (levels of the rows, costs, cash, who is employed).
StaffView ReadStaff();

// Restockers and cashiers employed now.
int StaffEmployed();

}  // namespace tb::pilot
