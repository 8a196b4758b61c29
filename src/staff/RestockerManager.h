// RestockerManager: the hired restockers: how many the store employs (the saved
// ProgressionContainer.RestockerCount), where each appears (the spawn points, in order), the spot
// where a box no slot can take is dropped, the upper limit, and their leaving when fired. At start
// the saved number of restockers are back at their spawn points.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Restocker;
class Transform;

class RestockerManager : public SingletonComponent<RestockerManager> {
 public:
  RestockerManager();
  ~RestockerManager() override;

  std::vector<Transform*> restockerTransformArray;  // spawn points (scene)
  Transform* boxThrowSpotTransform = nullptr;       // scene
  std::vector<Restocker*> restockerList;            // employed now, in hiring order
  int MaxRestockerCount = 8;

  // The saved count (a count of its own when there is no saved game).
  int RestockerCount() const;
  void SetRestockerCount(int count);
  // Where a restocker drops a box it cannot use (the manager's own position without a spot).
  Vec3 BoxThrowSpot() const;

  // Hires one: a restocker at the next spawn point, and the count rises by 1.
  void SpawnNewRestocker();
  bool CanGetRestocker() const { return RestockerCount() < MaxRestockerCount; }
  // A fired restocker leaves the list and the count falls by 1.
  void RemoveRestocker(Restocker* restocker);

  void Start() override;

 private:
  Restocker* SpawnRestocker();
  int detachedCount_ = 0;
};

}  // namespace tb
