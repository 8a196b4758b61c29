/*
 * Picks the first template of the wanted size that has a prefab and spawns it from the world's
 * pool, answering null when any step fails.
 */
#include "stock/BoxGenerator.h"

#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/World.h"
#include "stock/Box.h"

namespace tb {

const Prefab* BoxGenerator::TemplateOf(BoxSize boxSize) const {
  for (const BoxTemplate& t : boxTemplateList)
    if (t.boxSize == boxSize && t.prefab) return t.prefab;
  return nullptr;
}

Box* BoxGenerator::SpawnBox(BoxSize boxSize, const Vec3& pos, const Quat& rot) {
  const Prefab* prefab = TemplateOf(boxSize);
  if (!prefab) return nullptr;
  GameObject* go = world().pool().Spawn(*prefab, pos, rot);
  Box* box = go ? go->GetComponent<Box>() : nullptr;
  if (!box) {
    // Nobody else knows this object, so without the return it would stay active in the world.
    if (go) world().pool().Return(go);
    return nullptr;
  }
  return box;
}

}  // namespace tb
