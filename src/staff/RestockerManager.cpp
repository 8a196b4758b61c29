/*
 * Keeps the list of working restockers together with the number the save remembers. Start reads
 * that number and brings back as many figures without raising it, while a new hire spawns first
 * and is counted afterwards. The number lives in SaveController's progression when there is one,
 * otherwise in a local field.
 */
#include "staff/RestockerManager.h"

#include <algorithm>

#include "core/SaveController.h"
#include "platform/core/GameObject.h"
#include "staff/Restocker.h"
#include "staff/RestockerGenerator.h"

namespace tb {

RestockerManager::RestockerManager() = default;
RestockerManager::~RestockerManager() = default;

int RestockerManager::RestockerCount() const {
  return SaveController::Instance ? SaveController::Instance->Progression.RestockerCount : detachedCount_;
}

void RestockerManager::SetRestockerCount(int count) {
  if (SaveController::Instance)
    SaveController::Instance->Progression.RestockerCount = count;
  else
    detachedCount_ = count;
}

Vec3 RestockerManager::BoxThrowSpot() const {
  return boxThrowSpotTransform ? boxThrowSpotTransform->Position() : transform().Position();
}

void RestockerManager::Start() {
  // The restockers hired before the last save come back. A damaged count is kept within 0 to 8.
  const int saved = std::clamp(RestockerCount(), 0, MaxRestockerCount);
  // Written back only when the clamp changed it: with the default limit a saved 12 becomes 8 and a
  // saved -3 becomes 0.
  if (saved != RestockerCount()) SetRestockerCount(saved);
  // Uses the private spawn, which leaves the count alone. SpawnNewRestocker would count each one
  // again, turning a saved 3 into 6.
  for (int i = 0; i < saved; ++i) SpawnRestocker();
}

void RestockerManager::SpawnNewRestocker() {
  // The count rises only after a figure has really appeared, so a failed spawn leaves it as it
  // was.
  if (!SpawnRestocker()) return;
  SetRestockerCount(RestockerCount() + 1);
}

Restocker* RestockerManager::SpawnRestocker() {
  if (static_cast<int>(restockerList.size()) >= MaxRestockerCount || !RestockerGenerator::Instance) return nullptr;
  const std::size_t n = restockerList.size();
  // The number already employed picks the spawn point: with two in the list the next one takes
  // restockerTransformArray[2]. A short array or a null entry falls back to the manager's own
  // transform.
  Transform* spawn = n < restockerTransformArray.size() ? restockerTransformArray[n] : nullptr;
  if (!spawn) spawn = &transform();
  Restocker* restocker = RestockerGenerator::Instance->SpawnRestocker(spawn->Position(), spawn->Rotation());
  if (!restocker) return nullptr;
  restocker->AddSpawn(spawn);
  restockerList.push_back(restocker);
  return restocker;
}

void RestockerManager::RemoveRestocker(Restocker* restocker) {
  auto it = std::find(restockerList.begin(), restockerList.end(), restocker);
  // Someone not in the list changes nothing, so a second call for the same restocker cannot lower
  // the count twice.
  if (it == restockerList.end()) return;
  restockerList.erase(it);
  SetRestockerCount(std::max(0, RestockerCount() - 1));
}

}  // namespace tb
