#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/OrderPlan.h"
#include "automation/tasks/Task.h"
#include "platform/ui/UISystem.h"

namespace tb {

namespace pilot {

// Orders boxes on the computer: opens it from the HUD, finds each product's row on the store tab
// (dragging the list when the row is out of view), adds the boxes, and buys the cart.
struct OrderTask : Task {
  using Want = OrderLine;
  explicit OrderTask(std::vector<Want> w) : Task("order stock"), wants(std::move(w)) {}
  std::vector<Want> wants;
  std::size_t current = 0;
  int drags = 0;          // list drags while looking for the current row
  enum { Open, Portal, Find, Cart, Buy, Leave } phase = Open;
  double phaseStarted = 0.0;
  double waitUntil = 0.0;
  bool bought = false;

  static bool InComputer();
  static std::string AddLabel(int id);
  void Enter(World& w, int p);
  int CartBoxes(int id) const;
  // The product rows on screen now (by their steppers, which locked rows show too): their ids, the
  // list's visible band and where the wanted row is, if it is on screen.
  struct Rows {
    std::vector<int> ids;
    float top = 1e9f, bottom = -1e9f, x = 0.f;
    std::optional<ui::Rect> wanted;
  };
  Rows VisibleRows(World& w, int wantedID) const;

  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
