/*
 * Turns a Place or a grid index into a pixel rectangle by plain arithmetic on the arguments, with
 * no state kept between calls.
 */
#include "platform/ui/Layout.h"

#include <algorithm>

namespace tb::ui {

Vec2 AnchorPoint(Anchor anchor) {
  switch (anchor) {
    case Anchor::TopLeft: return {0.f, 0.f};
    case Anchor::Top: return {0.5f, 0.f};
    case Anchor::TopRight: return {1.f, 0.f};
    case Anchor::Left: return {0.f, 0.5f};
    case Anchor::Center: return {0.5f, 0.5f};
    case Anchor::Right: return {1.f, 0.5f};
    case Anchor::BottomLeft: return {0.f, 1.f};
    case Anchor::Bottom: return {0.5f, 1.f};
    case Anchor::BottomRight: return {1.f, 1.f};
    case Anchor::Fill: return {0.5f, 0.5f};
  }
  return {0.5f, 0.5f};
}

// At scale 1 in a parent starting at (0, 0), TopLeft with position (20, -20) and size (100, 50)
// gives min (20, 20) and max (120, 70). Position's y is negated because it points up while pixels
// run down.
Rect Resolve(const Place& place, const Rect& parent, float scale) {
  const Vec2 parentSize = parent.Size();
  Vec2 size = place.size * scale;
  if (place.anchor == Anchor::Fill) size += parentSize;
  size = glm::max(size, Vec2(0.f));
  const Vec2 a = AnchorPoint(place.anchor);
  // One negative component is enough to drop the whole pivot for the anchor's point.
  const Vec2 pivot = (place.pivot.x < 0.f || place.pivot.y < 0.f) ? a : place.pivot;
  const Vec2 anchorPx = parent.min + a * parentSize;
  const Vec2 offset{place.position.x * scale, -place.position.y * scale};
  const Vec2 min = anchorPx + offset - pivot * size;
  return {min, min + size};
}

Rect GridCell(const Rect& area, int columns, int rows, int column, int row, float gap, int span) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  span = std::clamp(span, 1, columns);
  // Gaps lie only between cells: 320 pixels, 3 columns and gap 10 give cells 100 wide, column 1 at
  // 110, and a span of 2 covering 210.
  const float cw = (area.Width() - gap * float(columns - 1)) / float(columns);
  const float ch = (area.Height() - gap * float(rows - 1)) / float(rows);
  const Vec2 min{area.min.x + float(column) * (cw + gap), area.min.y + float(row) * (ch + gap)};
  return {min, min + Vec2(cw * float(span) + gap * float(span - 1), ch)};
}

}  // namespace tb::ui
