/*
 * Forwards the day code's questions to neighbouring singletons, looked up afresh at each call so
 * that no pointer is kept here. The headers found at compile time decide which forwards are built
 * in. Where a singleton is null at run time, the call falls back to a default or does nothing.
 */
#include "day/DayLinks.h"

#include "core/Catalogue.h"
#include "core/IDManager.h"
#include "core/SaveController.h"
#include "settings/SoundController.h"

#if __has_include("progression/SectionController.h")
#include "progression/SectionController.h"
#define TB_DAY_HAS_SECTIONS 1
#endif
#if __has_include("customers/CustomerController.h")
#include "customers/CustomerController.h"
#define TB_DAY_HAS_CUSTOMERS 1
#endif
#if __has_include("progression/TutorialManager.h")
#include "progression/TutorialManager.h"
#define TB_DAY_HAS_TUTORIAL 1
#endif

namespace tb::day_links {

namespace {
constexpr float kBaseDailyRent = 10.f;
constexpr int kCustomerEndTime = 1290;
}  // namespace

// Without a section controller the rent is built from the saved progress: a base of 12 and a last
// section costing 8 give 20, and earlier sections add nothing.
float CurrentRent() {
#ifdef TB_DAY_HAS_SECTIONS
  if (SectionController::Instance) return SectionController::Instance->GetCurrentRent();
#endif
  float rent = kBaseDailyRent;
  const IDManager* ids = IDManager::Instance;
  if (ids && ids->catalogue()) rent = ids->catalogue()->baseDailyRent;
  if (SaveController::Instance && ids) {
    const auto& owned = SaveController::Instance->Progression.UnlockedSectionList;
    // back() on an empty list is undefined, hence the check; an ID that finds no section leaves
    // the base rent as it is.
    if (!owned.empty())
      if (const SectionSO* section = ids->GetSectionFromID(owned.back())) rent += section->dailyRentCost;
  }
  return rent;
}

int CustomersInStore() {
#ifdef TB_DAY_HAS_CUSTOMERS
  if (CustomerController::Instance) return CustomerController::Instance->CustomerCount();
#endif
  return 0;
}

int CustomerEndTime() {
#ifdef TB_DAY_HAS_CUSTOMERS
  return CustomerController::CUSTOMER_END_TIME;
#else
  return kCustomerEndTime;
#endif
}

Subscription OnAllCustomersRemoved(std::function<void()> handler) {
#ifdef TB_DAY_HAS_CUSTOMERS
  // The lambda accepts whatever the event passes and drops it, since the handler takes no
  // arguments.
  if (CustomerController::Instance)
    return CustomerController::Instance->OnAllCustomersRemoved.Scoped([h = std::move(handler)](auto&&...) { h(); });
#endif
  (void)handler;
  return {};
}

int TutorialStep() { return SaveController::Instance ? SaveController::Instance->Tutorial.Step : -1; }

void TutorialNextStep() {
#ifdef TB_DAY_HAS_TUTORIAL
  if (TutorialManager::Instance) TutorialManager::Instance->NextStep();
#endif
}

void PlaySound(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}

}  // namespace tb::day_links
