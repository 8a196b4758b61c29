// Outside the store: the paved sidewalk along the front, the car park, the road beyond it with the
// houses across the street, grass around the building, trees, planters, benches and street lamps,
// and a boundary nobody walks past.
#pragma once

#include <vector>

namespace tb {

class GameObject;
class ModelLibrary;

struct ExteriorParts {
  std::vector<GameObject*> lamps;  // street lamps' lights, for the night
};

ExteriorParts BuildExterior(GameObject& root, ModelLibrary& library);

}  // namespace tb
