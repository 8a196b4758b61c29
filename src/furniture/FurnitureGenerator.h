// FurnitureGenerator: makes a furniture piece from its catalogue id, from the pool. Create it before
// the display and furniture managers.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class GameObject;

class FurnitureGenerator : public SingletonComponent<FurnitureGenerator> {
 public:
  // An instance of the piece's template at the pose; null for an unknown id or a piece with no
  // template.
  GameObject* SpawnFurniture(int furnitureID, const Vec3& position, const Quat& rotation);
};

}  // namespace tb
