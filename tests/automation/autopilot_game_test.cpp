// The autopilot in the whole assembled game, headless: from a new save it answers the tutorial's
// panels, looks and walks, carries the tutorial's box to a shelf and stocks it, throws the empty
// box away, prices the product inside the good band and opens the store with the sign — every bit
// of it through scripted input.
#include <gtest/gtest.h>

#include <sstream>

#include "automation/GameRig.h"
#include "core/IDManager.h"
#include "day/StoreStatus.h"
#include "pricing/PriceController.h"
#include "platform/save/save_test_support.h"
#include "progression/TutorialManager.h"

namespace tb::test {
namespace {

TEST(AutopilotInTheGame, PlaysTheTutorialFromStockingToOpeningTheStore) {
  testing_support::TempDir dir;
  std::ostringstream out, err;
  bench::RigOptions o;
  o.saveDir = dir.path();
  o.autopilot = true;
  o.pilot.out = &out;
  o.pilot.err = &err;
  o.pilot.speedUp = false;
  bench::GameRig rig(o);
  ASSERT_TRUE(rig.ok) << rig.error;
  ASSERT_TRUE(TutorialManager::Instance);
  bool opened = false;
  for (int i = 0; i < 60 * 90 && !rig.world->quitRequested() && !opened; ++i) {
    rig.world->Step(1.f / 60.f);
    opened = StoreStatus::Instance && StoreStatus::Instance->IsOpen();
  }
  EXPECT_GE(TutorialManager::Instance->Step(), 8) << "box taken, opened, stocked, thrown away, priced";
  ASSERT_TRUE(PriceController::Instance);
  ASSERT_FALSE(PriceController::Instance->PlayerProductPriceList().empty());
  for (const ProductPrice& p : PriceController::Instance->PlayerProductPriceList()) {
    const ProductSO* product = IDManager::Instance ? IDManager::Instance->GetProductFromID(p.productID) : nullptr;
    ASSERT_TRUE(product);
    EXPECT_GE(p.price, 0.9f * product->marketPrice - 0.005f);
    EXPECT_LE(p.price, 1.3f * product->marketPrice + 0.005f);
  }
  EXPECT_TRUE(opened) << "task: " << rig.pilot->CurrentTask() << "\n" << err.str();
  EXPECT_FALSE(rig.pilot->Finished()) << err.str();
}

}  // namespace
}  // namespace tb::test
