/*
 * Decides when to offer the rating prompt and turns a first rating into a one-time reward. Start
 * hooks the prompt to its events and asks the review service for a flow in advance. RateUs
 * launches the flow held in reviewInfo, or requests one first, and a failure at either stage leads
 * to DirectlyOpen. Answers arrive in callbacks, so each carries its routine number and is dropped
 * once a newer number has been given out.
 */
#include "screens/AppRatingManager.h"

#include <nlohmann/json.hpp>

#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "day/DayNightManager.h"
#include "ordering/DeliveryController.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Screen.h"
#include "progression/TutorialManager.h"
#include "kit/NotificationController.h"

namespace tb {

bool AppRatingManager::HasRated() const { return SaveController::Instance && SaveController::Instance->Permissions.HasRated; }

void AppRatingManager::SetHasRated(bool rated) {
  if (SaveController::Instance && rated) SaveController::Instance->Permissions.HasRated = true;
}

void AppRatingManager::Start() {
  if (auto* services = world().GetSystem<PlatformServices>()) review_ = &services->review();
  if (TutorialManager* tutorial = TutorialManager::Instance)
    subscriptions_.push_back(tutorial->OnTutorialFinished.Scoped([this] { OfferPrompt(); }));
  if (DayNightManager* clock = DayNightManager::Instance)
    subscriptions_.push_back(clock->OnCurrentDayEnded.Scoped([this, clock] {
      const int day = clock->CurrentDay();
      // Day 0 needs its own test because 0 % 3 is also 0.
      if (day != 0 && day % RATING_DAY_INTERVAL == 0) OfferPrompt();
    }));
  if (ScriptRegistry* reg = ScriptRegistry::Of(world()))
    subscriptions_.push_back(reg->RegisterQuery("rating", [this](const auto&) {
      nlohmann::json out{{"rated", HasRated()}, {"shown", rateUsUI && rateUsUI->IsShown()}};
      if (auto* services = world().GetSystem<PlatformServices>())
        if (auto* rec = dynamic_cast<RecordingAddressOpener*>(&services->addresses())) out["opened"] = rec->opened;
      return out;
    }));
  // Not forced: a failure here neither opens the market page nor pays the reward.
  Request(false, nullptr);
}

// Pending review callbacks share this flag, so a late answer sees false and returns before it
// touches a member.
void AppRatingManager::OnDestroy() {
  *alive_ = false;
  subscriptions_.clear();
}

void AppRatingManager::OfferPrompt() {
  if (!HasRated() && rateUsUI) rateUsUI->Show();
}

void AppRatingManager::Request(bool force, std::function<void()> then) {
  if (!review_) {
    // Without a review service `then` is never called; the market page takes the place of the
    // launch.
    if (force) DirectlyOpen(true);
    return;
  }
  const int routine = ++requestRoutine_;
  review_->RequestReviewFlow([this, alive = alive_, routine, force, then = std::move(then)](std::optional<ReviewInfo> info) {
    if (!*alive || routine != requestRoutine_) return;  // stopped meanwhile
    if (info) {
      reviewInfo = info;
      if (then) then();
    } else if (force) {
      DirectlyOpen(true);
    }
  });
}

void AppRatingManager::RateUs() {
  ++launchRoutine_;  // a launch still running is stopped
  if (!reviewInfo) {
    // Outdates a pending request: if Start's was number 1, this makes it 2 and Request 3, so
    // answer 1 is ignored.
    ++requestRoutine_;
    Request(true, [this] { Launch(); });
    return;
  }
  Launch();
}

void AppRatingManager::Launch() {
  if (!review_ || !reviewInfo) return;
  const int routine = ++launchRoutine_;
  // A copy, since the callback resets reviewInfo and could run before LaunchReviewFlow returns.
  const ReviewInfo info = *reviewInfo;
  review_->LaunchReviewFlow(info, [this, alive = alive_, routine](bool launched) {
    if (!*alive || routine != launchRoutine_) return;
    // Each info serves one launch, successful or not; the next RateUs requests another.
    reviewInfo.reset();
    if (!launched) {
      DirectlyOpen(true);
      return;
    }
    if (!HasRated()) GrantRatingReward();
  });
}

void AppRatingManager::DirectlyOpen(bool giveRatingReward) {
  if (auto* services = world().GetSystem<PlatformServices>()) services->addresses().Open(services->AppMarketPage());
  if (giveRatingReward && !HasRated()) GrantRatingReward();
}

void AppRatingManager::GrantRatingReward() {
  SetHasRated(true);
  // With no products or no delivery controller the boxes are skipped, but the cash below is still
  // paid.
  if (const IDManager* ids = IDManager::Instance; ids && ids->GetProductListCount() > 0 && DeliveryController::Instance) {
    const int id = world().random().Range(1, ids->GetProductListCount() + 1);
    DeliveryController::Instance->SetDeliveryItems({CartProductQuantity(id, REWARD_BOX_COUNT, CartProduct::PRODUCT)});
  }
  if (MoneyController::Instance) MoneyController::Instance->UpdateMoney(REWARD_CASH);
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(THANK_YOU, Colors::Green);
}

}  // namespace tb
