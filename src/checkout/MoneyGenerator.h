// MoneyGenerator: banknotes and coins from the object pool.
//
// The scene gives one template per denomination (index = the Cash or Coin value); a template that
// is missing, or whose object carries no Money, gets a plain one with the face value and the Cash
// or Coin sound, so change always adds up even without models.
//   Money* note = MoneyGenerator::Instance->GenerateCash(Cash::Twenty, drawer->Position());
#pragma once

#include <array>
#include <vector>

#include "checkout/Money.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectPool.h"

namespace tb {

class MoneyGenerator : public SingletonComponent<MoneyGenerator> {
 public:
  MoneyGenerator() = default;
  MoneyGenerator(std::vector<const Prefab*> cashTemplates, std::vector<const Prefab*> coinTemplates);

  std::vector<const Prefab*> cashArray;  // 1, 5, 10, 20, 50 dollars
  std::vector<const Prefab*> coinArray;  // 1, 5, 10, 25, 50 cents

  // A banknote at `pos`, turned by a random angle about the vertical axis.
  Money* GenerateCash(Cash cash, const Vec3& pos);
  // A coin at `pos`, lying flat (turned 90 degrees about x).
  Money* GenerateCoin(Coin coin, const Vec3& pos);

 private:
  const Prefab& CashPrefab(int index);
  const Prefab& CoinPrefab(int index);
  Money* Spawn(const Prefab& prefab, const Vec3& pos, const Quat& rot, float value, AudioName sound);

  // The templates actually spawned: the scene's wrapped so each carries its Money.
  std::array<Prefab, kCashCount> cashPrefabs_;
  std::array<Prefab, kCoinCount> coinPrefabs_;
  bool prepared_ = false;
  void Prepare();
};

}  // namespace tb
