// Light: the sun (a directional light) and the store's lamps (point lights).
//
// A directional light shines along its transform's forward (-Z) direction: pitch -90° points it
// straight down, pitch 0 along the horizon; its colour and intensity scale the direct light and it
// casts the shadows at the higher quality levels. A point light lights a sphere of `range` around
// its position, fading smoothly to nothing at the edge. A lamp is on while its object is active
// and the component enabled: switching the object off switches the lamp off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

enum class LightType { Directional, Point };

class Light : public Component {
 public:
  Light() = default;
  explicit Light(LightType type) : type(type) {}

  LightType type = LightType::Directional;
  Color color = Colors::White;
  float intensity = 1.f;
  float range = 8.f;  // point lights: metres
  bool castShadows = true;

  // The direction light travels (directional lights).
  Vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderSystem;
  bool registered_ = false;
};

}  // namespace tb
