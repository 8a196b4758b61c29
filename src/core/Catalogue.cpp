/*
 * Turns the catalogue's JSON text into a Catalogue, or into one message naming the entry, field
 * and path of the first problem. LoadCatalogue reads the file and hands its text to
 * ParseCatalogue, which parses it and lets Read walk the lists in order of dependency. The
 * per-entry functions fetch and check values through Reader, which throws a Refusal that
 * ParseCatalogue turns into the error string. Licences keep pointers into the product list, so the
 * products must be finished first. CheckFurnitureModels works on a finished Catalogue and is not
 * run by ParseCatalogue.
 */
#include "core/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace tb {

namespace {

using Json = nlohmann::ordered_json;

// Thrown on the first problem found and caught in ParseCatalogue; never leaves this file.
struct Refusal {
  std::string message;
};

// The entry being read: how messages name it and where it sits in the file.
struct Entry {
  std::string label;   // products[2] (ID 7 "Corn Flakes")
  std::string path;    // /products/2
  std::string prefix;  // field-name prefix inside nested objects, e.g. "gridLayoutInBox."
};

// Goes through float so that messages show the number as it was written: 0.1 comes out as "0.1",
// not with the digits that widening a float to double adds.
std::string Num(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v));
  return std::string(buffer, r.ec == std::errc{} ? r.ptr : buffer);
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A short description of a value for messages.
std::string Describe(const Json& v) {
  if (v.is_object()) return "an object";
  if (v.is_array()) return "a list";
  if (v.is_null()) return "null";
  // dump() writes a string with its quotes and escapes, so the text needs no Quote here. Longer
  // values are cut to 37 characters plus "...", which keeps a message within 40 characters of
  // quoted value.
  std::string text = v.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  if (v.is_string()) return "text " + text;
  if (v.is_boolean()) return text;
  return "number " + text;
}

template <class E>
std::string EnumChoices() {
  std::string s;
  for (const auto name : EnumNames<E>::names) {
    if (!s.empty()) s += ", ";
    s += name;
  }
  return s;
}

// Typed access to JSON values. Each getter returns a checked value or throws a Refusal, so callers
// use the result without testing it. The `key` given to the getters serves the messages only; the
// value has already been looked up with Optional or Required.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Builds the whole message. With layers 0 in the third product it reads: file: products[2] (ID 7
  // "Corn Flakes"): field "gridLayoutInBox.layers": 0 is below 1 (at
  // /products/2/gridLayoutInBox/layers). An empty field leaves that part out, and an empty path is
  // shown as "/".
  [[noreturn]] void FailAt(const Entry& e, std::string_view field, const std::string& problem,
                           const std::string& path) const {
    std::string m = file_ + ": " + e.label;
    if (!field.empty()) m += ": field " + Quote(e.prefix + std::string(field));
    m += ": " + problem + " (at " + (path.empty() ? "/" : path) + ")";
    throw Refusal{m};
  }
  // Derives the path from the entry and the field. Use FailAt directly when the problem is one
  // element of a list, so that the path can end in its index.
  [[noreturn]] void Fail(const Entry& e, std::string_view field, const std::string& problem) const {
    FailAt(e, field, problem, field.empty() ? e.path : e.path + "/" + std::string(field));
  }

  // Null means the key is absent. A key written with the value null is present, so it reaches the
  // getter and is refused there as the wrong type. The pointer looks into the parsed document and
  // lives only as long as that does.
  const Json* Optional(const Json& obj, const char* key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  const Json& Required(const Entry& e, const Json& obj, const char* key) const {
    const Json* v = Optional(obj, key);
    if (!v) Fail(e, key, "is missing");
    return *v;
  }
  void RequireObject(const Entry& e, const Json& v) const {
    if (!v.is_object()) Fail(e, "", "expected an object, found " + Describe(v));
  }

  int Int(const Entry& e, const Json& v, const char* key) const {
    if (v.is_number_integer()) {
      // Unsigned and signed values are compared in their own types. Reading a number above the
      // signed 64-bit maximum as int64 first would make it negative, and the message would no
      // longer describe what the file holds.
      if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                 : (v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                    v.get<std::int64_t>() > std::numeric_limits<int>::max()))
        Fail(e, key, "whole number " + v.dump() + " is out of range");
      return static_cast<int>(v.get<std::int64_t>());
    }
    if (v.is_number_float()) {
      const double d = v.get<double>();
      // A whole number written as a float is accepted: 7.0 gives 7, while 7.5 falls through to the
      // refusal. The size is tested before the cast because converting a double that does not fit
      // in an int is undefined behaviour.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2147483647.0) return static_cast<int>(d);
    }
    Fail(e, key, "expected a whole number, found " + Describe(v));
  }
  float Number(const Entry& e, const Json& v, const char* key) const {
    if (!v.is_number()) Fail(e, key, "expected a number, found " + Describe(v));
    const double d = v.get<double>();
    // Compared while still a double: 1e300 is finite there but has no float value.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      Fail(e, key, "number " + v.dump() + " is out of range");
    return static_cast<float>(d);
  }
  float NonNegative(const Entry& e, const Json& v, const char* key) const {
    const float f = Number(e, v, key);
    if (f < 0.f) Fail(e, key, Num(f) + " is negative");
    return f;
  }
  std::string String(const Entry& e, const Json& v, const char* key) const {
    if (!v.is_string()) Fail(e, key, "expected text, found " + Describe(v));
    return v.get<std::string>();
  }
  bool Bool(const Entry& e, const Json& v, const char* key) const {
    if (!v.is_boolean()) Fail(e, key, "expected true or false, found " + Describe(v));
    return v.get<bool>();
  }
  Vec3 Vector3(const Entry& e, const Json& v, const char* key) const {
    if (!v.is_array() || v.size() != 3) Fail(e, key, "expected 3 numbers [x, y, z], found " + Describe(v));
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
      const Json& c = v[static_cast<std::size_t>(i)];
      // Checked element by element so that the message can point at the bad one, for example index
      // 1 in [0, "a", 0], instead of at the whole list.
      if (!c.is_number() || !std::isfinite(c.get<double>()))
        FailAt(e, key, "expected 3 numbers [x, y, z], found " + Describe(c) + " at index " + std::to_string(i),
               e.path + "/" + key + "/" + std::to_string(i));
      out[i] = static_cast<float>(c.get<double>());
    }
    return out;
  }
  // Names are matched through EnumFromName, and the refusal lists the accepted ones from
  // EnumNames, so a new name in that table shows up in the message without a change here.
  template <class E>
  E Enum(const Entry& e, const Json& v, const char* key) const {
    if (!v.is_string()) Fail(e, key, "expected one of " + EnumChoices<E>() + ", found " + Describe(v));
    const auto value = EnumFromName<E>(v.get_ref<const std::string&>());
    if (!value) Fail(e, key, "unknown value " + v.dump() + "; expected one of " + EnumChoices<E>());
    return *value;
  }
  Color ColorOf(const Entry& e, const Json& v, const char* key) const {
    Color c;
    // The type test must come first: get_ref throws a library exception on a value that is not a
    // string, and that message would lack the entry and field.
    if (!v.is_string() || !ParseHexColor(v.get_ref<const std::string&>(), c))
      Fail(e, key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + Describe(v));
    return c;
  }
  // For lists that must be present; an empty one passes. The returned reference points into the
  // document.
  const Json& Array(const Entry& e, const Json& obj, const char* key) const {
    const Json& v = Required(e, obj, key);
    if (!v.is_array()) Fail(e, key, "expected a list, found " + Describe(v));
    Limit(e, key, v);
    return v;
  }
  // Separate from Array so that an optional list can be held to the same limit, as Read does for
  // music.
  void Limit(const Entry& e, const char* key, const Json& list) const {
    if (list.size() > static_cast<std::size_t>(CatalogueLimits::MaxListEntries))
      Fail(e, key, "has " + std::to_string(list.size()) + " entries; at most " +
                       std::to_string(CatalogueLimits::MaxListEntries) + " are allowed");
  }

 private:
  std::string file_;
};

// Names an entry of a list by position and, when readable, by id and name.
Entry ListEntry(const char* list, std::size_t index, const Json& j, const char* nameKey) {
  // Runs before the entry has been validated, so it must accept any JSON value and never fail: an
  // unreadable ID or name is simply left out of the label. For a value that is not an object the
  // label is just the position, such as products[2].
  Entry e;
  e.path = std::string("/") + list + "/" + std::to_string(index);
  e.label = std::string(list) + "[" + std::to_string(index) + "]";
  std::string extra;
  if (j.is_object()) {
    if (auto it = j.find("ID"); it != j.end() && it->is_number_integer()) extra = "ID " + it->dump();
    if (nameKey)
      if (auto it = j.find(nameKey); it != j.end() && it->is_string())
        extra += (extra.empty() ? "" : " ") + Quote(it->get<std::string>());
  }
  if (!extra.empty()) e.label += " (" + extra + ")";
  return e;
}

// The label stays the owner's, so messages still name the product, while path and prefix grow by
// the key. For "model" in products[2], the field "size" is reported as "model.size" at
// /products/2/model/size.
Entry Nested(const Entry& owner, const char* key) {
  return {owner.label, owner.path + "/" + key, owner.prefix + key + "."};
}

// Keeps ids unique within one kind.
class IdSet {
 public:
  void Add(const Reader& r, const Entry& e, int id) {
    if (id < 0) r.Fail(e, "ID", std::to_string(id) + " is negative (-1 means \"none\" in the save file)");
    // emplace leaves an existing entry alone, so on a duplicate `it` still holds the label of the
    // first owner, which the message quotes. Use a new IdSet for each list, since a product and a
    // licence may share an id.
    auto [it, inserted] = first_.emplace(id, e.label);
    if (!inserted) r.Fail(e, "ID", std::to_string(id) + " is already used by " + it->second);
  }

 private:
  std::unordered_map<int, std::string> first_;
};

// Reads one grid layout. `maxCount` and `countMeans` differ between the box and the display slot,
// and the second only finishes the limit message. Optional fields that are absent keep the
// defaults of GridLayout. The count is tested against its own limit at once, but against the grid
// only at the end, when columns, rows and layers are all known.
GridLayout ReadGrid(const Reader& r, const Entry& owner, const Json& parent, const char* key, int maxCount,
                    const char* countMeans) {
  const Json& g = r.Required(owner, parent, key);
  if (!g.is_object()) r.Fail(owner, key, "expected an object, found " + Describe(g));
  const Entry e = Nested(owner, key);
  GridLayout grid;
  grid.productCount = r.Int(e, r.Required(e, g, "productCount"), "productCount");
  if (grid.productCount < 1) r.Fail(e, "productCount", std::to_string(grid.productCount) + " is below 1");
  if (grid.productCount > maxCount)
    r.Fail(e, "productCount",
           std::to_string(grid.productCount) + " is above the limit of " + std::to_string(maxCount) + " " + countMeans);
  if (const Json* v = r.Optional(g, "productRotation")) grid.productRotation = r.Vector3(e, *v, "productRotation");
  if (const Json* v = r.Optional(g, "offset")) grid.offset = r.Vector3(e, *v, "offset");
  if (const Json* v = r.Optional(g, "spacing")) grid.spacing = r.Vector3(e, *v, "spacing");

  const Json& dim = r.Required(e, g, "dimension");
  if (!dim.is_array() || dim.size() != 2)
    r.Fail(e, "dimension", "expected 2 whole numbers [columns, rows], found " + Describe(dim));
  for (int i = 0; i < 2; ++i) {
    const Json& c = dim[static_cast<std::size_t>(i)];
    const std::string path = e.path + "/dimension/" + std::to_string(i);
    // Stricter than Reader::Int: 4.0 is refused here, although it would pass as a productCount.
    if (!c.is_number_integer())
      r.FailAt(e, "dimension", "expected whole numbers, found " + Describe(c) + " at index " + std::to_string(i), path);
    const std::int64_t v = c.get<std::int64_t>();
    if (v < 1) r.FailAt(e, "dimension", "value " + c.dump() + " at index " + std::to_string(i) + " is below 1", path);
    // Tested in 64 bits before the cast below, so a huge value cannot wrap into a small valid
    // side.
    if (v > CatalogueLimits::MaxGridSide)
      r.FailAt(e, "dimension",
               "value " + c.dump() + " at index " + std::to_string(i) + " is above the limit of " +
                   std::to_string(CatalogueLimits::MaxGridSide),
               path);
    grid.dimension[i] = static_cast<int>(v);
  }
  if (const Json* v = r.Optional(g, "layers")) {
    grid.layers = r.Int(e, *v, "layers");
    if (grid.layers < 1) r.Fail(e, "layers", std::to_string(grid.layers) + " is below 1");
    if (grid.layers > CatalogueLimits::MaxGridSide)
      r.Fail(e, "layers", std::to_string(grid.layers) + " is above the limit of " + std::to_string(CatalogueLimits::MaxGridSide));
  }
  if (const Json* v = r.Optional(g, "scaleMultiplier")) {
    grid.scaleMultiplier = r.Number(e, *v, "scaleMultiplier");
    // Zero is refused as well as negative values, unlike in NonNegative.
    if (grid.scaleMultiplier <= 0.f) r.Fail(e, "scaleMultiplier", Num(grid.scaleMultiplier) + " is not above 0");
  }
  // Multiplied in 64 bits so that the product of the three sides is not computed in int. A grid of
  // 4 x 3 with 2 layers has 24 positions: a productCount of 24 passes, 25 is refused, and a
  // smaller count just leaves positions empty.
  const std::int64_t capacity =
      static_cast<std::int64_t>(grid.dimension.x) * grid.dimension.y * static_cast<std::int64_t>(grid.layers);
  if (grid.productCount > capacity)
    r.Fail(e, "productCount",
           std::to_string(grid.productCount) + " is more than the grid's " + std::to_string(grid.dimension.x) + " x " +
               std::to_string(grid.dimension.y) + " x " + std::to_string(grid.layers) + " = " +
               std::to_string(capacity) + " positions");
  return grid;
}

// Known keys go to their own members and are type-checked. Other keys are kept for the shape to
// interpret, in file order, because Json is an ordered type. Booleans, null, objects and lists
// with anything but numbers in them are skipped under unknown keys without a message, so a
// misspelt known key is not reported either.
ProductModel ReadModel(const Reader& r, const Entry& owner, const Json& m) {
  if (!m.is_object()) r.Fail(owner, "model", "expected an object, found " + Describe(m));
  const Entry e = Nested(owner, "model");
  ProductModel model;
  for (auto it = m.begin(); it != m.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "shape") {
      model.shape = r.String(e, v, "shape");
    } else if (key == "size") {
      model.size = r.Vector3(e, v, "size");
    } else if (key == "color") {
      model.color = r.ColorOf(e, v, "color");
    } else if (key == "accent") {
      model.accent = r.ColorOf(e, v, "accent");
    } else if (key == "label") {
      model.label = r.String(e, v, "label");
    } else if (v.is_string()) {
      model.extraText.emplace_back(key, v.get<std::string>());
    } else if (v.is_number()) {
      // A single number is stored as a list of one, so "n": 3 and "n": [3] look the same to
      // whoever reads extraNumbers.
      model.extraNumbers.emplace_back(key, std::vector<float>{static_cast<float>(v.get<double>())});
    } else if (v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); })) {
      std::vector<float> values;
      for (const Json& x : v) values.push_back(static_cast<float>(x.get<double>()));
      model.extraNumbers.emplace_back(key, std::move(values));
    }
  }
  return model;
}

ProductSO ReadProduct(const Reader& r, const Json& j, std::size_t index) {
  // The entry is made before the object test, so that even a value of the wrong type is reported
  // with its position.
  const Entry e = ListEntry("products", index, j, "productName");
  r.RequireObject(e, j);
  ProductSO p;
  p.ID = r.Int(e, r.Required(e, j, "ID"), "ID");
  p.productType = r.String(e, r.Required(e, j, "productType"), "productType");
  p.productName = r.String(e, r.Required(e, j, "productName"), "productName");
  p.basePrice = r.NonNegative(e, r.Required(e, j, "basePrice"), "basePrice");
  p.minPrice = r.NonNegative(e, r.Required(e, j, "minPrice"), "minPrice");
  p.maxPrice = r.NonNegative(e, r.Required(e, j, "maxPrice"), "maxPrice");
  p.marketPrice = r.NonNegative(e, r.Required(e, j, "marketPrice"), "marketPrice");
  // Equal limits are allowed and fix the price to one value. basePrice and marketPrice are not
  // compared with this range.
  if (p.minPrice > p.maxPrice)
    r.Fail(e, "minPrice", Num(p.minPrice) + " is above maxPrice " + Num(p.maxPrice));
  p.boxSize = r.Enum<BoxSize>(e, r.Required(e, j, "boxSize"), "boxSize");
  p.furnitureType = r.Enum<FurnitureType>(e, r.Required(e, j, "furnitureType"), "furnitureType");
  p.gridLayoutInBox = ReadGrid(r, e, j, "gridLayoutInBox", CatalogueLimits::MaxBoxUnits, "units in a box");
  p.gridLayoutInDisplay = ReadGrid(r, e, j, "gridLayoutInDisplay", CatalogueLimits::MaxSlotCapacity, "units on a slot");
  if (const Json* m = r.Optional(j, "model")) p.model = ReadModel(r, e, *m);
  return p;
}

FurnitureSO ReadFurniture(const Reader& r, const Json& j, std::size_t index) {
  const Entry e = ListEntry("furniture", index, j, "furnitureName");
  r.RequireObject(e, j);
  FurnitureSO f;
  f.ID = r.Int(e, r.Required(e, j, "ID"), "ID");
  f.typeName = r.String(e, r.Required(e, j, "typeName"), "typeName");
  f.furnitureName = r.String(e, r.Required(e, j, "furnitureName"), "furnitureName");
  f.basePrice = r.NonNegative(e, r.Required(e, j, "basePrice"), "basePrice");
  f.furnitureType = r.Enum<FurnitureType>(e, r.Required(e, j, "furnitureType"), "furnitureType");
  if (const Json* v = r.Optional(j, "model")) f.model = r.String(e, *v, "model");
  if (const Json* v = r.Optional(j, "holdsProducts")) f.holdsProducts = r.Bool(e, *v, "holdsProducts");
  // The heights of a display's slots; the models read them, the number of slots is checked here.
  if (const Json* v = r.Optional(j, "slots")) {
    if (!v->is_array()) r.Fail(e, "slots", "expected a list of LOW, MID or HIGH, found " + Describe(*v));
    if (v->size() > static_cast<std::size_t>(CatalogueLimits::MaxSlotsPerPiece))
      r.Fail(e, "slots", "has " + std::to_string(v->size()) + " slots; at most " +
                             std::to_string(CatalogueLimits::MaxSlotsPerPiece) + " fit on one piece");
    // Only validates: the heights are not copied into the FurnitureSO. One wrong name refuses the
    // catalogue, with the path ending in the slot's index.
    for (std::size_t i = 0; i < v->size(); ++i) {
      const Json& h = (*v)[i];
      if (!h.is_string() || !EnumFromName<DisplayHeight>(h.get<std::string>()))
        r.FailAt(e, "slots", "expected LOW, MID or HIGH, found " + Describe(h) + " at index " + std::to_string(i),
                 e.path + "/slots/" + std::to_string(i));
    }
  }
  return f;
}

// Returns a pointer into the vector, or null when no product has the id. It stays valid only while
// the vector is neither grown nor destroyed.
const ProductSO* FindProduct(const std::vector<ProductSO>& products, int id) {
  for (const ProductSO& p : products)
    if (p.ID == id) return &p;
  return nullptr;
}

// Needs the complete product list, because each product id is resolved here to a pointer into it.
// Adding to that vector afterwards could move its elements and leave the licences with dangling
// pointers.
LicenseSO ReadLicense(const Reader& r, const Json& j, std::size_t index, const std::vector<ProductSO>& products) {
  const Entry e = ListEntry("licenses", index, j, "name");
  r.RequireObject(e, j);
  LicenseSO l;
  l.ID = r.Int(e, r.Required(e, j, "ID"), "ID");
  l.name = r.String(e, r.Required(e, j, "name"), "name");
  const Json& list = r.Array(e, j, "products");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string path = e.path + "/products/" + std::to_string(i);
    if (!list[i].is_number_integer())
      r.FailAt(e, "products", "expected product ids, found " + Describe(list[i]), path);
    const std::int64_t id = list[i].get<std::int64_t>();
    // The range is tested before narrowing to int. Otherwise 4294967297 would typically become 1
    // and silently match product 1.
    const ProductSO* p = id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max()
                             ? FindProduct(products, static_cast<int>(id))
                             : nullptr;
    if (!p) r.FailAt(e, "products", "names product " + list[i].dump() + ", which is not in the catalogue", path);
    l.products.push_back(p);
  }
  l.requiredStoreLevel = r.Int(e, r.Required(e, j, "requiredStoreLevel"), "requiredStoreLevel");
  l.cost = r.NonNegative(e, r.Required(e, j, "cost"), "cost");
  return l;
}

SectionSO ReadSection(const Reader& r, const Json& j, std::size_t index) {
  const Entry e = ListEntry("sections", index, j, "name");
  r.RequireObject(e, j);
  SectionSO s;
  s.ID = r.Int(e, r.Required(e, j, "ID"), "ID");
  s.name = r.String(e, r.Required(e, j, "name"), "name");
  s.requiredStoreLevel = r.Int(e, r.Required(e, j, "requiredStoreLevel"), "requiredStoreLevel");
  // Only stored here. The required section may stand later in the list, so Read checks it once all
  // sections have been read.
  if (const Json* v = r.Optional(j, "requiredSectionID")) s.requiredSectionID = r.Int(e, *v, "requiredSectionID");
  s.cost = r.NonNegative(e, r.Required(e, j, "cost"), "cost");
  s.dailyRentCost = r.NonNegative(e, r.Required(e, j, "dailyRentCost"), "dailyRentCost");
  return s;
}

ObjectiveSO ReadObjective(const Reader& r, const Json& j, std::size_t index) {
  const Entry e = ListEntry("objectives", index, j, "objective");
  r.RequireObject(e, j);
  ObjectiveSO o;
  o.objective = r.String(e, r.Required(e, j, "objective"), "objective");
  o.info = r.String(e, r.Required(e, j, "info"), "info");
  o.type = r.Enum<ObjectiveType>(e, r.Required(e, j, "type"), "type");
  // An objective of type Other may leave its count out, and a given count is not tested for range.
  // The counted types must have one of at least 1.
  if (o.type == ObjectiveType::Other) {
    if (const Json* v = r.Optional(j, "count")) o.count = r.Int(e, *v, "count");
  } else {
    o.count = r.Int(e, r.Required(e, j, "count"), "count");
    if (o.count < 1) r.Fail(e, "count", std::to_string(o.count) + " is below 1 for a counted objective");
  }
  o.energy = r.Int(e, r.Required(e, j, "energy"), "energy");
  if (o.energy < 0) r.Fail(e, "energy", std::to_string(o.energy) + " is negative");
  // Steps count from 1 while the index counts from 0. The entry at index 3 is step 4 and must be
  // of type Checkout; steps above kRequiredObjectiveCount may have any type.
  const int step = static_cast<int>(index) + 1;
  if (step <= kRequiredObjectiveCount && o.type != RequiredObjectiveType(step))
    r.Fail(e, "type",
           "objective " + std::to_string(step) + " must be of type " + std::string(EnumName(RequiredObjectiveType(step))) +
               ", found " + std::string(EnumName(o.type)));
  return o;
}

// Reads the colour and intensity keys; either list may be absent, which leaves its keys as the
// preset's defaults. Each key gets an Entry of its own, so messages name the key by its index in
// the file, before sorting.
LightPresetSO ReadLightPreset(const Reader& r, const Json& j) {
  Entry e{"lightPreset", "/lightPreset", ""};
  r.RequireObject(e, j);
  LightPresetSO preset;
  if (const Json* list = r.Optional(j, "DayFillColor")) {
    if (!list->is_array()) r.Fail(e, "DayFillColor", "expected a list, found " + Describe(*list));
    for (std::size_t i = 0; i < list->size(); ++i) {
      Entry k{"lightPreset.DayFillColor[" + std::to_string(i) + "]", "/lightPreset/DayFillColor/" + std::to_string(i), ""};
      const Json& key = (*list)[i];
      r.RequireObject(k, key);
      Gradient::Key g;
      g.t = r.Number(k, r.Required(k, key, "t"), "t");
      if (g.t < 0.f || g.t > 1.f) r.Fail(k, "t", Num(g.t) + " is outside 0..1");
      g.color = r.ColorOf(k, r.Required(k, key, "color"), "color");
      preset.DayFillColor.keys.push_back(g);
    }
  }
  if (const Json* list = r.Optional(j, "DayLightIntensity")) {
    if (!list->is_array()) r.Fail(e, "DayLightIntensity", "expected a list, found " + Describe(*list));
    for (std::size_t i = 0; i < list->size(); ++i) {
      Entry k{"lightPreset.DayLightIntensity[" + std::to_string(i) + "]",
              "/lightPreset/DayLightIntensity/" + std::to_string(i), ""};
      const Json& key = (*list)[i];
      r.RequireObject(k, key);
      Curve::Key c;
      c.t = r.Number(k, r.Required(k, key, "t"), "t");
      if (c.t < 0.f || c.t > 1.f) r.Fail(k, "t", Num(c.t) + " is outside 0..1");
      c.value = r.Number(k, r.Required(k, key, "value"), "value");
      preset.DayLightIntensity.keys.push_back(c);
    }
  }
  auto byT = [](const auto& a, const auto& b) { return a.t < b.t; };
  // Keys may stand in any order in the file and end up ascending by t. The sort is stable, so two
  // keys with the same t keep their file order, and with it which of them comes first.
  std::stable_sort(preset.DayFillColor.keys.begin(), preset.DayFillColor.keys.end(), byT);
  std::stable_sort(preset.DayLightIntensity.keys.begin(), preset.DayLightIntensity.keys.end(), byT);
  return preset;
}

// Only the name is required. A tempo, when given, must be above 0; the other absent fields keep
// the defaults of MusicTrack.
MusicTrack ReadMusic(const Reader& r, const Json& j, std::size_t index) {
  const Entry e = ListEntry("music", index, j, "name");
  r.RequireObject(e, j);
  MusicTrack m;
  m.name = r.String(e, r.Required(e, j, "name"), "name");
  if (const Json* v = r.Optional(j, "style")) m.style = r.String(e, *v, "style");
  if (const Json* v = r.Optional(j, "tempo")) {
    m.tempo = r.Number(e, *v, "tempo");
    if (m.tempo <= 0.f) r.Fail(e, "tempo", Num(m.tempo) + " is not above 0");
  }
  if (const Json* v = r.Optional(j, "key")) m.key = r.String(e, *v, "key");
  return m;
}

// Builds the catalogue in order of dependency: products before the licences that point at them,
// licences before the default licences that name them. The result is a fresh object, so a Refusal
// halfway leaves nothing behind.
Catalogue Read(const Reader& r, const Json& root) {
  // The path is empty so that top-level fields come out as /products and not //products.
  const Entry top{"top level", "", ""};
  r.RequireObject(top, root);
  Catalogue c;

  {
    const Json& list = r.Array(top, root, "products");
    IdSet ids;
    c.products.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      c.products.push_back(ReadProduct(r, list[i], i));
      // The id is registered after the entry has been read, so a missing or mistyped ID is
      // reported as such before uniqueness is looked at.
      ids.Add(r, ListEntry("products", i, list[i], "productName"), c.products.back().ID);
    }
    if (!FindProduct(c.products, 1))
      r.FailAt(Entry{"products", "/products", ""}, "ID", "no product has ID 1 (the tutorial's first box needs it)",
               "/products");
  }
  {
    const Json& list = r.Array(top, root, "furniture");
    IdSet ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
      c.furniture.push_back(ReadFurniture(r, list[i], i));
      ids.Add(r, ListEntry("furniture", i, list[i], "furnitureName"), c.furniture.back().ID);
    }
  }
  {
    const Json& list = r.Array(top, root, "licenses");
    IdSet ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
      c.licenses.push_back(ReadLicense(r, list[i], i, c.products));
      ids.Add(r, ListEntry("licenses", i, list[i], "name"), c.licenses.back().ID);
    }
  }
  {
    const Json& list = r.Array(top, root, "defaultLicenses");
    const Entry e{"defaultLicenses", "/defaultLicenses", ""};
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string path = "/defaultLicenses/" + std::to_string(i);
      if (!list[i].is_number_integer()) r.FailAt(e, "", "expected licence ids, found " + Describe(list[i]), path);
      const std::int64_t id = list[i].get<std::int64_t>();
      // Compared in 64 bits, so an id outside the int range matches nothing. The cast below is
      // therefore reached only with the id of an existing licence.
      const bool known = std::any_of(c.licenses.begin(), c.licenses.end(), [&](const LicenseSO& l) { return l.ID == id; });
      if (!known) r.FailAt(e, "", "names licence " + list[i].dump() + ", which is not in the catalogue", path);
      c.defaultLicenses.push_back(static_cast<int>(id));
    }
  }
  {
    const Json& list = r.Array(top, root, "sections");
    IdSet ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
      c.sections.push_back(ReadSection(r, list[i], i));
      ids.Add(r, ListEntry("sections", i, list[i], "name"), c.sections.back().ID);
    }
    auto find = [&](int id) -> const SectionSO* {
      for (const SectionSO& s : c.sections)
        if (s.ID == id) return &s;
      return nullptr;
    };
    // This pass proves that every required section exists. It must finish before the loop check
    // below, which uses the result of find without testing for null.
    for (std::size_t i = 0; i < c.sections.size(); ++i) {
      const SectionSO& s = c.sections[i];
      if (s.requiredSectionID != -1 && !find(s.requiredSectionID))
        r.Fail(ListEntry("sections", i, list[i], "name"), "requiredSectionID",
               "names section " + std::to_string(s.requiredSectionID) + ", which is not in the catalogue");
    }
    for (std::size_t i = 0; i < c.sections.size(); ++i) {
      const Entry e = ListEntry("sections", i, list[i], "name");
      const SectionSO& s = c.sections[i];
      // Follow the chain of requirements: it must end, or the section could never be bought.
      std::string chain = std::to_string(s.ID);
      const SectionSO* at = &s;
      for (std::size_t steps = 0; at->requiredSectionID != -1; ++steps) {
        at = find(at->requiredSectionID);
        chain += " -> " + std::to_string(at->ID);
        // The first test catches loops through the section itself: one that requires itself gives
        // "5 -> 5". The step count catches chains that run into a loop elsewhere: with 3 -> 1, 1
        // -> 2 and 2 -> 1, starting at 3 never returns to 3 and is stopped when steps reaches 4,
        // above the 3 sections. A sound chain has fewer links than there are sections and never
        // gets that far.
        if (at == &s || steps > c.sections.size())
          r.Fail(e, "requiredSectionID", "the required sections form a loop: " + chain);
      }
    }
  }
  if (const Json* v = r.Optional(root, "baseDailyRent")) c.baseDailyRent = r.NonNegative(top, *v, "baseDailyRent");
  {
    const Json& list = r.Array(top, root, "objectives");
    // The length is tested first, because ReadObjective checks only the entries that are there and
    // could not notice a missing step.
    if (list.size() < static_cast<std::size_t>(kRequiredObjectiveCount))
      r.FailAt(Entry{"objectives", "/objectives", ""}, "",
               "has " + std::to_string(list.size()) + " entries; the game needs at least " +
                   std::to_string(kRequiredObjectiveCount),
               "/objectives");
    for (std::size_t i = 0; i < list.size(); ++i) c.objectives.push_back(ReadObjective(r, list[i], i));
  }
  if (const Json* v = r.Optional(root, "lightPreset")) c.lightPreset = ReadLightPreset(r, *v);
  if (const Json* v = r.Optional(root, "music")) {
    // Music is optional, so Array, which insists on the key, cannot be used; its type and length
    // tests are repeated here.
    if (!v->is_array()) r.Fail(top, "music", "expected a list, found " + Describe(*v));
    r.Limit(top, "music", *v);
    for (std::size_t i = 0; i < v->size(); ++i) c.music.push_back(ReadMusic(r, (*v)[i], i));
  }
  return c;
}

}  // namespace

// The step counts from 1. From step 4 on, the three types come in runs, such as 4, 5, 6 and 10,
// 11, 12; steps 1 and 2 have no furniture step after them. Step 3 and any number not listed give
// Other. ReadObjective holds the file to this table, so a change here can make existing catalogues
// invalid.
ObjectiveType RequiredObjectiveType(int step) {
  switch (step) {
    case 1: case 4: case 10: case 15: case 21:
      return ObjectiveType::Checkout;
    case 2: case 5: case 11: case 16: case 22:
      return ObjectiveType::ProductOrdered;
    case 6: case 12: case 17: case 23:
      return ObjectiveType::FurnitureOrdered;
    default:
      return ObjectiveType::Other;
  }
}

// Accepts "#RRGGBB" and "#RRGGBBAA" with digits in either case. `out` is written only on success,
// and without an alpha pair the alpha stays 1. "#FF8000" gives 1, 128/255 (about 0.502) and 0.
bool ParseHexColor(std::string_view text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float c[4] = {1.f, 1.f, 1.f, 1.f};
  // i is the offset after the '#': 0, 2, 4 for seven characters, and also 6 for nine.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    unsigned value = 0;
    const char* first = text.data() + 1 + i;
    const auto r = std::from_chars(first, first + 2, value, 16);
    // from_chars stops quietly at the first character that is not a hex digit, so "1G" would parse
    // as 1. Requiring both characters to be used up refuses it.
    if (r.ec != std::errc{} || r.ptr != first + 2) return false;
    c[i / 2] = static_cast<float>(value) / 255.f;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

// On success `out` is replaced and `error` is left untouched. On failure `error` is set and `out`
// keeps its old content, because Read returns a complete Catalogue before the assignment starts.
bool ParseCatalogue(std::string_view text, std::string_view fileName, Catalogue& out, std::string& error) {
  const std::string file(fileName);
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    error = file + ": not valid JSON: " + what;
    return false;
  } catch (const std::exception& e) {
    error = file + ": could not be read: " + e.what();
    return false;
  }
  try {
    out = Read(Reader(file), root);
    // Refusal does not derive from std::exception, so it needs this handler; the next one is for
    // errors thrown by the libraries, such as running out of memory.
    return true;
  } catch (const Refusal& refusal) {
    error = refusal.message;
  } catch (const std::exception& e) {
    error = file + ": could not be read: " + e.what();
  }
  return false;
}

// Checks that the catalogue has an entry for each model the store itself is fitted with, and stops
// at the first one lacking. An empty `models` list passes.
bool CheckFurnitureModels(const Catalogue& catalogue, std::string_view fileName,
                          const std::vector<RequiredFurnitureModel>& models, std::string& error) {
  for (const RequiredFurnitureModel& need : models) {
    // Finds the first entry with the model, and only that entry is judged when several share it.
    const auto it = std::find_if(catalogue.furniture.begin(), catalogue.furniture.end(),
                                 [&](const FurnitureSO& f) { return f.model == need.model; });
    const std::string needs = ", which the store's own " + need.model + " " + need.fitting + " needs";
    if (it == catalogue.furniture.end()) {
      error = std::string(fileName) + ": furniture: no entry has model " + Quote(need.model) + needs + " (at /furniture)";
      return false;
    }
    // Only the "display" fitting needs holdsProducts; for other fittings it is enough that the
    // model exists.
    if (need.fitting == "display" && !it->holdsProducts) {
      const auto index = static_cast<std::size_t>(it - catalogue.furniture.begin());
      error = std::string(fileName) + ": furniture[" + std::to_string(index) + "] (ID " + std::to_string(it->ID) + " " +
              Quote(it->furnitureName) + "): field \"holdsProducts\": false for model " + Quote(need.model) + needs +
              " to hold products (at /furniture/" + std::to_string(index) + "/holdsProducts)";
      return false;
    }
  }
  return true;
}

// Reads the whole file into memory, in binary mode so that the parser gets the bytes unchanged. An
// empty file is not a read error: it goes on as empty text and is refused as invalid JSON.
bool LoadCatalogue(const std::filesystem::path& file, Catalogue& out, std::string& error) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    error = file.string() + ": cannot be opened";
    return false;
  }
  std::string text;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  // fread returns 0 both at the end of the file and on an error, so ferror tells them apart. It
  // must be asked before fclose, which ends the life of the stream.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = file.string() + ": read error";
    return false;
  }
  return ParseCatalogue(text, file.string(), out, error);
}

}  // namespace tb
