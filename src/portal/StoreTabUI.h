// StoreTabUI: the portal's store tab: the products and furniture pages, the cart's count and
// total, and the buttons that open the cart pop-over ("Cart", "Buy") or clear the cart ("Clear").
// Page buttons: "Products", "Furniture".
#pragma once

#include <string>
#include <vector>

#include "portal/RecyclableFurnitureScroller.h"
#include "portal/RecyclableProductScroller.h"
#include "portal/TabUI.h"
#include "platform/core/Event.h"

namespace tb {

class CartTabUI;
namespace ui {
class Ui;
}

class StoreTabUI : public PortalTab {
 public:
  static constexpr const char* PRODUCTS_LABEL = "Products";
  static constexpr const char* FURNITURES_LABEL = "Furniture";
  static constexpr const char* CART_LABEL = "Cart";
  static constexpr const char* BUY_LABEL = "Buy";
  static constexpr const char* CLEAR_LABEL = "Clear";

  explicit StoreTabUI(Component* owner);

  SpecializedTabUI productsTabUI;
  SpecializedTabUI furnituresTabUI;
  RecyclableProductScroller productScroller;
  RecyclableFurnitureScroller furnitureScroller;
  // The cart pop-over; CartTabUI::Instance when left unset.
  CartTabUI* cartTabUI = nullptr;

  void OpenStoreTab() { Open(); }
  void CloseStoreTab() { Close(); }
  // Switches the page (only a click when it is the current one).
  void OpenTab(TabUI& tab);
  TabUI* CurrentTab() const { return currentTab; }

  const std::string& TotalCountText() const { return totalCountText; }
  const std::string& TotalCostText() const { return totalCostText; }

  // Subscriptions and the first page (after every object exists).
  void Start();
  // Steppers back to 1 (the computer was left).
  void ResetSteppers();
  void Draw(ui::Ui& ui);

 private:
  CartTabUI* Cart() const;
  void DrawPageButton(ui::Ui& ui, TabUI& tab, float x, float top);

  TabUI* currentTab = nullptr;
  std::string totalCountText = "0";
  std::string totalCostText = "$0";
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
