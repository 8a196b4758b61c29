/*
 * Scrolls a long list while holding only as many cells as the view has needed at once. Each Draw
 * measures the content, turns the pointer into an offset and velocity, works out which rows are in
 * view, frees the cells of the others and then draws each visible row through the data source.
 * Offsets, velocity and heights are in reference units; they are multiplied by the context's scale
 * only when pixels are needed. The heights stored by Draw also set the limits for scroll calls
 * made between frames.
 */
#include "platform/ui/RecyclingScrollList.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "platform/ui/Draw.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiContext.h"

namespace tb::ui {
namespace {

int SafeCount(RecyclingScrollList::DataSource* source) { return source ? std::max(0, source->RowCount()) : 0; }
// A missing source, a non-finite height or one below 1 all give 1, so the row pitch Draw divides
// by can't be zero.
float SafeHeight(RecyclingScrollList::DataSource* source) {
  const float h = source ? source->RowHeight() : 1.f;
  return std::isfinite(h) && h >= 1.f ? h : 1.f;
}

}  // namespace

// Cells go with the old source because its CreateCell made them and the new source may expect
// another type. Setting the same source again keeps the scroll position.
void RecyclingScrollList::SetDataSource(DataSource* source) {
  if (source == source_) return;
  source_ = source;
  cells_.clear();
  offset_ = 0.f;
  velocity_ = 0.f;
  first_ = 0;
  last_ = -1;
}

float RecyclingScrollList::MaxScrollOffset() const { return std::max(0.f, contentHeight_ - viewHeight_); }

// The limit comes from the last Draw. Before the first one both heights are 0, so every offset
// ends up as 0.
void RecyclingScrollList::SetScrollOffset(float offset) {
  offset_ = std::isfinite(offset) ? std::clamp(offset, 0.f, MaxScrollOffset()) : 0.f;
  velocity_ = 0.f;
}

// Top padding is left out, so the row lands that far below the view's top: with height 220 and
// spacing and padding 16, row 3 starts at 724 and the offset is 708.
void RecyclingScrollList::ScrollToRow(int row) {
  const float pitch = SafeHeight(source_) + spacing;
  SetScrollOffset(float(std::max(row, 0)) * pitch);
}

// With no source the count is 0, so every cell is unbound before source_ could be used.
void RecyclingScrollList::ReloadData() {
  const int count = SafeCount(source_);
  for (auto& cell : cells_) {
    if (cell->row >= count) cell->row = -1;
    if (cell->row >= 0) source_->ConfigureCell(*cell, cell->row);
  }
}

// Prefers the cell already bound to the row, then a free one, then a new one. ConfigureCell runs
// only when the binding changes. Needs a non-null source_.
RecyclingScrollList::Cell* RecyclingScrollList::CellFor(int row) {
  Cell* spare = nullptr;
  for (auto& cell : cells_) {
    if (cell->row == row) return cell.get();
    if (cell->row < 0 && !spare) spare = cell.get();
  }
  if (!spare) {
    std::unique_ptr<Cell> made = source_->CreateCell();
    if (!made) made = std::make_unique<Cell>();
    cells_.push_back(std::move(made));
    spare = cells_.back().get();
  }
  spare->row = row;
  source_->ConfigureCell(*spare, row);
  return spare;
}

void RecyclingScrollList::Draw(Ui& ui, std::uint32_t id, const Rect& rect) {
  detail::Context& ctx = ui.context();
  const float s = ctx.scale;
  const float dt = ctx.dt;
  const int count = SafeCount(source_);
  const float rowHeight = SafeHeight(source_);
  const float gap = std::max(0.f, std::isfinite(spacing) ? spacing : 0.f);
  const float pad = std::max(0.f, std::isfinite(padding) ? padding : 0.f);
  const float pitch = rowHeight + gap;
  viewHeight_ = std::max(0.f, rect.Height() / s);
  contentHeight_ = count > 0 ? 2.f * pad + float(count) * rowHeight + float(count - 1) * gap : 0.f;
  const float maxOffset = MaxScrollOffset();

  // Touch: a press on the list's background, or a vertical drag that began on one of its rows.
  ui.Interact(id, rect, true);
  detail::Pointer& p = ctx.ptr;
  const bool live = ui.Top().interactable && ui.Top().blocks;
  if (live && p.down && !p.dragging) {
    const Vec2 moved = p.pos - p.pressPos;
    const float threshold = std::max(8.f, 14.f * s);
    const bool pressedHere = p.activeId == id;
    // A press on a row must move mostly vertically and past the threshold before the list takes it
    // over; a press on the background drags at once.
    const bool draggedRow = p.pressOwner == id && std::abs(moved.y) > threshold && std::abs(moved.y) > std::abs(moved.x);
    if (pressedHere || draggedRow) {
      p.activeId = id;
      p.dragging = true;
    }
  }
  const bool grabbing = p.dragging && p.activeId == id;
  if (grabbing && p.down) {
    float dy = p.delta.y / s;
    if (offset_ < 0.f || offset_ > maxOffset) dy *= 0.45f;  // resist past the ends
    offset_ -= dy;
    // Averaging with the previous velocity evens out jittery frames before a fling. A zero dt
    // would divide by zero.
    if (dt > 0.f) velocity_ = Lerp(velocity_, -dy / dt, 0.5f);
    dragging_ = true;
  } else {
    if (grabbing && p.released) velocity_ = std::clamp(velocity_, -6000.f, 6000.f);
    dragging_ = false;
    offset_ += velocity_ * dt;
    // Exponential decay doesn't depend on the frame rate: about 37% of the speed is left after
    // 0.25 s.
    velocity_ *= std::exp(-4.f * dt);
    if (std::abs(velocity_) < 5.f) velocity_ = 0.f;
    const float bound = std::clamp(offset_, 0.f, maxOffset);
    if (bound != offset_) {
      velocity_ *= 0.5f;
      // Past an end, the overshoot shrinks exponentially: 100 units become about 79 after a 1/60 s
      // frame. The snap below ends the approach, which would otherwise never quite arrive.
      offset_ = bound + (offset_ - bound) * std::exp(-14.f * dt);
      if (std::abs(offset_ - bound) < 0.25f) offset_ = bound;
    }
  }
  if (!std::isfinite(offset_)) offset_ = 0.f;

  // Rows in view.
  if (count == 0) {
    first_ = 0;
    last_ = -1;
  } else {
    // With height 220 and gap and padding 16, offset 472 gives row 1, but that row ends exactly at
    // 472, so the loop below moves on to row 2.
    first_ = std::clamp(int(std::floor((offset_ - pad) / pitch)), 0, count - 1);
    last_ = std::clamp(int(std::floor((offset_ + viewHeight_ - pad) / pitch)), 0, count - 1);
    while (first_ <= last_ && pad + float(first_) * pitch + rowHeight <= offset_) ++first_;
  }
  // Must come before the drawing loop, so that CellFor can reuse these cells instead of making new
  // ones.
  for (auto& cell : cells_)
    if (cell->row < first_ || cell->row > last_) cell->row = -1;

  const Rect clip = rect.Intersect(ui.Top().clip);
  if (clip.Empty() || !source_) {
    first_ = 0;
    last_ = -1;
    return;
  }
  ImDrawList* dl = ctx.draw;
  if (dl) dl->PushClipRect(detail::ToIm(clip.min), detail::ToIm(clip.max), true);
  for (int row = first_; row <= last_; ++row) {
    Cell* cell = CellFor(row);
    const float top = rect.min.y + (pad + float(row) * pitch - offset_) * s;
    const Rect rowRect{{rect.min.x + pad * s, top}, {rect.max.x - pad * s, top + rowHeight * s}};
    // The id is hashed from the row index, not the cell, so it stays with the row when cells are
    // recycled.
    Ui::Scope scope = ui.PushContainer(ImHashData(&row, sizeof row, id), rowRect, clip, ui.Alpha(), ui.Interactable(), id);
    source_->DrawCell(ui, *cell, row);
  }

  // The scroll indicator shows while the list moves.
  const bool moving = dragging_ || velocity_ != 0.f;
  // Fades in within 1/8 s and out over half a second.
  barAlpha_ = moving ? std::min(1.f, barAlpha_ + dt * 8.f) : std::max(0.f, barAlpha_ - dt * 2.f);
  if (maxOffset > 0.f && barAlpha_ > 0.f) {
    const float viewPx = rect.Height();
    const float barH = std::max(40.f * s, viewPx * viewHeight_ / contentHeight_);
    // Clamped so that the bar stays inside the list while the content is pulled past an end.
    const float t = std::clamp(offset_ / maxOffset, 0.f, 1.f);
    const float y = rect.min.y + (viewPx - barH) * t;
    const float w = 8.f * s;
    const Rect bar{{rect.max.x - w - 6.f * s, y}, {rect.max.x - 6.f * s, y + barH}};
    detail::FillRound(dl, bar, Rgb(0x000000, 0.28f), ui.Alpha() * barAlpha_, -1.f);
  }
  if (dl) dl->PopClipRect();
}

}  // namespace tb::ui
