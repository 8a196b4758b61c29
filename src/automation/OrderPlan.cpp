/*
 * Builds a shopping list greedily from shelf room, boxes in the store and cash. PlanOrder adds up
 * the free room per product, takes off what the boxes already hold, then spends on refills before
 * new products. Both passes buy through one helper, which keeps the budget and the box limit.
 * CheapestBox instead weighs a single box against the whole cash, with no reserve held back.
 */
#include "automation/OrderPlan.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/Definitions.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "ordering/ComputerStoreController.h"
#include "progression/LicenseController.h"
#include "progression/SectionController.h"
#include "stock/Box.h"
#include "stock/BoxManager.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"

namespace tb::pilot {

float RentReserve() {
  const float rent = SectionController::Instance ? SectionController::Instance->GetCurrentRent() : 0.f;
  // A rent of 20 keeps 35 aside; with no rent the 5 remains.
  return rent * 1.5f + 5.f;
}

float BoxCost(const ProductSO& p) { return ComputerStoreController::LineCost({p.ID, 1, CartProduct::PRODUCT}); }

std::vector<OrderLine> PlanOrder(int maxBoxes) {
  std::vector<OrderLine> wants;
  DisplayManager* dm = DisplayManager::Instance;
  IDManager* ids = IDManager::Instance;
  LicenseController* licences = LicenseController::Instance;
  MoneyController* money = MoneyController::Instance;
  if (!dm || !ids || !licences || !money) return wants;
  // Negative when the cash is below the reserve; add then refuses every box.
  float budget = money->Money() - RentReserve();
  int boxes = 0;
  auto add = [&](const ProductSO& p) {
    const float cost = BoxCost(p);
    if (boxes >= maxBoxes || cost <= 0.f || cost > budget) return false;
    budget -= cost;
    ++boxes;
    for (auto& w : wants)
      if (w.productID == p.ID) return ++w.boxes, true;
    wants.push_back({p.ID, 1});
    return true;
  };
  // Units on display and room left, per product.
  std::map<int, int> room;
  std::set<int> shown;
  std::vector<DisplaySlot*> empty;
  for (DisplaySlot* slot : dm->DisplaySlotList()) {
    // A slot marked for stocking counts neither as room nor as empty, so nothing is ordered for
    // it.
    if (!slot || slot->MarkedForStocking()) continue;
    const ProductSO* p = slot->GetProduct();
    // A slot that still names a product but holds no units is treated as empty, and does not mark
    // that product as shown.
    if (!p || slot->IsEmpty()) {
      empty.push_back(slot);
      continue;
    }
    shown.insert(p->ID);
    room[p->ID] += std::max(0, p->gridLayoutInDisplay.productCount - slot->GetProductCount());
  }
  // Boxes already in the store (or in the hands) will fill some of that room.
  if (BoxManager::Instance)
    for (Box* b : BoxManager::Instance->GetBoxList())
      if (b && !b->IsEmpty() && b->GetProduct()) {
        shown.insert(b->GetProduct()->ID);
        // May go below zero, or create an entry for a product on no shelf; either way no refill
        // follows.
        room[b->GetProduct()->ID] -= b->GetProductCount();
      }
  // Refills first: the products that already sell.
  for (auto& [id, free] : room) {
    const ProductSO* p = ids->GetProductFromID(id);
    // Whole boxes only: room for 25 with 10 to a box orders two and leaves 5. A box count of zero
    // would never use up the room.
    if (!p || p->gridLayoutInBox.productCount <= 0) continue;
    while (free >= p->gridLayoutInBox.productCount && add(*p)) free -= p->gridLayoutInBox.productCount;
  }
  // Then something new for each empty slot, cheapest boxes first.
  std::vector<const ProductSO*> fresh;
  for (int id : licences->UnlockedProductsList())
    if (const ProductSO* p = ids->GetProductFromID(id); p && !shown.count(id)) fresh.push_back(p);
  // Stable, so products of equal cost keep their order in the unlocked list.
  std::stable_sort(fresh.begin(), fresh.end(), [](const ProductSO* a, const ProductSO* b) { return BoxCost(*a) < BoxCost(*b); });
  for (DisplaySlot* slot : empty) {
    const FurnitureType kind = slot->GetFurnitureType();
    for (auto it = fresh.begin(); it != fresh.end(); ++it)
      if ((*it)->furnitureType == kind) {
        // A bought product leaves the list so the next empty slot gets a different one.
        if (add(**it)) fresh.erase(it);
        break;
      }
  }
  return wants;
}

std::vector<OrderLine> CheapestBox() {
  if (!IDManager::Instance || !LicenseController::Instance || !MoneyController::Instance) return {};
  const ProductSO* cheapest = nullptr;
  float best = 1e9f;
  for (int id : LicenseController::Instance->UnlockedProductsList())
    if (const ProductSO* p = IDManager::Instance->GetProductFromID(id)) {
      const float cost = BoxCost(*p);
      if (cost < best) best = cost, cheapest = p;
    }
  if (!cheapest || best > MoneyController::Instance->Money()) return {};
  return {{cheapest->ID, 1}};
}

}  // namespace tb::pilot
