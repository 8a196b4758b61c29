// Where widgets sit: rectangles in window pixels, and placements in reference units.
//
// Screens are laid out on a reference canvas whose shorter fit is 1920 x 1080: one reference unit
// is `scale` pixels, scale = min(width / 1920, height / 1080). A wider phone (2400 x 1080) gets a
// wider canvas (2400 x 1080 units); a 1280 x 720 window gets 1920 x 1080 units at scale 2/3.
//
// A Place puts a rectangle in its parent (the screen or a panel) the way the game's layouts are
// written: an anchor on the parent, an anchored position from it (+x right, +y UP, as the game's
// slide-in numbers are written), a size, and a pivot on the rectangle itself (by default the same
// point as the anchor, so TopLeft with position (20, -20) sits 20 units in from the corner).
#pragma once

#include "platform/core/Math.h"

namespace tb::ui {

// An axis-aligned rectangle in window pixels, y down.
struct Rect {
  Vec2 min{0.f};
  Vec2 max{0.f};

  static Rect FromPosSize(Vec2 pos, Vec2 size) { return {pos, pos + size}; }
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  bool Empty() const { return !(max.x > min.x && max.y > min.y); }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
  Rect Intersect(const Rect& o) const {
    return {glm::max(min, o.min), glm::min(max, o.max)};
  }
  Rect Expanded(float by) const { return {min - Vec2(by), max + Vec2(by)}; }
  Rect Translated(Vec2 d) const { return {min + d, max + d}; }
};

enum class Anchor {
  TopLeft, Top, TopRight,
  Left, Center, Right,
  BottomLeft, Bottom, BottomRight,
  Fill,  // stretched over the whole parent; `size` is then added to the parent's size (negative insets)
};

// Fractions (0..1 from the top-left) of an anchor's point on a rectangle.
Vec2 AnchorPoint(Anchor anchor);

struct Place {
  Anchor anchor = Anchor::Center;
  Vec2 position{0.f};  // reference units from the anchor, +x right, +y up
  Vec2 size{0.f};      // reference units (with Fill: added to the parent's size)
  Vec2 pivot{-1.f};    // 0..1 from the rectangle's top-left; negative: the anchor's own point

  // The whole parent, inset by `margin` reference units on every side.
  static Place Fill(float margin = 0.f) { return {Anchor::Fill, {0.f, 0.f}, {-2.f * margin, -2.f * margin}}; }
  Place Moved(Vec2 by) const {
    Place p = *this;
    p.position += by;
    return p;
  }
};

// The pixel rectangle of `place` inside `parent` (pixels) at `scale` pixels per reference unit.
Rect Resolve(const Place& place, const Rect& parent, float scale);

// One cell of a grid of `columns` x `rows` equal cells laid over `area`, with `gap` pixels between
// cells; `span` cells wide. Used for keypads and tab strips.
Rect GridCell(const Rect& area, int columns, int rows, int column, int row, float gap, int span = 1);

}  // namespace tb::ui
