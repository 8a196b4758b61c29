// The saved game: six containers and the records inside them.
//
// Field names are the names under which the save file stores the values, so do not rename them.
// Enumerations are stored as integers, positions as [x, y, z] and rotations as [x, y, z, w].
// Loading fills an existing object: a stored field replaces the default, a field that is missing,
// of the wrong type or out of range keeps it, and unknown fields are ignored.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Enums.h"
#include "platform/core/Math.h"

namespace tb {

struct ProductSO;

// One box lying in the world.
struct BoxData {
  int productID = -1;  // -1 while the box is empty
  int productCount = 0;
  bool isOpen = false;
  BoxSize boxSize = BoxSize::_15x15x15;
  Vec3 pos{0.f};
  Quat rot{0.f, 0.f, 0.f, 0.f};

  // The held product's definition, or nullptr.
  const ProductSO* Product() const;
};

// The contents of one display slot: one cell per position of the product's display grid.
struct DisplayProductQuantity {
  int productID = -1;  // -1 while the slot is empty
  std::vector<int> displayProductArray;  // 1 where a product stands, 0 where the position is free

  // Number of occupied cells; 0 whenever the slot is empty.
  int Quantity() const;
  const ProductSO* Product() const;
};

// One display (shelf, fridge, freezer) with its slots' contents in slot order.
struct DisplayData {
  int furnitureID = -1;
  bool isThrown = false;
  Vec3 pos{0.f};
  Quat rot{0.f, 0.f, 0.f, 0.f};
  std::vector<DisplayProductQuantity> displayProductQuantityList;
};

// One furniture piece other than a display.
struct FurnitureData {
  int furnitureID = -1;
  bool isThrown = false;
  Vec3 pos{0.f};
  Quat rot{0.f, 0.f, 0.f, 0.f};
};

// One line of a cart, of a pending delivery or of a shopping list.
struct CartProductQuantity {
  int productID = -1;  // product id, furniture id, or the BoxSize value for BOX lines
  int quantity = 0;
  CartProduct productType = CartProduct::PRODUCT;

  CartProductQuantity() = default;
  CartProductQuantity(int productID, int quantity, CartProduct productType)
      : productID(productID), quantity(quantity), productType(productType) {}
  // Copies are plain copies of the three values.
};

// A selling price set by the player.
struct ProductPrice {
  int productID = -1;
  float price = 0.f;

  ProductPrice() = default;
  ProductPrice(int productID, float price) : productID(productID), price(price) {}
};

// One product's sales in one day.
struct ProductSales {
  int productID = -1;
  int units = 0;
  float revenue = 0.f;
};

// One finished day, as the day summary closed it. Spending is the day's purchases (what the
// summary calls the day's spending: orders, staff and services, and the rest such as licences and
// sections); the rent and tax charged by the summary are kept apart. `cash` is the cash when the
// summary was continued, before the charges; `closingCash` the cash after them.
struct DayRecord {
  int day = 0;  // numbered as the summary numbers it (Day 00 first)
  float revenue = 0.f;
  float spending = 0.f;
  float orders = 0.f;
  float staffAndServices = 0.f;
  float otherSpending = 0.f;
  float rentAndTax = 0.f;
  int customers = 0;  // served
  int leftTooExpensive = 0;  // customers who left without buying, by reason
  int leftOutOfStock = 0;
  int leftQueueFull = 0;
  int leftOther = 0;
  int storeLevel = 1;
  float cash = 0.f;
  float closingCash = 0.f;
  std::vector<ProductSales> products;  // by product id

  float Profit() const { return revenue - spending - rentAndTax; }
  int CustomersLost() const { return leftTooExpensive + leftOutOfStock + leftQueueFull + leftOther; }
};

struct ProgressionContainer {
  bool IsNew = true;
  bool IsDaySummaryOpened = false;
  bool HasCashier = false;
  int RestockerCount = 0;
  std::vector<int> UnlockedLicenseList;
  std::vector<int> UnlockedSectionList;
  float Money = 40.f;
  int Energy = 50;
  int DeliveryCount = 0;
  std::vector<CartProductQuantity> DeliveryOrders;
  std::vector<BoxData> BoxDataList;
  std::vector<FurnitureData> FurnitureDataList;
  std::vector<DisplayData> DisplayDataList;
  int CurrentDay = 0;
  int StoreLevel = 1;
  int StoreExperience = 0;
  std::vector<DayRecord> DayHistory;  // the last finished days, oldest first (at most 365)
  // The player's sales at the till made while its hints showed; -1 until known (a save from
  // before the hints: the tutorial decides at start). Stored only once known.
  int GuidedSales = -1;
};

struct TutorialContainer {
  int Step = 0;  // 0..12 while the tutorial runs, 13 when finished
  int Checkouts = 0;
};

struct ObjectiveContainer {
  int Step = 0;  // 0 before objectives begin, else the 1-based objective in progress
  int Checkouts = 0;
  int ProductOrdered = 0;
  int FurnitureOrdered = 0;
};

struct PriceContainer {
  std::vector<ProductPrice> PlayerProductPriceList;
};

struct SettingsContainer {
  bool Music = true;
  bool Sound = true;
  float Sensitivity = 0.25f;
  int GraphicQuality = 2;
  int TargetFrameRate = 60;
  int ScreenResolution = 2;
  bool ColorBlindPriceBand = false;  // the price band in blue and orange (missing in older saves: off)
  float UiScale = 1.f;  // the size of every screen, 0.8 to 1.5 (a save without it: 1)
};

struct PermissionsContainer {
  bool AllowAnalytics = false;
  bool HasRated = false;
};

// While one is alive (on this thread), counts the stored values that ReadRecord could not take:
// mistyped, out of range, unknown enumeration values, entries of a list that are not records. A
// file the game wrote has none, so any at all means the file was damaged or edited.
class RecordReadProblems {
 public:
  RecordReadProblems();
  ~RecordReadProblems();
  RecordReadProblems(const RecordReadProblems&) = delete;
  RecordReadProblems& operator=(const RecordReadProblems&) = delete;
  int count() const { return count_; }

 private:
  int count_ = 0;
  int* outer_;
};

// Save-file form of every record (used by SaveStore::Load / Store).
void ReadRecord(const nlohmann::ordered_json& j, BoxData& out);
void ReadRecord(const nlohmann::ordered_json& j, DisplayProductQuantity& out);
void ReadRecord(const nlohmann::ordered_json& j, DisplayData& out);
void ReadRecord(const nlohmann::ordered_json& j, FurnitureData& out);
void ReadRecord(const nlohmann::ordered_json& j, CartProductQuantity& out);
void ReadRecord(const nlohmann::ordered_json& j, ProductPrice& out);
void ReadRecord(const nlohmann::ordered_json& j, ProductSales& out);
void ReadRecord(const nlohmann::ordered_json& j, DayRecord& out);
void ReadRecord(const nlohmann::ordered_json& j, ProgressionContainer& out);
void ReadRecord(const nlohmann::ordered_json& j, TutorialContainer& out);
void ReadRecord(const nlohmann::ordered_json& j, ObjectiveContainer& out);
void ReadRecord(const nlohmann::ordered_json& j, PriceContainer& out);
void ReadRecord(const nlohmann::ordered_json& j, SettingsContainer& out);
void ReadRecord(const nlohmann::ordered_json& j, PermissionsContainer& out);

void WriteRecord(nlohmann::ordered_json& j, const BoxData& in);
void WriteRecord(nlohmann::ordered_json& j, const DisplayProductQuantity& in);
void WriteRecord(nlohmann::ordered_json& j, const DisplayData& in);
void WriteRecord(nlohmann::ordered_json& j, const FurnitureData& in);
void WriteRecord(nlohmann::ordered_json& j, const CartProductQuantity& in);
void WriteRecord(nlohmann::ordered_json& j, const ProductPrice& in);
void WriteRecord(nlohmann::ordered_json& j, const ProductSales& in);
void WriteRecord(nlohmann::ordered_json& j, const DayRecord& in);
void WriteRecord(nlohmann::ordered_json& j, const ProgressionContainer& in);
void WriteRecord(nlohmann::ordered_json& j, const TutorialContainer& in);
void WriteRecord(nlohmann::ordered_json& j, const ObjectiveContainer& in);
void WriteRecord(nlohmann::ordered_json& j, const PriceContainer& in);
void WriteRecord(nlohmann::ordered_json& j, const SettingsContainer& in);
void WriteRecord(nlohmann::ordered_json& j, const PermissionsContainer& in);

}  // namespace tb
