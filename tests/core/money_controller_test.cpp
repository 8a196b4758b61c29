/*
 * Checks that the money controller keeps no balance of its own: it reads and writes the save
 * controller's Progression and raises an event for each real change. The fixture puts both
 * controllers on one object and records what the events carry. Tests set Progression directly to
 * choose a starting balance, which raises nothing, so what is recorded comes from the call under
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"

namespace tb {
namespace {

class MoneyControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* game = world.CreateObject("[Game]");
    save = game->AddComponent<SaveController>(store);
    money = game->AddComponent<MoneyController>();
    // Reads the balance while the event is being raised, which is how the tests can tell that the
    // change is made before listeners hear of it.
    moneyEvents = money->OnMoneyUpdated.Scoped([this](float amount) {
      moneySeen.push_back(amount);
      balanceSeen.push_back(money->Money());
    });
    energyEvents = money->OnEnergyUpdated.Scoped([this](int amount) { energySeen.push_back(amount); });
  }

  // Member order matters here: the store is built from this directory's path, so the directory
  // must come first and is removed last.
  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  World world;
  SaveController* save = nullptr;
  MoneyController* money = nullptr;
  std::vector<float> moneySeen, balanceSeen;
  std::vector<int> energySeen;
  // Declared last and so destroyed first: the handlers capture this fixture and are dropped before
  // the vectors and the world go away.
  Subscription moneyEvents, energyEvents;
};

TEST_F(MoneyControllerTest, AFreshGameHasFortyCashAndFiftyEnergy) {
  EXPECT_EQ(money->Money(), 40.f);
  EXPECT_EQ(money->Energy(), 50);
}

TEST_F(MoneyControllerTest, UpdateMoneyCases) {
  const struct {
    const char* name;
    float start, amount, end;
    bool raised;
  } cases[] = {
      {"credit", 40.f, 12.5f, 52.5f, true},
      {"zero raises nothing", 40.f, 0.f, 40.f, false},
      {"negative zero raises nothing", 40.f, -0.f, 40.f, false},
      {"debit below zero", 10.f, -25.f, -15.f, true},
      {"debit to exactly zero", 7.25f, -7.25f, 0.f, true},
      {"not a number is ignored", 40.f, std::nanf(""), 40.f, false},
      {"infinity is ignored", 40.f, INFINITY, 40.f, false},
  };
  for (const auto& c : cases) {
    // Earlier cases leave a balance and recorded events behind, so each case resets both.
    save->Progression.Money = c.start;
    moneySeen.clear();
    balanceSeen.clear();
    money->UpdateMoney(c.amount);
    EXPECT_EQ(money->Money(), c.end) << c.name;
    EXPECT_EQ(save->Progression.Money, c.end) << c.name;
    if (c.raised) {
      ASSERT_EQ(moneySeen.size(), 1u) << c.name;
      EXPECT_EQ(moneySeen[0], c.amount) << c.name;  // the signed amount
      EXPECT_EQ(balanceSeen[0], c.end) << c.name;   // raised after the change
    } else {
      EXPECT_TRUE(moneySeen.empty()) << c.name;
    }
  }
}

TEST_F(MoneyControllerTest, UpdateEnergyCases) {
  money->UpdateEnergy(0);
  EXPECT_TRUE(energySeen.empty());
  // Energy may go below zero: 50 - 60 = -10, and adding 15 then gives 5.
  money->UpdateEnergy(-60);
  EXPECT_EQ(money->Energy(), -10);
  money->UpdateEnergy(15);
  EXPECT_EQ(save->Progression.Energy, 5);
  EXPECT_EQ(energySeen, (std::vector<int>{-60, 15}));
}

TEST_F(MoneyControllerTest, HasMoneyAndHasEnergyIncludeTheExactBalance) {
  save->Progression.Money = 19.99f;
  EXPECT_TRUE(money->HasMoney(19.99f));
  EXPECT_TRUE(money->HasMoney(0.f));
  EXPECT_FALSE(money->HasMoney(20.f));
  // Not a number is never affordable, whatever the balance.
  EXPECT_FALSE(money->HasMoney(std::nanf("")));
  save->Progression.Energy = 10;
  EXPECT_TRUE(money->HasEnergy(10));
  EXPECT_FALSE(money->HasEnergy(11));
}


// Float sums of prices miss their decimal value by a hair either way; the test is in whole cents.
TEST_F(MoneyControllerTest, HasMoneyComparesWholeCents) {
  struct Case {
    float balance;
    float amount;
    bool affordable;
  };
  // In the first case both sides round to 2560 cents, so the purchase goes through although the
  // float balance is slightly smaller. In the last, floats near 1e9 are 64 apart, so the amount is
  // the very next float and still counts as more.
  const Case cases[] = {
      {40.f - 2 * 7.2f, 8 * 3.2f, true},       // 25.599998 in hand, a 25.600000 cart
      {0.1f + 0.2f, 0.3f, true},               // 0.3 short by float noise
      {25.59f, 25.6f, false},                  // a real cent short
      {-0.0001f, 0.f, true},                   // a hair below zero is zero
      {-0.01f, 0.f, false},
      {1e9f, 1e9f + 64.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " for " << c.amount);
    save->Progression.Money = c.balance;
    EXPECT_EQ(money->HasMoney(c.amount), c.affordable);
  }
  save->Progression.Money = 10.f;
  EXPECT_FALSE(money->HasMoney(std::numeric_limits<float>::infinity()));
  // Refused although a plain comparison would call 10 greater than negative infinity.
  EXPECT_FALSE(money->HasMoney(-std::numeric_limits<float>::infinity()));
  // -0.125 is exact in binary, so this is a true half: -12.5 cents becomes -13.
  EXPECT_EQ(MoneyController::ToCents(-0.125), -13);  // halves away from zero
  EXPECT_EQ(MoneyController::ToCents(std::nan("")), 0);
}
TEST_F(MoneyControllerTest, BalancesAreReadFromTheSavedContainerEveryTime) {
  save->Progression.Money = 3.f;
  save->Progression.Energy = 4;
  EXPECT_EQ(money->Money(), 3.f);
  EXPECT_EQ(money->Energy(), 4);
  money->SetMoney(8.f);
  EXPECT_EQ(save->Progression.Money, 8.f);
  // And so they reach the file with the next save.
  ASSERT_TRUE(save->Save());
  // A second store on the same directory has to read the file, so the value cannot come from the
  // first store's memory.
  SaveStore again(dir.path());
  again.Open();
  ProgressionContainer loaded;
  ASSERT_TRUE(again.Load(SaveController::PROGRESSION, loaded));
  EXPECT_EQ(loaded.Money, 8.f);
}

}  // namespace
}  // namespace tb
