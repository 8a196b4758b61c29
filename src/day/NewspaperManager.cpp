/*
 * Offers the newspaper screen when the store opens at the right time, and announces a posted
 * advertisement. Start subscribes to the store status; PostAd is called from outside as an ad's
 * reward.
 */
#include "day/NewspaperManager.h"

#include <nlohmann/json.hpp>

#include "day/DayNightManager.h"
#include "day/StoreStatus.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Screen.h"
#include "kit/NotificationController.h"

namespace tb {

// Day 0 is even as well, so it is excluded by name. Day 2 at minute 419 qualifies; at 420 it does
// not.
bool NewspaperManager::OffersPaperAt(int day, int minute) {
  return day != 0 && day % 2 == 0 && minute >= OFFER_FROM_TIME && minute < OFFER_UNTIL_TIME;
}

void NewspaperManager::Start() {
  if (StoreStatus* status = StoreStatus::Instance)
    subscriptions_.push_back(status->OnStatusChanged.Scoped([this] { StatusChanged(); }));
  if (ScriptRegistry* reg = ScriptRegistry::Of(world()))
    subscriptions_.push_back(reg->RegisterQuery("newspaper", [this](const auto&) {
      return nlohmann::json{{"shown", newspaperUI && newspaperUI->IsShown()}};
    }));
}

void NewspaperManager::OnDestroy() { subscriptions_.clear(); }

void NewspaperManager::StatusChanged() {
  const StoreStatus* status = StoreStatus::Instance;
  const DayNightManager* clock = DayNightManager::Instance;
  // The status event carries no state, so closings are filtered out here.
  if (!status || !clock || !status->IsOpen()) return;
  // A store reopened by ContinueNight is at minute 0, outside the offer hours, so nothing pops up.
  if (OffersPaperAt(clock->CurrentDay(), clock->CurrentTime()) && newspaperUI) newspaperUI->Show();
}

void NewspaperManager::PostAd() {
  OnAdPosted.Raise();
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(AD_POSTED, Colors::Green);
}

}  // namespace tb
