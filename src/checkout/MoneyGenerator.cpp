/*
 * Supplies banknotes and coins by denomination from the world's object pool. The first request
 * wraps each scene template, or a plain built mesh, in a prefab that adds a Money if the object
 * has none; later requests reuse those prefabs. The Generate methods check the index and choose
 * the rotation, then Spawn takes the object from the pool and returns its Money.
 */
#include "checkout/MoneyGenerator.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace tb {

namespace {

// Plain looks for a drawer without models: a green note, a silver or brass coin.
void BuildPlainNote(GameObject& go, int index) {
  static const MeshPtr mesh = std::make_shared<Mesh>(Primitives::Box({0.15f, 0.003f, 0.07f}));
  static const Color kColors[kCashCount] = {{0.55f, 0.75f, 0.5f, 1.f}, {0.6f, 0.55f, 0.8f, 1.f}, {0.85f, 0.6f, 0.45f, 1.f},
                                            {0.45f, 0.7f, 0.55f, 1.f}, {0.85f, 0.75f, 0.4f, 1.f}};
  go.AddComponent<MeshRenderer>(mesh, Material::Create(kColors[index % kCashCount]));
}

void BuildPlainCoin(GameObject& go, int index) {
  // The coin is turned 90 degrees about x when it comes out, so its disc faces local z here.
  static const MeshPtr mesh = std::make_shared<Mesh>(Primitives::Cylinder(0.012f, 0.003f, 14));
  // The mesh sits on a child so that its turn and scale stay apart from the root's spawn rotation.
  // The root's 90 degrees about x and this -90 cancel out.
  GameObject* disc = go.world().CreateObject("Disc", &go.transform);
  disc->transform.localRotation = QuatFromEuler({-90.f, 0.f, 0.f});
  // Index 0 keeps the base size; index 4 is 1 + 0.12 * 4 = 1.48 times as large, thickness
  // included.
  disc->transform.localScale = Vec3(1.f + 0.12f * static_cast<float>(index));
  disc->AddComponent<MeshRenderer>(mesh, Material::Create(index == 0 ? Color{0.75f, 0.5f, 0.3f, 1.f}
                                                                     : Color{0.78f, 0.8f, 0.82f, 1.f}));
}

}  // namespace

MoneyGenerator::MoneyGenerator(std::vector<const Prefab*> cashTemplates, std::vector<const Prefab*> coinTemplates)
    : cashArray(std::move(cashTemplates)), coinArray(std::move(coinTemplates)) {}

void MoneyGenerator::Prepare() {
  // The template arrays are read once, so they must be filled before the first Generate call;
  // later changes have no effect.
  if (prepared_) return;
  prepared_ = true;
  for (int i = 0; i < kCashCount; ++i) {
    // A short array and a null entry both end as null: with three templates, indexes 3 and 4 get
    // the plain note.
    const Prefab* scene = i < static_cast<int>(cashArray.size()) ? cashArray[static_cast<std::size_t>(i)] : nullptr;
    const float value = CashValue(static_cast<Cash>(i));
    // The build step keeps the template's pointer, not a copy, so the template must outlive this
    // prefab.
    cashPrefabs_[static_cast<std::size_t>(i)] = Prefab{
        scene ? scene->name : "Cash " + std::to_string(i), [scene, i, value](GameObject& go) {
          if (scene && scene->build)
            scene->build(go);
          else
            BuildPlainNote(go, i);
          // A Money the template brings is kept, even if its value differs from the face value.
          if (!go.GetComponent<Money>()) go.AddComponent<Money>(value, AudioName::Cash);
        }};
  }
  for (int i = 0; i < kCoinCount; ++i) {
    const Prefab* scene = i < static_cast<int>(coinArray.size()) ? coinArray[static_cast<std::size_t>(i)] : nullptr;
    const float value = CoinValue(static_cast<Coin>(i));
    coinPrefabs_[static_cast<std::size_t>(i)] = Prefab{
        scene ? scene->name : "Coin " + std::to_string(i), [scene, i, value](GameObject& go) {
          if (scene && scene->build)
            scene->build(go);
          else
            BuildPlainCoin(go, i);
          if (!go.GetComponent<Money>()) go.AddComponent<Money>(value, AudioName::Coin);
        }};
  }
}

const Prefab& MoneyGenerator::CashPrefab(int index) {
  Prepare();
  return cashPrefabs_[static_cast<std::size_t>(index)];
}

const Prefab& MoneyGenerator::CoinPrefab(int index) {
  Prepare();
  return coinPrefabs_[static_cast<std::size_t>(index)];
}

Money* MoneyGenerator::Spawn(const Prefab& prefab, const Vec3& pos, const Quat& rot, float value, AudioName sound) {
  GameObject* go = world().pool().Spawn(prefab, pos, rot);
  if (!go) return nullptr;
  Money* money = go->GetComponent<Money>();
  // The value and sound passed in count only here, for an object that came without a Money.
  if (!money) money = go->AddComponent<Money>(value, sound);
  return money;
}

Money* MoneyGenerator::GenerateCash(Cash cash, const Vec3& pos) {
  const int i = static_cast<int>(cash);
  // A cast can put any int in the enum, and CashPrefab indexes its array unchecked, so a bad value
  // stops here with null.
  if (i < 0 || i >= kCashCount) return nullptr;
  const float yaw = world().random().Range(0.f, 360.f);
  return Spawn(CashPrefab(i), pos, QuatFromYaw(yaw), CashValue(cash), AudioName::Cash);
}

Money* MoneyGenerator::GenerateCoin(Coin coin, const Vec3& pos) {
  const int i = static_cast<int>(coin);
  if (i < 0 || i >= kCoinCount) return nullptr;
  return Spawn(CoinPrefab(i), pos, QuatFromEuler({90.f, 0.f, 0.f}), CoinValue(coin), AudioName::Coin);
}

}  // namespace tb
