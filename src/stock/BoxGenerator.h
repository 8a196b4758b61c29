// BoxGenerator: makes a box of a given size from the pool.
//
//   Box* box = BoxGenerator::Instance->SpawnBox(product->boxSize, deliveryPoint, Quat(1, 0, 0, 0));
//   if (box) box->Setup(product, false);
//
// Create it before the BoxManager, with one template per box size. The box it returns is neither set
// up nor registered. None (null) when no template has the size or the template makes no Box.
#pragma once

#include <vector>

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Box;
struct Prefab;

struct BoxTemplate {
  BoxSize boxSize = BoxSize::_15x15x15;
  const Prefab* prefab = nullptr;  // must outlive the world
};

class BoxGenerator : public SingletonComponent<BoxGenerator> {
 public:
  explicit BoxGenerator(std::vector<BoxTemplate> templates = {}) : boxTemplateList(std::move(templates)) {}

  std::vector<BoxTemplate> boxTemplateList;

  Box* SpawnBox(BoxSize boxSize, const Vec3& pos, const Quat& rot);
  // The first template of the size, or null.
  const Prefab* TemplateOf(BoxSize boxSize) const;
};

}  // namespace tb
