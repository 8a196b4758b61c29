// The checkout counter: a long counter with the belt, the scanner, the till with its screen, the
// cash drawer, the card terminal and the bagging end.
//
// The counter's pivot is on the floor at its centre. Its length runs along z: the belt (where a
// customer's units are laid out) towards -z, the bagging end towards +z. Customers stand along the
// -x side, the cashier on the +x side. The till's screen faces the cashier and carries the till's
// texts as world texts: the waiting sign, the running total, the cash panel (received, total,
// change, given) and the card panel (total).
//
// The counter surface is scaled by 0.5 and turned to face the bagging end, so the grid positions of
// `grid` lie on the belt and the scan slide (1.9 surface units towards the surface's -z) carries a
// unit 0.95 m along the counter to the bagging end. `grid.scaleMultiplier` (2) gives the units back
// their own size on the scaled surface.
#pragma once

#include <vector>

#include "core/Definitions.h"
#include "platform/core/Math.h"

namespace tb {

class GameObject;
class ModelLibrary;
class TextMesh;
class Transform;

struct TillParts {
  GameObject* screen = nullptr;        // the till's display
  GameObject* waitingSign = nullptr;   // shown while no sale is under way
  TextMesh* totalAmountText = nullptr;
  GameObject* cashPanel = nullptr;
  TextMesh* cashReceivedAmountText = nullptr;
  TextMesh* cashTotalAmountText = nullptr;
  TextMesh* cashChangeAmountText = nullptr;
  TextMesh* cashGiveAmountText = nullptr;
  GameObject* cardPanel = nullptr;
  TextMesh* cardTotalAmountText = nullptr;
};

struct CounterAnchors {
  Transform* surface = nullptr;       // "ProductPlacement": parent of the laid-out units
  GridLayout grid;                    // positions on the surface
  Transform* cashDrawer = nullptr;    // "CashDrawer": where change comes from
  Transform* changePoint = nullptr;   // "ChangePoint": where change is stacked for the customer
  Transform* cashierSpot = nullptr;   // "CashierSpot": floor point, facing the counter
  Transform* customerSpot = nullptr;  // "CustomerSpot": the head of the queue, facing the counter
  Transform* counterView = nullptr;   // "CounterView": the serving camera's pose
  Transform* scanner = nullptr;       // "Scanner"
  Transform* cardTerminal = nullptr;  // "CardTerminal"
  Transform* bagPoint = nullptr;      // "BagPoint": where a customer's purchases come from (their bag)
  TillParts till;
  std::vector<Bounds> colliders;      // solid parts, local
  Bounds bounds;
};

CounterAnchors BuildCheckoutCounter(GameObject& root, ModelLibrary& library);

// Scale of the counter surface (see above).
inline constexpr float kCounterSurfaceScale = 0.5f;

}  // namespace tb
