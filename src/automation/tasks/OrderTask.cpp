/*
 * Fills the computer's cart with the wanted boxes and buys it, one phase at a time. Find does most
 * of the work: it takes the wants in order, presses a row's add button until the cart holds enough
 * boxes, and drags the list when that button cannot be pressed. Phases check what is on screen and
 * step back when it has changed, from Find to Portal or from Portal to Open. After a press or
 * drag, waitUntil gives the screen time to react before the next look.
 */
#include "automation/tasks/OrderTask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Definitions.h"
#include "portal/CartTabUI.h"
#include "portal/ComputerInteractionUI.h"
#include "ordering/ComputerStoreController.h"
#include "portal/OrderPortalUI.h"
#include "portal/StoreTabUI.h"
#include "platform/input/InputSystem.h"
#include "player/ComputerInteraction.h"
#include "player/InteractionController.h"
#include "progression/LicenseController.h"
#include "shell/OverlayUI.h"

namespace tb::pilot {

bool OrderTask::InComputer() { return ComputerInteraction::Instance && ComputerInteraction::Instance->GetComputer(); }

std::string OrderTask::AddLabel(int id) { return "Add##product:" + std::to_string(id); }

void OrderTask::Enter(World& w, int p) {
  phase = decltype(phase)(p);
  phaseStarted = w.time().time;
}

// Adds up the matching lines and skips cart entries of another type that share the id. Without a
// store the answer is 0.
int OrderTask::CartBoxes(int id) const {
  int n = 0;
  if (ComputerStoreController* store = ComputerStoreController::Instance)
    for (const CartProductQuantity& line : store->GetCartItemsList())
      if (line.productID == id && line.productType == CartProduct::PRODUCT) n += line.quantity;
  return n;
}

// The band starts inside out (top 1e9, bottom -1e9), so the first row found sets both edges; with
// no rows it stays that way, and callers must look at ids first. The id is the number after the
// prefix: "+##product:12" gives 12.
OrderTask::Rows OrderTask::VisibleRows(World& w, int wantedID) const {
  Rows rows;
  UISystem* ui = Ui(w);
  if (!ui) return rows;
  static const std::string kPrefix = "+##product:";
  for (const ButtonInfo& b : ui->Buttons()) {
    if (b.id.rfind(kPrefix, 0) != 0 || b.visible.Empty()) continue;
    const int id = std::atoi(b.id.c_str() + kPrefix.size());
    rows.ids.push_back(id);
    rows.top = std::min(rows.top, b.visible.min.y);
    rows.bottom = std::max(rows.bottom, b.visible.max.y);
    rows.x = b.visible.Center().x;
    if (id == wantedID) rows.wanted = b.visible;
  }
  return rows;
}

TaskStatus OrderTask::Step(World& w) {
  InputSystem* in = In(w);
  if (!in) return TaskStatus::Failed;
  if (frame == 0) phaseStarted = w.time().time;
  if (w.time().time - phaseStarted > 30.0) {
    static const char* const kPhases[] = {"open the computer", "wait for the portal", "find a row", "open the cart", "buy", "leave"};
    error = std::string("ordering: \"") + kPhases[int(phase)] + "\" took too long";
    if (std::getenv("TB_AUTOPILOT_DEBUG")) {
      if (InteractionController::Instance && InteractionController::Instance->InInteraction()) error += " [in an interaction]";
      error += " [";
      if (UISystem* ui = Ui(w))
        for (const std::string& l : ui->VisibleButtonLabels()) error += l + " ";
      error += "]";
    }
    // Leave the computer so the next task starts from the store.
    if (InComputer()) Press(w, ComputerInteractionUI::LEAVE_LABEL);
    return TaskStatus::Failed;
  }
  if (!in->Scripted().FingersIdle() || w.time().time < waitUntil) return TaskStatus::Running;
  switch (phase) {
    case Open:
      if (InComputer()) {
        Enter(w, Portal);
        return TaskStatus::Running;
      }
      Press(w, OverlayUI::COMPUTER_LABEL);
      waitUntil = w.time().time + 0.5;
      return TaskStatus::Running;
    case Portal: {
      if (!InComputer()) {
        Enter(w, Open);
        return TaskStatus::Running;
      }
      // Only the presence of rows matters here, so -1 stands in for a wanted id.
      if (!VisibleRows(w, -1).ids.empty()) {
        Enter(w, Find);
        return TaskStatus::Running;
      }
      // Another tab or page is up: the store tab (whose page buttons then show), its product page.
      if (!Press(w, StoreTabUI::PRODUCTS_LABEL)) Press(w, OrderPortalUI::STORE_LABEL);
      waitUntil = w.time().time + 0.4;
      return TaskStatus::Running;
    }
    case Find: {
      if (current >= wants.size()) {
        // With nothing in the cart, as when the wanted rows were all skipped, there is nothing to
        // buy and the task leaves without an error.
        Enter(w, ComputerStoreController::Instance && ComputerStoreController::Instance->GetTotalCountOfItemsInCart() > 0 ? Cart : Leave);
        return TaskStatus::Running;
      }
      const Want& want = wants[current];
      // The cart itself is counted, not the presses: a tap that did not take is simply repeated,
      // and boxes already in the cart count towards the order.
      if (CartBoxes(want.productID) >= want.boxes) {
        ++current;
        drags = 0;
        // Restarts the 30 second limit once a product is complete, so a long order is not timed as
        // a single search.
        phaseStarted = w.time().time;
        return TaskStatus::Running;
      }
      const std::string label = AddLabel(want.productID);
      if (Press(w, label.c_str())) {
        waitUntil = w.time().time + 0.15;
        return TaskStatus::Running;
      }
      // Not on screen: drag the list towards the row (the rows follow the catalogue's order).
      const Rows rows = VisibleRows(w, want.productID);
      if (rows.ids.empty()) {
        Enter(w, Portal);
        return TaskStatus::Running;
      }
      if (++drags > 24 || (LicenseController::Instance && !LicenseController::Instance->IsProductUnlocked(want.productID))) {
        ++current;  // a locked row shows no add button; or the row cannot be found
        drags = 0;
        return TaskStatus::Running;
      }
      const float middle = (rows.top + rows.bottom) * 0.5f;
      float dy;
      if (rows.wanted) {
        dy = middle - rows.wanted->Center().y;  // half in view: bring it to the middle
      } else {
        // An id below the lowest one in view lies further up, so the finger drags down to bring it
        // in; otherwise it drags up. With the band from 200 to 600 and ids from 7, looking for 3
        // gives +240 and looking for 30 gives -240. The overlap of 0.4 of the band keeps rows from
        // being jumped over.
        const int lowest = *std::min_element(rows.ids.begin(), rows.ids.end());
        dy = (want.productID < lowest ? 1.f : -1.f) * (rows.bottom - rows.top) * 0.6f;
      }
      dy = std::clamp(dy, -300.f, 300.f);
      // A row already at the middle whose add button still cannot be pressed would give almost no
      // movement, and the same view would come back each time.
      if (std::fabs(dy) < 4.f) dy = -40.f;
      // Start the drag on the row's left part, clear of its buttons.
      const Vec2 from(rows.x - 420.f, dy > 0.f ? rows.top + 30.f : rows.bottom - 30.f);
      in->Scripted().Drag(Vec2(std::max(from.x, 40.f), from.y), Vec2(0.f, dy), 16);
      waitUntil = w.time().time + 1.2;  // let the list glide to rest
      return TaskStatus::Running;
    }
    case Cart:
      if (ButtonVisible(w, CartTabUI::BUY_LABEL)) {
        Enter(w, Buy);
        return TaskStatus::Running;
      }
      Press(w, StoreTabUI::CART_LABEL);
      waitUntil = w.time().time + 0.5;
      return TaskStatus::Running;
    case Buy:
      if (!InComputer()) return TaskStatus::Done;  // paid: the computer closes itself
      // Still in the computer a second after the tap on the buy button, so the purchase did not go
      // through.
      if (bought) {
        // Refused (not enough cash): close the cart and leave.
        Press(w, CartTabUI::CLOSE_LABEL);
        Enter(w, Leave);
        error = "the purchase was refused";
        return TaskStatus::Running;
      }
      if (Press(w, CartTabUI::BUY_LABEL)) bought = true;
      waitUntil = w.time().time + 1.0;
      return TaskStatus::Running;
    case Leave:
      if (!InComputer()) return error.empty() ? TaskStatus::Done : TaskStatus::Failed;
      // An open cart is closed first; a later Step then finds its close button gone and presses
      // the leave button.
      if (ButtonVisible(w, CartTabUI::CLOSE_LABEL)) Press(w, CartTabUI::CLOSE_LABEL);
      else Press(w, ComputerInteractionUI::LEAVE_LABEL);
      waitUntil = w.time().time + 0.5;
      return TaskStatus::Running;
  }
  return TaskStatus::Running;
}

}  // namespace tb::pilot
