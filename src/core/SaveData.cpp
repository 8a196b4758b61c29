#include "core/SaveData.h"

#include <optional>
#include <type_traits>

#include "core/IDManager.h"
#include "platform/save/SaveJson.h"

namespace tb {

using savejson::Json;

const ProductSO* BoxData::Product() const {
  return IDManager::Instance ? IDManager::Instance->GetProductFromID(productID) : nullptr;
}

int DisplayProductQuantity::Quantity() const {
  if (productID == -1) return 0;
  int n = 0;
  for (int cell : displayProductArray) n += cell != 0 ? 1 : 0;
  return n;
}

const ProductSO* DisplayProductQuantity::Product() const {
  return IDManager::Instance ? IDManager::Instance->GetProductFromID(productID) : nullptr;
}

namespace {

// The counter of the innermost RecordReadProblems alive, if any.
thread_local int* tReadProblems = nullptr;

void Problem() {
  if (tReadProblems) ++*tReadProblems;
}

// A slot's cell array: one cell per grid position, so a bad cell reads as free (0) instead of
// being dropped, which would shift every later position.
struct Cells {
  std::vector<int>& cells;
};

// A list stored only when it has entries (a field newer than most saves: a game that has none
// writes the file as before it existed).
template <class R>
struct OmitEmpty {
  std::vector<R>& list;
};
template <class T> struct IsOmitEmpty : std::false_type {};
template <class R> struct IsOmitEmpty<OmitEmpty<R>> : std::true_type {};
// A switch added later, written only when on (a save with it off reads and writes as before).
struct OmitOff {
  bool& on;
};

// A number stored only when it is not 1 (the UI scale: a game at 100 % writes the file as before
// the setting existed).
struct OmitOne {
  float& value;
};

// A count stored only once it is known (not negative): newer than most saves, like OmitEmpty.
struct OmitUnknown {
  int& value;
};

// Each record's stored fields, in declaration order: the one place that names them.
template <class V> void Fields(BoxData& r, V&& v) {
  v("productID", r.productID);
  v("productCount", r.productCount);
  v("isOpen", r.isOpen);
  v("boxSize", r.boxSize);
  v("pos", r.pos);
  v("rot", r.rot);
}
template <class V> void Fields(DisplayProductQuantity& r, V&& v) {
  v("productID", r.productID);
  v("displayProductArray", Cells{r.displayProductArray});
}
template <class V> void Fields(DisplayData& r, V&& v) {
  v("furnitureID", r.furnitureID);
  v("isThrown", r.isThrown);
  v("pos", r.pos);
  v("rot", r.rot);
  v("displayProductQuantityList", r.displayProductQuantityList);
}
template <class V> void Fields(FurnitureData& r, V&& v) {
  v("furnitureID", r.furnitureID);
  v("isThrown", r.isThrown);
  v("pos", r.pos);
  v("rot", r.rot);
}
template <class V> void Fields(CartProductQuantity& r, V&& v) {
  v("productID", r.productID);
  v("quantity", r.quantity);
  v("productType", r.productType);
}
template <class V> void Fields(ProductPrice& r, V&& v) {
  v("productID", r.productID);
  v("price", r.price);
}
template <class V> void Fields(ProductSales& r, V&& v) {
  v("productID", r.productID);
  v("units", r.units);
  v("revenue", r.revenue);
}
template <class V> void Fields(DayRecord& r, V&& v) {
  v("day", r.day);
  v("revenue", r.revenue);
  v("spending", r.spending);
  v("orders", r.orders);
  v("staffAndServices", r.staffAndServices);
  v("otherSpending", r.otherSpending);
  v("rentAndTax", r.rentAndTax);
  v("customers", r.customers);
  v("leftTooExpensive", r.leftTooExpensive);
  v("leftOutOfStock", r.leftOutOfStock);
  v("leftQueueFull", r.leftQueueFull);
  v("leftOther", r.leftOther);
  v("storeLevel", r.storeLevel);
  v("cash", r.cash);
  v("closingCash", r.closingCash);
  v("products", r.products);
}
template <class V> void Fields(ProgressionContainer& r, V&& v) {
  v("IsNew", r.IsNew);
  v("IsDaySummaryOpened", r.IsDaySummaryOpened);
  v("HasCashier", r.HasCashier);
  v("RestockerCount", r.RestockerCount);
  v("UnlockedLicenseList", r.UnlockedLicenseList);
  v("UnlockedSectionList", r.UnlockedSectionList);
  v("Money", r.Money);
  v("Energy", r.Energy);
  v("DeliveryCount", r.DeliveryCount);
  v("DeliveryOrders", r.DeliveryOrders);
  v("BoxDataList", r.BoxDataList);
  v("FurnitureDataList", r.FurnitureDataList);
  v("DisplayDataList", r.DisplayDataList);
  v("CurrentDay", r.CurrentDay);
  v("StoreLevel", r.StoreLevel);
  v("StoreExperience", r.StoreExperience);
  v("DayHistory", OmitEmpty<DayRecord>{r.DayHistory});
  v("GuidedSales", OmitUnknown{r.GuidedSales});
}
template <class V> void Fields(TutorialContainer& r, V&& v) {
  v("Step", r.Step);
  v("Checkouts", r.Checkouts);
}
template <class V> void Fields(ObjectiveContainer& r, V&& v) {
  v("Step", r.Step);
  v("Checkouts", r.Checkouts);
  v("ProductOrdered", r.ProductOrdered);
  v("FurnitureOrdered", r.FurnitureOrdered);
}
template <class V> void Fields(PriceContainer& r, V&& v) {
  v("PlayerProductPriceList", r.PlayerProductPriceList);
}
template <class V> void Fields(SettingsContainer& r, V&& v) {
  v("Music", r.Music);
  v("Sound", r.Sound);
  v("Sensitivity", r.Sensitivity);
  v("GraphicQuality", r.GraphicQuality);
  v("TargetFrameRate", r.TargetFrameRate);
  v("ScreenResolution", r.ScreenResolution);
  v("ColorBlindPriceBand", OmitOff{r.ColorBlindPriceBand});
  v("UiScale", OmitOne{r.UiScale});
}
template <class V> void Fields(PermissionsContainer& r, V&& v) {
  v("AllowAnalytics", r.AllowAnalytics);
  v("HasRated", r.HasRated);
}

// Reading one field's value.
template <class T>
void ReadValue(const Json& j, T& out) {
  if constexpr (std::is_enum_v<T>) {
    int v = 0;
    std::optional<T> e;
    if (savejson::Read(j, v)) e = EnumFromInt<T>(v);
    if (e)
      out = *e;
    else
      Problem();  // an unknown value keeps the default
  } else {
    if (!savejson::Read(j, out)) Problem();
  }
}

template <class R>
void ReadValue(const Json& j, std::vector<R>& out) {
  if (!j.is_array()) return Problem();
  out.clear();
  out.reserve(j.size());
  for (const Json& e : j) {
    if (!e.is_object()) {  // not a record: skipped
      Problem();
      continue;
    }
    R& r = out.emplace_back();
    ReadRecord(e, r);
  }
}

void ReadValue(const Json& j, std::vector<int>& out) {
  if (!savejson::Read(j, out) || out.size() != j.size()) Problem();
}

template <class R>
void ReadValue(const Json& j, OmitEmpty<R> out) {
  ReadValue(j, out.list);
}

void ReadValue(const Json& j, OmitOff out) { ReadValue(j, out.on); }
void ReadValue(const Json& j, OmitOne out) { ReadValue(j, out.value); }
void ReadValue(const Json& j, OmitUnknown out) { ReadValue(j, out.value); }

void ReadValue(const Json& j, Cells out) {
  if (!j.is_array()) return Problem();
  out.cells.assign(j.size(), 0);
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!savejson::Read(j[i], out.cells[i])) Problem();
}

// Writing one field's value.
template <class T>
Json WriteValue(const T& in) {
  if constexpr (std::is_enum_v<T>)
    return savejson::Value(static_cast<int>(in));
  else
    return savejson::Value(in);
}

template <class R>
Json WriteValue(const std::vector<R>& in) {
  Json a = Json::array();
  auto& arr = a.get_ref<Json::array_t&>();
  arr.reserve(in.size());
  for (const R& r : in) WriteRecord(arr.emplace_back(), r);
  return a;
}

Json WriteValue(const std::vector<int>& in) { return savejson::Value(in); }

Json WriteValue(const Cells& in) { return savejson::Value(in.cells); }

template <class R>
void Read(const Json& j, R& out) {
  if (!j.is_object()) return Problem();  // a mistyped record keeps all its defaults
  Fields(out, [&j](const char* name, auto&& field) {
    if (const Json* value = savejson::Field(j, name)) ReadValue(*value, field);
  });
}

template <class R>
void Write(Json& j, const R& in) {
  j = Json::object();
  // Fields() only reads through the reference when writing.
  Fields(const_cast<R&>(in), [&j](const char* name, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (IsOmitEmpty<F>::value) {
      if (!field.list.empty()) savejson::Append(j, name, WriteValue(field.list));
      return;
    } else if constexpr (std::is_same_v<F, OmitOff>) {
      if (field.on) savejson::Append(j, name, WriteValue(field.on));
      return;
    } else if constexpr (std::is_same_v<F, OmitOne>) {
      if (field.value != 1.f) savejson::Append(j, name, WriteValue(field.value));
    } else if constexpr (std::is_same_v<F, OmitUnknown>) {
      if (field.value >= 0) savejson::Append(j, name, WriteValue(field.value));
    } else {
      savejson::Append(j, name, WriteValue(field));
    }
  });
}

}  // namespace

RecordReadProblems::RecordReadProblems() : outer_(tReadProblems) { tReadProblems = &count_; }

RecordReadProblems::~RecordReadProblems() {
  tReadProblems = outer_;
  if (outer_) *outer_ += count_;
}

void ReadRecord(const Json& j, BoxData& out) { Read(j, out); }
void ReadRecord(const Json& j, DisplayProductQuantity& out) { Read(j, out); }
void ReadRecord(const Json& j, DisplayData& out) { Read(j, out); }
void ReadRecord(const Json& j, FurnitureData& out) { Read(j, out); }
void ReadRecord(const Json& j, CartProductQuantity& out) { Read(j, out); }
void ReadRecord(const Json& j, ProductPrice& out) { Read(j, out); }
void ReadRecord(const Json& j, ProductSales& out) { Read(j, out); }
void ReadRecord(const Json& j, DayRecord& out) { Read(j, out); }
void ReadRecord(const Json& j, ProgressionContainer& out) { Read(j, out); }
void ReadRecord(const Json& j, TutorialContainer& out) { Read(j, out); }
void ReadRecord(const Json& j, ObjectiveContainer& out) { Read(j, out); }
void ReadRecord(const Json& j, PriceContainer& out) { Read(j, out); }
void ReadRecord(const Json& j, SettingsContainer& out) { Read(j, out); }
void ReadRecord(const Json& j, PermissionsContainer& out) { Read(j, out); }

void WriteRecord(Json& j, const BoxData& in) { Write(j, in); }
void WriteRecord(Json& j, const DisplayProductQuantity& in) { Write(j, in); }
void WriteRecord(Json& j, const DisplayData& in) { Write(j, in); }
void WriteRecord(Json& j, const FurnitureData& in) { Write(j, in); }
void WriteRecord(Json& j, const CartProductQuantity& in) { Write(j, in); }
void WriteRecord(Json& j, const ProductPrice& in) { Write(j, in); }
void WriteRecord(Json& j, const ProductSales& in) { Write(j, in); }
void WriteRecord(Json& j, const DayRecord& in) { Write(j, in); }
void WriteRecord(Json& j, const ProgressionContainer& in) { Write(j, in); }
void WriteRecord(Json& j, const TutorialContainer& in) { Write(j, in); }
void WriteRecord(Json& j, const ObjectiveContainer& in) { Write(j, in); }
void WriteRecord(Json& j, const PriceContainer& in) { Write(j, in); }
void WriteRecord(Json& j, const SettingsContainer& in) { Write(j, in); }
void WriteRecord(Json& j, const PermissionsContainer& in) { Write(j, in); }

}  // namespace tb
