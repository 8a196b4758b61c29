/*
 * Switches a list of lamp objects by the clock's morning and evening events; until the first event
 * they keep the state the scene gave them.
 */
#include "day/NightLight.h"

#include "day/DayNightManager.h"
#include "platform/core/GameObject.h"

namespace tb {

void NightLight::SetLights(bool on) {
  // Null entries are skipped.
  for (GameObject* lamp : lightList)
    if (lamp) lamp->SetActive(on);
}

void NightLight::Start() {
  DayNightManager* clock = DayNightManager::Instance;
  if (!clock) return;
  morning_ = clock->OnMorning.Scoped([this] { SetLights(false); });
  evening_ = clock->OnEvening.Scoped([this] { SetLights(true); });
}

}  // namespace tb
