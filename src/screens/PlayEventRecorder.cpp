/*
 * Turns game events into play-event records. Start subscribes to the controllers that exist at
 * that moment, and each handler sends a name and a small JSON object through Record to
 * BankController, which checks consent. A controller created after Start is not picked up.
 */
#include "screens/PlayEventRecorder.h"

#include "core/SaveController.h"
#include "day/DayNightManager.h"
#include "ordering/ComputerStoreController.h"
#include "progression/LicenseController.h"
#include "progression/SectionController.h"
#include "progression/StoreLevelController.h"
#include "services/BankController.h"

namespace tb {

namespace {
void Record(const char* name, nlohmann::json fields) {
  if (BankController::Instance) BankController::Instance->RecordPlayEvent(name, std::move(fields));
}
}  // namespace

void PlayEventRecorder::Start() {
  if (DayNightManager* clock = DayNightManager::Instance)
    subscriptions_.push_back(clock->OnCurrentDayEnded.Scoped([clock] { Record("day_end", {{"day", clock->CurrentDay()}}); }));
  if (StoreLevelController* level = StoreLevelController::Instance)
    subscriptions_.push_back(level->OnStoreLevelUpdated.Scoped([] {
      // The level is read when the event fires, not when Start runs; 0 stands for a missing
      // SaveController.
      Record("level_up", {{"level", SaveController::Instance ? SaveController::Instance->Progression.StoreLevel : 0}});
    }));
  // The double braces build the object {"kind": "order"}; a single pair would build a two-element
  // array, which RecordPlayEvent does not merge.
  if (ComputerStoreController* store = ComputerStoreController::Instance)
    subscriptions_.push_back(store->OnPurchased.Scoped([] { Record("purchase", {{"kind", "order"}}); }));
  if (LicenseController* licences = LicenseController::Instance)
    subscriptions_.push_back(licences->OnLicensePurchased.Scoped([] { Record("purchase", {{"kind", "licence"}}); }));
  if (SectionController* sections = SectionController::Instance)
    subscriptions_.push_back(sections->OnSectionPurchased.Scoped([] { Record("purchase", {{"kind", "section"}}); }));
}

void PlayEventRecorder::OnDestroy() { subscriptions_.clear(); }

}  // namespace tb
