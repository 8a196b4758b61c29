// The four skies of the day (night, sunrise, day, sunset) for the sky material's two-texture
// blend, painted in code, with the ambient and sun colours that go with each.
#pragma once

#include "content/store/StoreLayout.h"

namespace tb {

SkySets MakeSkySets();

}  // namespace tb
