// Outline: the highlight around an object the player can use.
//
// While enabled (and its object active) it draws a band of `color`, `width` pixels wide, around
// the silhouette of every mesh renderer on its object and its children, on top of the scene so
// the highlight is never hidden. Toggle it with SetEnabled(true / false).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Outline : public Component {
 public:
  Outline() = default;
  explicit Outline(const Color& color, float width = 4.f) : color(color), width(width) {}

  Color color = Colors::White;
  float width = 4.f;  // pixels at the full window size

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  bool registered_ = false;
};

}  // namespace tb
