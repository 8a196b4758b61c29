/*
 * Supplies box sizes, display slot sizes and slot heights per furniture model, from built-in
 * defaults or from JSON text. Parsing lays the file over the values already in the target, so a
 * caller wanting fallbacks fills it with Defaults() first. Only an unreadable file or a root that
 * is not an object makes loading fail; bad entries keep their earlier value, mostly with a
 * warning.
 */
#include "content/models/ContentSpecs.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tb {

namespace {

using Json = nlohmann::json;

// The target is written only once all three numbers have passed. For [0.2, 0, 0.1] the zero fails
// the test and the target keeps its old value.
bool ReadVec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  Vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!j[std::size_t(i)].is_number()) return false;
    v[i] = j[std::size_t(i)].get<float>();
    if (!std::isfinite(v[i]) || v[i] <= 0.f) return false;
  }
  out = v;
  return true;
}

bool ReadPositive(const Json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  const float v = it->get<float>();
  if (!std::isfinite(v) || v <= 0.f) return false;
  out = v;
  return true;
}

}  // namespace

// A value outside the enum's range falls back to the first entry, so the returned reference is
// always to a real element.
const BoxSizeSpec& ContentSpecs::Box(BoxSize size) const {
  const int i = static_cast<int>(size);
  return boxes[std::size_t(i >= 0 && i < int(boxes.size()) ? i : 0)];
}

const SlotSpec& ContentSpecs::Slot(FurnitureType type) const {
  const int i = static_cast<int>(type);
  return slots[std::size_t(i >= 0 && i < int(slots.size()) ? i : 0)];
}

ContentSpecs ContentSpecs::Defaults() {
  ContentSpecs s;
  auto box = [&](BoxSize size, Vec3 outer, Vec3 inner) {
    BoxSizeSpec& b = s.boxes[std::size_t(size)];
    b.outer = outer;
    b.inner = inner;
    // The inner sizes below are the outer ones less a wall on both sides: 0.2 - 2 * 0.005 = 0.19.
    // Change them together.
    b.wall = 0.005f;
  };
  box(BoxSize::_15x15x15, {0.15f, 0.15f, 0.15f}, {0.14f, 0.14f, 0.14f});
  box(BoxSize::_20x20x10, {0.2f, 0.1f, 0.2f}, {0.19f, 0.09f, 0.19f});
  box(BoxSize::_20x10x7, {0.2f, 0.07f, 0.1f}, {0.19f, 0.06f, 0.09f});
  box(BoxSize::_20x20x20, {0.2f, 0.2f, 0.2f}, {0.19f, 0.19f, 0.19f});
  box(BoxSize::_8x8x8, {0.08f, 0.08f, 0.08f}, {0.07f, 0.07f, 0.07f});
  box(BoxSize::_30x20x20, {0.3f, 0.2f, 0.2f}, {0.29f, 0.19f, 0.19f});
  // Furniture types not listed here keep the values a new SlotSpec starts with.
  s.slots[std::size_t(FurnitureType::Shelf)] = {0.8f, 0.4f, 0.38f};
  s.slots[std::size_t(FurnitureType::Fridge)] = {0.6f, 0.4f, 0.32f};
  s.slots[std::size_t(FurnitureType::Freezer)] = {0.6f, 0.5f, 0.26f};
  using H = DisplayHeight;
  // One entry per slot, so a repeated height means slots side by side: shelf_large has six slots,
  // two at each height.
  s.furnitureSlots = {
      {"shelf_small", {H::LOW, H::MID, H::HIGH}},
      {"shelf_large", {H::LOW, H::LOW, H::MID, H::MID, H::HIGH, H::HIGH}},
      {"fridge", {H::LOW, H::MID, H::HIGH}},
      {"fridge_double", {H::LOW, H::LOW, H::MID, H::MID, H::HIGH, H::HIGH}},
      {"freezer", {H::LOW, H::LOW}},
      {"freezer_upright", {H::LOW, H::MID, H::HIGH}},
  };
  return s;
}

bool ParseContentSpecs(std::string_view text, ContentSpecs& out, std::string& error) {
  // The last argument turns exceptions off; malformed text then yields a discarded value, which
  // the next test catches before anything in the target is touched.
  const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "the catalogue is not a JSON object";
    return false;
  }
  // Warnings are appended, so those already in the target remain.
  auto warn = [&](std::string w) { out.warnings.push_back(std::move(w)); };

  if (auto it = root.find("boxSizes"); it != root.end() && it->is_object()) {
    for (int i = 0; i < EnumCount<BoxSize>(); ++i) {
      const auto name = std::string(EnumName(static_cast<BoxSize>(i)));
      auto e = it->find(name);
      if (e == it->end()) {
        warn("boxSizes." + name + ": missing, using the default");
        continue;
      }
      // Works on a copy so that an entry counts as a whole: a good "outer" with a bad "wall"
      // changes nothing.
      BoxSizeSpec b = out.boxes[std::size_t(i)];
      bool ok = e->is_object();
      // The object test has to come first, because value() throws on other JSON types. A missing
      // key gives null, which ReadVec3 rejects.
      if (ok) ok = ReadVec3(e->value("outer", Json()), b.outer);
      if (ok) ok = ReadVec3(e->value("inner", Json()), b.inner);
      if (ok) ok = ReadPositive(*e, "wall", b.wall);
      // Equal sizes pass, and the wall is not compared with the gap between inner and outer.
      if (ok) ok = b.inner.x <= b.outer.x && b.inner.y <= b.outer.y && b.inner.z <= b.outer.z;
      if (ok) out.boxes[std::size_t(i)] = b;
      else warn("boxSizes." + name + ": needs positive \"outer\", \"inner\" (inside outer) and \"wall\"");
    }
  } else {
    warn("boxSizes: missing, using the defaults");
  }

  if (auto it = root.find("displaySlots"); it != root.end() && it->is_object()) {
    for (int i = 0; i < EnumCount<FurnitureType>(); ++i) {
      const auto name = std::string(EnumName(static_cast<FurnitureType>(i)));
      auto e = it->find(name);
      SlotSpec s = out.slots[std::size_t(i)];
      // A missing type fails here too and gets the same warning as a malformed one. The end test
      // must stay first, as it guards the dereferences after it.
      const bool ok = e != it->end() && e->is_object() && ReadPositive(*e, "width", s.width) &&
                      ReadPositive(*e, "depth", s.depth) && ReadPositive(*e, "height", s.height);
      if (ok) out.slots[std::size_t(i)] = s;
      else warn("displaySlots." + name + ": needs positive \"width\", \"depth\" and \"height\"");
    }
  } else {
    warn("displaySlots: missing, using the defaults");
  }

  // Unlike the two sections above, a missing list gives no warning, and models it does not mention
  // keep their slots.
  if (auto it = root.find("furniture"); it != root.end() && it->is_array()) {
    for (const Json& f : *it) {
      if (!f.is_object()) continue;
      auto model = f.find("model");
      auto slots = f.find("slots");
      // Furniture without a model name or slots is skipped silently.
      if (model == f.end() || !model->is_string() || slots == f.end()) continue;
      std::vector<DisplayHeight> heights;
      bool ok = slots->is_array();
      if (ok)
        for (const Json& h : *slots) {
          // Entries that are not strings count as unknown names, and one unknown name rejects the
          // whole list.
          const auto v = h.is_string() ? EnumFromName<DisplayHeight>(h.get<std::string>()) : std::nullopt;
          if (!v) {
            ok = false;
            break;
          }
          heights.push_back(*v);
        }
      // Replaces the model's earlier list outright. An empty array is accepted and leaves the
      // model with no slots; if a model appears twice, the last valid list stays.
      if (ok) out.furnitureSlots[model->get<std::string>()] = std::move(heights);
      else warn("furniture \"" + model->get<std::string>() + "\": \"slots\" must list LOW, MID or HIGH");
    }
  }
  return true;
}

bool LoadContentSpecs(const std::filesystem::path& file, ContentSpecs& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // An empty file gives empty text, which is reported as not being a JSON object.
  return ParseContentSpecs(ss.str(), out, error);
}

}  // namespace tb
