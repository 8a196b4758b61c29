/*
 * Converts the saved records to JSON and back from a single field list per record type. Each
 * Fields overload calls a visitor with a key and a member; Read passes a visitor that looks the
 * key up and calls ReadValue, Write one that appends the result of WriteValue. For lists of
 * records those two call ReadRecord or WriteRecord on each element, which lead back into Read and
 * Write, so nesting of any depth uses the same path. Values that cannot be taken are reported
 * through Problem to a per-thread counter that RecordReadProblems installs and removes.
 */
#include "core/SaveData.h"

#include <optional>
#include <type_traits>

#include "core/IDManager.h"
#include "platform/save/SaveJson.h"

namespace tb {

using savejson::Json;

// Looked up again on each call, so no pointer is kept in the record; nullptr while no IDManager
// exists.
const ProductSO* BoxData::Product() const {
  return IDManager::Instance ? IDManager::Instance->GetProductFromID(productID) : nullptr;
}

// Any non-zero cell counts, not just 1: {1, 0, 2} gives 2. With productID -1 the cells are not
// looked at.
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

// Does nothing when no RecordReadProblems is alive, so records can also be read without counting.
void Problem() {
  if (tReadProblems) ++*tReadProblems;
}

// A slot's cell array: one cell per grid position, so a bad cell reads as free (0) instead of
// being dropped, which would shift every later position.
struct Cells {
  // A reference to the record's own vector, so a copy of this wrapper still edits the record. Its
  // distinct type is what selects the cell overloads of ReadValue and WriteValue.
  std::vector<int>& cells;
};

// A field newer than most saves, left out of the file while `leftOut` holds for its value (the value
// every game had before the field existed), so that such a game writes the file as it did before.
template <class T>
struct OmitWhen {
  T& value;
  bool (*leftOut)(const T&);
};
// Lets Write tell at compile time whether a field carries a leftOut test.
template <class T> struct IsOmitWhen : std::false_type {};
template <class T> struct IsOmitWhen<OmitWhen<T>> : std::true_type {};

// These tests take const references, even for small types, because their addresses must match the
// leftOut pointer type. Each must hold for the member's default value, since a key left out reads
// back as that default.
template <class R> bool Empty(const std::vector<R>& list) { return list.empty(); }
bool Off(const bool& on) { return !on; }
bool One(const float& value) { return value == 1.f; }  // the UI scale at 100 %
bool Unknown(const int& count) { return count < 0; }  // a count not known yet

// Each record's stored fields, in declaration order: the one place that names them.
template <class V> void Fields(BoxData& r, V&& v) {
  // The call order is the order in which keys are appended on writing; reading goes by name and
  // does not depend on it. One line here covers both directions.
  v("productID", r.productID);
  v("productCount", r.productCount);
  v("isOpen", r.isOpen);
  v("boxSize", r.boxSize);
  v("pos", r.pos);
  v("rot", r.rot);
}
template <class V> void Fields(DisplayProductQuantity& r, V&& v) {
  v("productID", r.productID);
  // Wrapped because the plain int list overload has no rule for keeping later cells in position.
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
// Profit() and CustomersLost() are computed from these members, so they have no keys of their own.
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
  v("DayHistory", OmitWhen<std::vector<DayRecord>>{r.DayHistory, Empty<DayRecord>});
  // Any negative count is left out, so it comes back as the default -1.
  v("GuidedSales", OmitWhen<int>{r.GuidedSales, Unknown});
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
  v("ColorBlindPriceBand", OmitWhen<bool>{r.ColorBlindPriceBand, Off});
  // The comparison is exact: 1 writes no key, 1.2 does.
  v("UiScale", OmitWhen<float>{r.UiScale, One});
}
template <class V> void Fields(PermissionsContainer& r, V&& v) {
  v("AllowAnalytics", r.AllowAnalytics);
  v("HasRated", r.HasRated);
}

// Reading one field's value.
template <class T>
void ReadValue(const Json& j, T& out) {
  // An enumeration is read as an int and then checked by EnumFromInt. A value that is no integer
  // and an integer without an enumerator end the same way: one problem, and the member is
  // untouched.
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

// Replaces the whole list, but only once the value is known to be an array; otherwise the old
// contents stay. An array of a record, the number 5 and another record gives two entries and one
// problem.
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
    // The new element starts with its type's defaults and is filled in place, so a field missing
    // from the entry keeps its default.
    R& r = out.emplace_back();
    ReadRecord(e, r);
  }
}

// Being no template, this is preferred over the record list overload, which would look for a
// ReadRecord taking an int.
void ReadValue(const Json& j, std::vector<int>& out) {
  // The size comparison catches a read that succeeded with fewer numbers than the array has
  // entries. The list adds one problem, however many entries were lost.
  if (!savejson::Read(j, out) || out.size() != j.size()) Problem();
}

// Unwraps the member; leftOut matters only for writing, so a stored value is read even if Write
// would have omitted it.
template <class T>
void ReadValue(const Json& j, OmitWhen<T> out) {
  ReadValue(j, out.value);
}

// The array's length sets the number of cells, all starting at 0. The array [1, "x", 1] becomes
// {1, 0, 1} with one problem, and the last product keeps its place.
void ReadValue(const Json& j, Cells out) {
  if (!j.is_array()) return Problem();
  out.cells.assign(j.size(), 0);
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!savejson::Read(j[i], out.cells[i])) Problem();
}

// Writing one field's value.
template <class T>
Json WriteValue(const T& in) {
  // Stored as an int to match the enumeration branch of ReadValue.
  if constexpr (std::is_enum_v<T>)
    return savejson::Value(static_cast<int>(in));
  else
    return savejson::Value(in);
}

template <class R>
Json WriteValue(const std::vector<R>& in) {
  Json a = Json::array();
  // Refers to the array inside `a`, so space can be reserved once and each record is written
  // straight into its element instead of being built apart and copied in.
  auto& arr = a.get_ref<Json::array_t&>();
  arr.reserve(in.size());
  for (const R& r : in) WriteRecord(arr.emplace_back(), r);
  return a;
}

// Keeps int lists away from the template above, which would call WriteRecord on each number.
Json WriteValue(const std::vector<int>& in) { return savejson::Value(in); }

Json WriteValue(const Cells& in) { return savejson::Value(in.cells); }

template <class R>
void Read(const Json& j, R& out) {
  if (!j.is_object()) return Problem();  // a mistyped record keeps all its defaults
  Fields(out, [&j](const char* name, auto&& field) {
    // A missing key is not a problem, so a save from before a field existed still reads without a
    // count. Keys that no Fields call names are never looked up. `field` may be a temporary
    // wrapper, but the reference inside it reaches the record's member.
    if (const Json* value = savejson::Field(j, name)) ReadValue(*value, field);
  });
}

template <class R>
void Write(Json& j, const R& in) {
  // Discards whatever `j` held, including the null of a freshly added list element, before keys
  // are appended.
  j = Json::object();
  // Fields() only reads through the reference when writing.
  Fields(const_cast<R&>(in), [&j](const char* name, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    // Has to be decided at compile time, because plain members have no leftOut or value to compile
    // against.
    if constexpr (IsOmitWhen<F>::value) {
      if (!field.leftOut(field.value)) savejson::Append(j, name, WriteValue(field.value));
    } else {
      savejson::Append(j, name, WriteValue(field));
    }
  });
}

}  // namespace

// Remembers the counter that was active, so scopes can nest; while this one lives, problems go to
// it alone.
RecordReadProblems::RecordReadProblems() : outer_(tReadProblems) { tReadProblems = &count_; }

RecordReadProblems::~RecordReadProblems() {
  // Restores the outer counter and adds this count to it: an outer count of 1 and an inner count
  // of 2 end as 3. This relies on scopes ending in the reverse order of their creation, as local
  // objects do.
  tReadProblems = outer_;
  if (outer_) *outer_ += count_;
}

// The header declares plain overloads, so the Read template and the field lists can stay private
// here. A new record type needs a Fields overload, an entry here and one among the WriteRecord
// overloads; the list versions of ReadValue and WriteValue find these by element type.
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

// The counterparts for writing; each replaces the contents of `j` rather than merging into them.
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
