/*
 * Shows one of the authored front pages and turns a tap into a request for a rewarded ad. Start
 * picks the page from the day and subscribes to the day end, which draws another. The ad's reward
 * reaches NewspaperManager through a callback, apart from the tap itself.
 */
#include "day/Newspaper.h"

#include "day/DayNightManager.h"
#include "day/NewspaperManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "services/AdsManager.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"

namespace tb {

void Newspaper::Start() {
  if (outline) outline->SetEnabled(false);
  // A fresh start shows the day's own page (no random draw); each day end picks one at random.
  if (DayNightManager* clock = DayNightManager::Instance) ShowFrontPage(clock->CurrentDay());
  if (DayNightManager* clock = DayNightManager::Instance)
    dayEnded_ = clock->OnCurrentDayEnded.Scoped([this] {
      if (!frontPages.empty()) ShowFrontPage(world().random().Range(0, int(frontPages.size())));
    });
}

void Newspaper::OnDestroy() { dayEnded_.Reset(); }

void Newspaper::ShowFrontPage(int index) {
  // An empty list would make the modulo below divide by zero.
  if (frontPages.empty()) return;
  // Wraps any index into the list, negative ones too: with 5 pages, 7 gives 2, and -1 gives -1,
  // then 4.
  frontPage_ = ((index % int(frontPages.size())) + int(frontPages.size())) % int(frontPages.size());
  if (frontPageRenderer) frontPageRenderer->material = frontPages[std::size_t(frontPage_)];
}

void Newspaper::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}

void Newspaper::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool Newspaper::Interact() {
  // The reward looks the manager up when it runs and captures nothing, so it does not depend on
  // this paper still existing. A missing AdsManager counts as no ad shown.
  const bool shown = AdsManager::Instance && AdsManager::Instance->ShowRewardedAd([] {
    if (NewspaperManager::Instance) NewspaperManager::Instance->PostAd();
  });
  if (!shown && NotificationController::Instance)
    NotificationController::Instance->DisplayMessage(AD_NOT_READY, Colors::Red);
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
  return false;
}

}  // namespace tb
