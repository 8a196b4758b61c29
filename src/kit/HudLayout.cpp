#include "kit/HudLayout.h"

#include <algorithm>

#include "kit/HudStyle.h"

namespace tb::hud {

namespace {

ui::Rect Box(float x, float y, float w, float h) { return {{x, y}, {x + w, y + h}}; }

// The counters' change pop-ups reach this far right (beside the 330-unit chips).
constexpr float kPopupsRight = kEdge + kCashChipWidth + 14.f + 220.f;
constexpr float kLevelWidth = 560.f;
constexpr float kLevelHeight = 80.f;
constexpr float kLevelInColumnHeight = 84.f;
// The objective card: under the counters and the round buttons.
constexpr float kObjectiveTop = kEdge + 2.f * (kChipHeight + kGap) + kRoundButton + 2.f * kGap;
constexpr float kObjectiveWidth = 600.f;
constexpr float kObjectiveHeight = 190.f;
constexpr float kNarrowObjectiveMin = 360.f;
constexpr float kNarrowObjectiveMaxHeight = 300.f;
// Half the height of the prompts' lines, with their backings.
constexpr float kPromptHalf = 35.f;
constexpr float kPromptUnderHalf = 31.f;
// The narrowest the prompts may be made on a short canvas (the step's action then wraps).
constexpr float kShortPromptWidth = 440.f;
// INTERACT keeps its place under the right column while that leaves it this big.
constexpr float kInteractComfortable = 200.f;
// The welcome hints' card keeps its button beside its text from this width.
constexpr float kInstructionsWide = 640.f;
// The one-line messages: their top at rest, and their widths on one line and at the narrowest.
constexpr float kNotificationTop = 100.f;
constexpr float kNotificationWidth = 740.f;
constexpr float kNotificationMinWidth = 320.f;

}  // namespace

Vec2 Canvas(const ui::Ui& ui) {
  const float s = ui.Scale() > 0.f ? ui.Scale() : 1.f;
  return ui.ScreenRect().Size() / s;
}

bool Roomy(const ui::Ui& ui) {
  const Vec2 canvas = Canvas(ui);
  return canvas.x >= 1920.f - 1.f && canvas.y >= 1080.f - 1.f;
}

ui::Place At(const ui::Rect& r) { return {ui::Anchor::TopLeft, {r.min.x, -r.min.y}, r.Size()}; }

HudLayout LayoutFor(Vec2 canvas) {
  HudLayout l;
  l.canvas = canvas;
  const float W = canvas.x, H = canvas.y;

  l.cash = Box(kEdge, kEdge, kCashChipWidth, kChipHeight);
  l.energy = Box(kEdge, kEdge + kChipHeight + kGap, kCashChipWidth, kChipHeight);
  l.columnWidth = kRightColumnWidth;
  l.columnX = W - kEdge - kRightColumnWidth;
  l.dayInfo = Box(l.columnX, kEdge, kRightColumnWidth, kDayInfoHeight);

  // The level chip in the middle of the top row when it keeps clear of the counters' pop-ups and
  // of the day display; else at the head of the right column.
  const ui::Rect centred = Box(W * 0.5f - kLevelWidth * 0.5f, 20.f, kLevelWidth, kLevelHeight);
  l.levelInColumn = centred.min.x < kPopupsRight + kGap || centred.max.x > l.columnX - kGap;
  if (l.levelInColumn) {
    l.level = Box(l.columnX, l.dayInfo.max.y + kGap, kRightColumnWidth, kLevelInColumnHeight);
    l.firstButtonTop = l.level.max.y + kGap;
  } else {
    l.level = centred;
    l.firstButtonTop = l.dayInfo.max.y + kGap;
  }

  // The prompts under the crosshair, and the objective card at the left. When the card would
  // share the prompts' height, the prompts come up and the card narrows to leave them the middle.
  l.objective = Box(kEdge, kObjectiveTop, kObjectiveWidth, kObjectiveHeight);
  l.promptY = H * 0.5f + 120.f;
  l.promptUnderY = H * 0.5f + 206.f;
  // Clear of INTERACT's column at the right (and so, centred, of the left side too).
  l.promptWidth = std::min(1100.f, 2.f * (W * 0.5f - 340.f - kGap));
  const bool shared = l.promptY - kPromptHalf < l.objective.max.y + kGap;
  if (shared) {
    l.promptY = H * 0.5f + 100.f;
    l.promptUnderY = H * 0.5f + 170.f;
    l.narrowObjective = true;
    // The prompts also keep clear of the right column's rows (the evening's reach this low).
    const float half = std::min(kShortPromptWidth * 0.5f, l.columnX - kGap - W * 0.5f);
    const float width = std::clamp(W * 0.5f - half - kGap - kEdge, kNarrowObjectiveMin, kObjectiveWidth);
    const float height = std::clamp(H - kEdge - kObjectiveTop, kObjectiveHeight, kNarrowObjectiveMaxHeight);
    l.objective = Box(kEdge, kObjectiveTop, width, height);
    l.promptWidth = std::max(0.f, std::min(l.promptWidth, 2.f * std::min(half, W * 0.5f - l.objective.max.x - kGap)));
  }

  // The welcome hints' card: under the level chip, right of the counters' pop-ups and left of the
  // right column. Where that is too narrow it takes the room between the counters and the column,
  // from the top when the level chip has gone to the column, its button under its text.
  l.followInstructions = Box(W * 0.5f + 70.f - 400.f, 124.f, 800.f, 270.f);
  const ui::Rect& fi = l.followInstructions;
  const bool fits = fi.min.x >= kPopupsRight + kGap && fi.max.x <= l.columnX - kGap &&
                    (l.levelInColumn || fi.min.y >= l.level.max.y + kGap * 0.5f) && fi.max.y <= l.objective.min.y;
  if (!fits) {
    const float right = l.columnX - kGap;
    float left = l.cash.max.x + kGap;
    if (right - (kPopupsRight + kGap) >= kInstructionsWide) left = kPopupsRight + kGap;
    const float width = std::min(800.f, right - left);
    const float top = l.levelInColumn ? kEdge : l.level.max.y + kGap;
    l.instructionsStacked = width < kInstructionsWide;
    l.followInstructions = Box((left + right) * 0.5f - width * 0.5f, top, width, l.instructionsStacked ? 300.f : 270.f);
  }

  // The box's buttons. On a short canvas they narrow so that its count line fits between them
  // and the objective card.
  float bw = 280.f;
  const float countWidth = 300.f;
  if (shared) bw = std::clamp((W - 80.f - (l.objective.max.x + kGap + countWidth + kGap)) * 0.5f, 200.f, 280.f);
  l.boxButton = {bw, 120.f};
  l.boxThrow = Box(W - 60.f - bw, H - 180.f, bw, 120.f);
  l.boxOpenClose = Box(W - 60.f - bw, H - 320.f, bw, 120.f);
  l.boxPlace = Box(W - 80.f - 2.f * bw, H - 180.f, bw, 120.f);
  l.boxTake = Box(W - 80.f - 2.f * bw, H - 320.f, bw, 120.f);
  // The count line: centred where it can be, else between the objective card (when at its
  // height) or the left edge and the buttons.
  {
    const float y = H - 320.f;
    const bool besideCard = y < l.objective.max.y && y + 70.f > l.objective.min.y;
    const float left = (besideCard ? l.objective.max.x : 0.f) + kGap, right = l.boxTake.min.x - kGap;
    const float lo = left + countWidth * 0.5f, hi = std::max(lo, right - countWidth * 0.5f);
    const float mid = std::clamp(W * 0.5f, lo, hi);
    const float half = std::max(countWidth * 0.5f, std::min({380.f, mid - left, right - mid}));
    l.boxCount = Box(mid - half, y, 2.f * half, 70.f);
  }

  l.setPrice = Box(W - 80.f - 360.f, H - 40.f - 126.f, 360.f, 126.f);

  // The message's resting place: 100 units down, right of the counters' change pop-ups and left of
  // the right column, as wide as that room allows. Where that room is too narrow (a large UI scale
  // on a small screen) it starts right of the counters themselves and may pass over their pop-ups
  // for a moment: lower down it would take the middle of the view, and the edge pointer with it.
  {
    const float right = l.columnX - kGap;
    float left = kPopupsRight + kGap;
    if (right - left < kNotificationMinWidth) left = l.cash.max.x + kGap;
    const float top = kNotificationTop;
    const float width = std::clamp(right - left, kNotificationMinWidth, kNotificationWidth);
    const float centre = std::clamp(W * 0.5f, left + width * 0.5f, std::max(left + width * 0.5f, right - width * 0.5f));
    l.notificationTwoLines = width < kNotificationWidth;
    l.notification = Box(centre - width * 0.5f, top, width, l.notificationTwoLines ? 120.f : 84.f);
  }
  return l;
}

float ColumnRowTop(const HudLayout& l, int row) {
  return l.firstButtonTop + float(std::max(row, 1) - 1) * (kRightButtonHeight + kGap);
}

float MinTapUnits(float userScale) {
  // 48 dp is 126 reference units at 100 % (2.625 units a dp).
  return 126.f / std::max(userScale, 0.01f);
}

InteractPlaces PlaceInteract(const HudLayout& l, float reach, float userScale, float size) {
  const float W = l.canvas.x, H = l.canvas.y;
  InteractPlaces p;
  p.setPrice = l.setPrice;
  const float centreX = W - 110.f - size * 0.5f;
  const float top = std::max(H - 250.f - size, reach + kGap);
  const float room = p.setPrice.min.y - kGap - top;
  const float minSize = std::min(size, MinTapUnits(userScale));
  // Under the column while it keeps most of its size; else the corner, where it has more room.
  if (room >= std::min(size, std::max(minSize, kInteractComfortable))) {
    const float s = std::min(size, room);
    p.interact = Box(centreX - s * 0.5f, top, s, s);
  } else {
    // No room between the column and SET PRICE: the corner, SET PRICE to its left.
    const float s = std::clamp(H - kEdge - (reach + kGap), minSize, size);
    p.interact = Box(W - kEdge - s, H - kEdge - s, s, s);
    p.setPrice = Box(p.interact.min.x - kGap - l.setPrice.Width(), H - kEdge - l.setPrice.Height(), l.setPrice.Width(),
                     l.setPrice.Height());
  }
  // A fridge's OPEN: left of INTERACT where the view has room; on a short canvas left of SET
  // PRICE, under the prompts.
  if (l.narrowObjective) {
    const float width = std::clamp(p.setPrice.min.x - kGap - (l.objective.max.x + kGap), 160.f, 300.f);
    p.openClose = Box(p.setPrice.min.x - kGap - width, p.setPrice.max.y - 110.f, width, 110.f);
  }
  else
    p.openClose = Box(W - 390.f - 300.f, H - 290.f - 110.f, 300.f, 110.f);
  return p;
}

namespace {
struct Reach {
  const void* ui = nullptr;
  std::int64_t frame = -1;
  float current = 0.f;  // reported in `frame`
  float last = 0.f;     // reported in the frame before it
};
Reach& ReachState() {
  static Reach reach;
  return reach;
}
void Advance(Reach& r, const ui::Ui& ui) {
  const void* key = &const_cast<ui::Ui&>(ui).context();
  const std::int64_t frame = ui.Frame();
  if (r.ui != key || frame < r.frame || frame > r.frame + 1) {
    r = Reach{key, frame, 0.f, 0.f};
  } else if (frame == r.frame + 1) {
    r.last = r.current;
    r.current = 0.f;
    r.frame = frame;
  }
}
}  // namespace

void ReportColumnReach(ui::Ui& ui, float bottom) {
  Reach& r = ReachState();
  Advance(r, ui);
  r.current = std::max(r.current, bottom);
}

float ColumnReach(ui::Ui& ui) {
  Reach& r = ReachState();
  Advance(r, ui);
  return std::max(r.current, r.last);
}

}  // namespace tb::hud
