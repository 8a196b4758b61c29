/*
 * Turns sales and deliveries into experience and experience into store levels. Start subscribes to
 * the till, the cashiers and the deliveries that exist at that moment, and all of them feed
 * UpdateStoreExperience, which writes the new values, pays the bonus and raises the events. Level
 * and experience go through getters and setters that choose between the saved game and the
 * detached fields, so the rest of the code need not know which is in use.
 */
#include "progression/StoreLevelController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "checkout/CheckoutInteraction.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "customers/CustomerController.h"
#include "ordering/DeliveryController.h"
#include "staff/Cashier.h"
#include "staff/CashierGenerator.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"

namespace tb {

int StoreLevelController::StoreLevel() const {
  return SaveController::Instance ? SaveController::Instance->Progression.StoreLevel : detachedLevel_;
}

void StoreLevelController::SetStoreLevel(int level) {
  if (SaveController::Instance)
    SaveController::Instance->Progression.StoreLevel = level;
  else
    detachedLevel_ = level;
}

int StoreLevelController::StoreExperience() const {
  return SaveController::Instance ? SaveController::Instance->Progression.StoreExperience : detachedExperience_;
}

void StoreLevelController::SetStoreExperience(int experience) {
  if (SaveController::Instance)
    SaveController::Instance->Progression.StoreExperience = experience;
  else
    detachedExperience_ = experience;
}

int StoreLevelController::StoreLevelExperienceThreshold() const {
  return StoreLevel() * StoreLevelExperienceThresholdMultiplier;
}

// At level 3 the threshold is 3000: 2950 plus 100 gives 3050, so the store moves to level 4 with 0
// experience and the 50 left over are lost. A negative amount can lower experience but not the
// level: 30 minus 50 stays at 0.
void StoreLevelController::UpdateStoreExperience(int amount) {
  if (amount == 0) return;
  // Experience never goes below the start of the level, whatever a caller passes.
  const long long sum = static_cast<long long>(StoreExperience()) + amount;
  // The sum is taken in 64 bits and capped at a value that fits an int, so a huge amount cannot
  // overflow.
  SetStoreExperience(static_cast<int>(std::clamp<long long>(sum, 0, 2'000'000'000)));
  if (StoreExperience() >= StoreLevelExperienceThreshold()) {
    SetStoreExperience(0);
    SetStoreLevel(StoreLevel() + 1);
    if (MoneyController::Instance) MoneyController::Instance->UpdateMoney(LEVEL_UP_BONUS);
    // Level, experience and bonus are all updated before this, so listeners read the new state.
    OnStoreLevelUpdated.Raise();
  }
  OnStoreExperienceUpdated.Raise(amount);
}

float StoreLevelController::GetStoreExperienceNormalized() const {
  const int threshold = StoreLevelExperienceThreshold();
  // A level of 0 or less would give no usable threshold; this avoids dividing by zero.
  if (threshold <= 0) return 0.f;
  return std::clamp(float(StoreExperience()) / float(threshold), 0.f, 1.f);
}

// Up to level 5 the floor of 50 applies; level 6 gives 60.
int StoreLevelController::DeliveryExperience() const { return std::max(50, 10 * StoreLevel()); }

void StoreLevelController::Start() {
  if (CheckoutInteraction* till = CheckoutInteraction::Instance)
    subscriptions_.push_back(till->OnSaleSucceeded.Scoped([this] { UpdateStoreExperience(CheckoutInteraction::EXPERIENCE_PER_SALE); }));
  if (CashierGenerator* cashiers = CashierGenerator::Instance)
    subscriptions_.push_back(cashiers->OnCashierSale.Scoped([this] { UpdateStoreExperience(Cashier::SALE_EXPERIENCE); }));
  // The amount is computed when a piece arrives, so it follows the level of that moment.
  if (DeliveryController* delivery = DeliveryController::Instance)
    subscriptions_.push_back(delivery->OnPieceDelivered.Scoped([this](CartProduct) { UpdateStoreExperience(DeliveryExperience()); }));
  subscriptions_.push_back(OnStoreLevelUpdated.Scoped([] {
    if (CustomerController::Instance) CustomerController::Instance->UpdateCustomerInfo();
  }));
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("storeLevel", [this](const auto&) {
      return nlohmann::json{{"level", StoreLevel()},
                            {"experience", StoreExperience()},
                            {"threshold", StoreLevelExperienceThreshold()}};
    }));
    script_.push_back(reg->RegisterQuery("level", [this](const auto&) { return nlohmann::json(StoreLevel()); }));
  }
}

void StoreLevelController::OnDestroy() {
  subscriptions_.clear();
  script_.clear();
}

}  // namespace tb
