// The autopilot's order plan: what to buy on the computer, from what the shelves show and hold,
// the boxes already in the store and the cash left after the day's rent.
#pragma once

#include <vector>

namespace tb {

struct ProductSO;

namespace pilot {

struct OrderLine {
  int productID;
  int boxes;
};

// Cash the autopilot keeps aside for the day's rent (and a little over): what it does not spend on
// stock or staff.
float RentReserve();

// What one box of the product costs in the store's cart.
float BoxCost(const ProductSO& p);

// What to order: a box for every slot with room for a box of its product, and a product for every
// empty slot (one the store does not show yet, of the slot's display kind), as far as the cash
// allows after keeping the day's rent aside. At most `maxBoxes` boxes, one carry trip each.
std::vector<OrderLine> PlanOrder(int maxBoxes);

// One box of the cheapest product on sale to the store, when the cash covers it.
std::vector<OrderLine> CheapestBox();

}  // namespace pilot
}  // namespace tb
