// CartTabUI: the cart pop-over over the store tab: one row per cart line with "-" and "+" (one
// unit each), the total, and "Buy", "Voucher", "Clear" and "Close". Buying or the voucher with too
// little cash switches the portal to its bank tab. The pop-over fades in and out over 0.2 s and
// closes after a successful purchase. While the cart is empty, Buy and Voucher look greyed (a tap
// still gets the cart's "Cart empty!").
//
// Buttons: "Buy##cart", "Voucher##cart", "Clear##cart", "Close##cart"; per row "-##cart:<key>"
// and "+##cart:<key>" with <key> "product:<ID>", "furniture:<ID>" or "box:<size>".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "platform/core/Event.h"
#include "platform/ui/RecyclingScrollList.h"
#include "platform/ui/Screen.h"

namespace tb {

class OrderPortalUI;

// One row of the cart pop-over.
class CartItemSingleUI {
 public:
  // Shows the line; the row keeps a one-unit copy of it for its two buttons.
  void SetInfo(const std::string& name, int count, float cost, const CartProductQuantity& line);
  // "-": one unit less (the line goes at 0). "+": one unit more, silently.
  void Decrease();
  void Increase();
  void Draw(ui::Ui& ui);

  const std::string& ProductNameText() const { return productNameText; }
  const std::string& ProductCountText() const { return productCountText; }
  const std::string& TotalCostText() const { return totalCostText; }
  const CartProductQuantity& Line() const { return line; }
  // "product:5", "furniture:3", "box:1".
  std::string Key() const;

 private:
  std::string productNameText, productCountText, totalCostText;
  CartProductQuantity line;
};

class CartTabUI : public SingletonComponent<CartTabUI, Screen> {
 public:
  static constexpr float FADE_TIME = 0.2f;
  static constexpr const char* BUY_LABEL = "Buy##cart";
  static constexpr const char* VOUCHER_LABEL = "Voucher##cart";
  static constexpr const char* CLEAR_LABEL = "Clear##cart";
  static constexpr const char* CLOSE_LABEL = "Close##cart";

  CartTabUI();
  ~CartTabUI() override;

  // The portal it belongs to; OrderPortalUI::Instance when left unset.
  OrderPortalUI* orderPortalUI = nullptr;

  void OpenCartTab();
  void CloseCartTab();
  bool IsOpen() const { return IsShown(); }

  // The buttons.
  void Buy();
  void ApplyVoucher();
  void Clear();

  const std::vector<CartItemSingleUI>& Rows() const { return rows; }
  const std::string& TotalCostText() const { return totalCostText; }

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  struct RowSource;
  OrderPortalUI* Portal() const;
  void RebuildRows();
  void ClearRows();

  std::vector<CartItemSingleUI> rows;
  std::string totalCostText = "$0.00";
  ui::RecyclingScrollList list_;
  std::unique_ptr<RowSource> source_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
