// HudLayout: where the HUD's pieces go for the room the screen has.
//
// The HUD is laid out on the canvas in reference units (the window divided by Ui::Scale(), the
// player's UI scale included): at least 1920 x 1080 at 100 %, down to 1280 x 720 at 150 % on a
// 16:9 window. One function decides every piece's rectangle from the canvas alone, so the pieces,
// drawn by screens of different folders, keep clear of one another at every size and scale:
//
//   wide canvas               the store level chip in the middle of the top row, between the
//                             counters (with their change pop-ups) and the day display
//   narrow canvas             the top row cannot hold it: the chip goes under the day display, at
//                             the head of the right column, and the column's buttons move down
//   short canvas              the view's prompts (the target's text, the step's action) come
//                             up closer to the crosshair and the objective card narrows, so the
//                             card on the left and the prompts in the middle never meet
//   no room for the welcome   the "Follow the instructions" card takes the room between the
//   hints' card               counters and the right column, its button under its text
//
// Rectangles are canvas units, y down, from the canvas's top-left corner; At() turns one into a
// Place for the screen. The right column (day display, level chip, speed-up, day summary, ...)
// reports how far down it reaches each frame (ReportColumnReach), and the round INTERACT button
// below it takes the room that is left (ColumnReach).
#pragma once

#include "platform/ui/Ui.h"

namespace tb::hud {

struct HudLayout {
  Vec2 canvas{1920.f, 1080.f};

  // The top row: the counters at the left, the day display at the right.
  ui::Rect cash, energy;
  ui::Rect dayInfo;
  // The store level chip, and whether it is the right column's second row (a narrow canvas).
  ui::Rect level;
  bool levelInColumn = false;
  // The right column: left edge, width, and the top of its first button row (speed-up).
  float columnX = 0.f;
  float columnWidth = 0.f;
  float firstButtonTop = 0.f;

  // The objective card under the round buttons; narrow when it shares the height of the prompts.
  ui::Rect objective;
  bool narrowObjective = false;

  // The prompts in the middle of the view: the centres of the first line (the step's action or
  // the target's text) and of the line under it, and the widest either may be.
  float promptY = 0.f;
  float promptUnderY = 0.f;
  float promptWidth = 0.f;

  // The "Follow the instructions" card, and whether its button goes under its text (a narrow card).
  ui::Rect followInstructions;
  bool instructionsStacked = false;

  // The box's buttons at the bottom right (throw in the corner, open / close above it, place and
  // take to their left) and its "Box: 3 items" line.
  Vec2 boxButton{280.f, 120.f};
  ui::Rect boxThrow, boxOpenClose, boxPlace, boxTake;
  ui::Rect boxCount;

  // SET PRICE in the bottom right corner (PlaceInteract may move it left of INTERACT).
  ui::Rect setPrice;

  // Where a one-line message comes to rest at the top (it slides in from above), between the
  // counters' change pop-ups and the right column; narrower and on two lines where that room is
  // short, and from the counters' edge (over their pop-ups' place) where it is shorter still.
  ui::Rect notification;
  bool notificationTwoLines = false;
};

// The canvas the screen is laid out on, reference units.
Vec2 Canvas(const ui::Ui& ui);
// Whether the canvas holds the reference 1920 x 1080 (every size at 100 % and below): there the HUD
// keeps its roomy places and the screens beside it their full layouts.
bool Roomy(const ui::Ui& ui);
// Every piece's rectangle for a canvas of this size.
HudLayout LayoutFor(Vec2 canvas);
inline HudLayout LayoutFor(const ui::Ui& ui) { return LayoutFor(Canvas(ui)); }
// A Place for `rect` (canvas units) drawn straight on the screen.
ui::Place At(const ui::Rect& rect);

// The top of the right column's button row `row` (1: speed-up, 2: day summary, ...).
float ColumnRowTop(const HudLayout& layout, int row);

// The round INTERACT button: under the right column's lowest piece this frame (`columnReach`),
// above SET PRICE, as large as the room between allows (up to `size`, down to a 48 dp tap); when
// even that does not fit it goes to the bottom right corner and `setPrice` moves to its left.
struct InteractPlaces {
  ui::Rect interact;
  ui::Rect setPrice;
  ui::Rect openClose;  // a fridge's OPEN / CLOSE
};
InteractPlaces PlaceInteract(const HudLayout& layout, float columnReach, float userScale, float size = 230.f);

// What the right column reaches down to this frame (canvas units): each piece of it reports its
// bottom while it draws; ColumnReach is the lowest reported in this frame or the last one (the
// column's screens may draw after the one that asks).
void ReportColumnReach(ui::Ui& ui, float bottom);
float ColumnReach(ui::Ui& ui);

// The smallest size, in canvas units, a control needs to be 48 dp across at this UI scale.
float MinTapUnits(float userScale);

}  // namespace tb::hud
