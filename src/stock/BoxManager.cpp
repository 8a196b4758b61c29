#include "stock/BoxManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/script/ScriptRegistry.h"
#include "stock/Box.h"
#include "stock/BoxGenerator.h"
#include "stock/StockScript.h"

namespace tb {

namespace {

// Restoring boxes that lie at one spot (a damaged or edited save: the game never leaves two boxes
// there) would have physics pair every one of them with every other at the first step, a cost that
// grows with the square of their number. A restored box whose centre lies within SAME_SPOT of one
// already restored is moved to the next free place of a lattice around that spot instead: 5 x 5
// places a layer, layer above layer. Each spot remembers where its search stopped, so restoring
// costs time and memory in proportion to the number of boxes whatever their positions.
class RestoredSpots {
 public:
  static constexpr float SAME_SPOT = 0.04f;
  static constexpr float LATTICE = 0.4f;  // wider than the largest box
  static constexpr int SEARCH_LIMIT = 100000;

  Vec3 Place(const Vec3& p) {
    if (!Near(p, SAME_SPOT)) return Add(p);
    int& next = nextPlace_[Key(p)];
    for (int tries = 0; tries < SEARCH_LIMIT; ++tries, ++next) {
      const Vec3 q = p + Offset(next);
      if (!Near(q, LATTICE * 0.9f)) {
        ++next;
        return Add(q);
      }
    }
    return Add(p);
  }

 private:
  using CellKey = std::uint64_t;

  static CellKey KeyOf(std::int64_t x, std::int64_t y, std::int64_t z) {
    auto part = [](std::int64_t v) { return static_cast<std::uint64_t>(v) & 0x1FFFFFu; };
    return part(x) | part(y) << 21 | part(z) << 42;
  }
  static std::int64_t CellOf(float v) {
    // Positions are finite (made sane before); far ones share the outermost cells.
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -1e5f, 1e5f) / LATTICE));
  }
  static CellKey Key(const Vec3& p) { return KeyOf(CellOf(p.x), CellOf(p.y), CellOf(p.z)); }

  // The n-th place of the search around a spot: the 25 of a layer nearest first, then upwards.
  static Vec3 Offset(int n) {
    static const std::array<Vec3, 25> layer = [] {
      std::array<Vec3, 25> out{};
      int i = 0;
      for (int dz = -2; dz <= 2; ++dz)
        for (int dx = -2; dx <= 2; ++dx) out[static_cast<std::size_t>(i++)] = Vec3(float(dx), 0.f, float(dz)) * LATTICE;
      std::stable_sort(out.begin(), out.end(), [](const Vec3& a, const Vec3& b) {
        return a.x * a.x + a.z * a.z < b.x * b.x + b.z * b.z;
      });
      return out;
    }();
    return layer[static_cast<std::size_t>(n % 25)] + Vec3(0.f, float(n / 25) * LATTICE, 0.f);
  }

  bool Near(const Vec3& p, float distance) const {
    const std::int64_t cx = CellOf(p.x), cy = CellOf(p.y), cz = CellOf(p.z);
    for (std::int64_t x = cx - 1; x <= cx + 1; ++x)
      for (std::int64_t y = cy - 1; y <= cy + 1; ++y)
        for (std::int64_t z = cz - 1; z <= cz + 1; ++z) {
          const auto it = cells_.find(KeyOf(x, y, z));
          if (it == cells_.end()) continue;
          for (const Vec3& q : it->second) {
            const Vec3 d = q - p;
            if (d.x * d.x + d.y * d.y + d.z * d.z < distance * distance) return true;
          }
        }
    return false;
  }

  Vec3 Add(const Vec3& p) {
    cells_[Key(p)].push_back(p);
    return p;
  }

  std::unordered_map<CellKey, std::vector<Vec3>> cells_;
  std::unordered_map<CellKey, int> nextPlace_;
};

}  // namespace

BoxManager::BoxManager() = default;

void BoxManager::Awake() {
  SaveController* save = SaveController::Instance;
  records_.Attach(save ? &save->Progression.BoxDataList : nullptr);
  BoxGenerator* generator = BoxGenerator::Instance;
  std::vector<BoxData>& list = records_.Data();
  RestoredSpots spots;
  std::unordered_set<const Box*> restored;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!generator) break;
    const Vec3 pos = spots.Place(SanePosition(list[i].pos));
    Box* box = generator->SpawnBox(list[i].boxSize, pos, SaneRotation(list[i].rot));
    // A size with no template: the record stays saved as it was.
    if (!box) continue;
    list[i].pos = pos;
    box->SetBoxData(list[i]);
    // Saved where it lay: a box resting on something sleeps until it is touched or loses its
    // support, so a stack comes back as it was left; one saved in mid-air falls.
    if (box->boxRb) box->boxRb->SleepIfSupported();
    if (restored.insert(box).second) boxList.push_back(box);
  }
}

void BoxManager::Start() {
  ScriptRegistry* reg = ScriptRegistry::Of(world());
  if (!reg) return;
  // Every box in the store: the registered ones by their place in the list, then the others
  // (gift boxes nobody has taken yet) with id -1.
  script_.push_back(reg->RegisterQuery("boxes", [this](const std::vector<std::string>&) {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = 0; i < boxList.size(); ++i) out.push_back(stock_script::BoxJson(static_cast<int>(i), *boxList[i]));
    for (const Box* box : world().FindAll<Box>())
      if (std::find(boxList.begin(), boxList.end(), box) == boxList.end()) out.push_back(stock_script::BoxJson(-1, *box));
    return out;
  }));
}

void BoxManager::OnDestroy() {
  script_.clear();
}

void BoxManager::AddBox(Box* box) {
  if (!box) return;
  records_.Append(box->record_);
  if (std::find(boxList.begin(), boxList.end(), box) == boxList.end()) boxList.push_back(box);
}

void BoxManager::RemoveBox(Box* box) {
  if (!box) return;
  records_.Remove(box->record_);
  std::erase(boxList, box);
}

}  // namespace tb
