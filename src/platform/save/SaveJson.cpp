/*
 * Converts between JSON values and the plain types stored in a save. Each Read checks kind and
 * range before it writes, so on false the caller's value is untouched and can serve as the
 * default. The Value overloads build the forms that Read accepts, with finite floats going through
 * ShortestDouble. Field and Append work directly on an object's entries, in the order they are
 * stored.
 */
#include "platform/save/SaveJson.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tb::savejson {

// Goes through the shortest text that identifies the float. A plain cast of 0.1f gives
// 0.10000000149011612, while this gives the double 0.1, which is written as 0.1.
double ShortestDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
  double d = 0.0;
  if (written.ec != std::errc{} || std::from_chars(buffer, written.ptr, d).ec != std::errc{})
    return static_cast<double>(f);
  return d;
}

bool Read(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get_ref<const Json::boolean_t&>();
  return true;
}

bool Read(const Json& j, int& out) {
  // is_number_integer is also true for unsigned values, so the second test leaves the signed ones.
  // Both kinds occur: parsing stores non-negative numbers as unsigned, while Value builds signed
  // ones.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    const auto v = j.get_ref<const Json::number_integer_t&>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_unsigned()) {
    const auto v = j.get_ref<const Json::number_unsigned_t&>();
    // A value such as 3000000000 is refused here instead of wrapping to a negative int.
    if (v > static_cast<Json::number_unsigned_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_float()) {
    // A whole number written as 3.0 by hand is still a whole number.
    const double v = j.get_ref<const Json::number_float_t&>();
    // 3.5 fails the floor test. The range is checked before the cast, because converting an
    // out-of-range double to int is undefined.
    if (!std::isfinite(v) || v != std::floor(v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
      return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

bool Read(const Json& j, float& out) {
  double v = 0.0;
  if (j.is_number_float())
    v = j.get_ref<const Json::number_float_t&>();
  else if (j.is_number_unsigned())
    v = static_cast<double>(j.get_ref<const Json::number_unsigned_t&>());
  else if (j.is_number_integer())
    v = static_cast<double>(j.get_ref<const Json::number_integer_t&>());
  else
    return false;
  // Checked before narrowing: 1e39 is a fine double but lies beyond the float range.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

bool Read(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get_ref<const Json::string_t&>();
  return true;
}

namespace {
template <int N>
bool ReadFloats(const Json& j, float (&values)[N]) {
  // The length must match exactly. A bad later element leaves earlier ones already written, so
  // callers pass a local array and copy it only on success.
  if (!j.is_array() || j.size() != N) return false;
  for (int i = 0; i < N; ++i)
    if (!Read(j[static_cast<std::size_t>(i)], values[i])) return false;
  return true;
}
}  // namespace

bool Read(const Json& j, Vec3& out) {
  float v[3];
  if (!ReadFloats(j, v)) return false;
  out = Vec3(v[0], v[1], v[2]);
  return true;
}

bool Read(const Json& j, Quat& out) {
  float v[4];
  if (!ReadFloats(j, v)) return false;
  // Assigned by name, so the stored order x, y, z, w does not depend on a constructor's argument
  // order.
  out.x = v[0];
  out.y = v[1];
  out.z = v[2];
  out.w = v[3];
  return true;
}

bool Read(const Json& j, std::vector<int>& out) {
  if (!j.is_array()) return false;
  out.clear();
  out.reserve(j.size());
  for (const Json& e : j) {
    int v = 0;
    // Unreadable elements are skipped and the call still succeeds: [1, "a", 3] gives 1 and 3, so
    // positions can shift.
    if (Read(e, v)) out.push_back(v);
  }
  return true;
}

Json Value(bool v) { return Json(v); }
Json Value(int v) { return Json(static_cast<Json::number_integer_t>(v)); }
Json Value(float v) {
  // JSON has no NaN or infinity; write a plain 0 so the file stays readable.
  if (!std::isfinite(v)) return Json(0);
  return Json(ShortestDouble(v));
}
Json Value(const std::string& v) { return Json(v); }

Json Value(const Vec3& v) {
  Json a = Json::array();
  // The underlying array is used because Json itself offers no reserve.
  auto& arr = a.get_ref<Json::array_t&>();
  arr.reserve(3);
  arr.push_back(Value(v.x));
  arr.push_back(Value(v.y));
  arr.push_back(Value(v.z));
  return a;
}

Json Value(const Quat& v) {
  Json a = Json::array();
  auto& arr = a.get_ref<Json::array_t&>();
  arr.reserve(4);
  arr.push_back(Value(v.x));
  arr.push_back(Value(v.y));
  arr.push_back(Value(v.z));
  arr.push_back(Value(v.w));
  return a;
}

Json Value(const std::vector<int>& v) {
  Json a = Json::array();
  auto& arr = a.get_ref<Json::array_t&>();
  arr.reserve(v.size());
  for (int x : v) arr.emplace_back(static_cast<Json::number_integer_t>(x));
  return a;
}

// Scans from the front, so the first of two equal keys wins. The pointer leads into j and holds
// only until that object changes.
const Json* Field(const Json& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  const auto& obj = j.get_ref<const Json::object_t&>();
  for (const auto& entry : obj)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

void Append(Json& object, std::string_view key, Json value) {
  // Anything that is not an object, null included, is replaced by an empty one and its content is
  // lost.
  if (!object.is_object()) object = Json::object();
  // The cast reaches the plain container beneath the ordered map, whose own emplace would search
  // for the key each time. Nothing checks for duplicates here, so the caller must append each key
  // once.
  auto& container = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  container.emplace_back(std::string(key), std::move(value));
}

}  // namespace tb::savejson
