// A sampler of the widgets laid out like the game's screens: the HUD (cash and energy chips, the
// day bar, a notification, corner buttons, the hold ring), the computer's product list with tabs,
// and, in the second layout, the price screen and its keypad. Shared by the screenshot test
// and the widget benchmark.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/RecyclingScrollList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Ui.h"

namespace tb::testing {

using namespace tb::ui;

// Two decimals and no thousands separator, so 1234.5 becomes "$1234.50", and a negative amount has
// its sign after the dollar, as in "$-1.20". snprintf cuts anything beyond 31 characters instead
// of overrunning the buffer.
inline std::string Money(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "$%.2f", v);
  return buf;
}

// Keeps the amount of every row here, indexed by row, and ignores the cell it is handed. A cell
// can then be reused for another row without carrying over the old row's amount.
class SampleProducts : public RecyclingScrollList::DataSource {
 public:
  std::vector<int> amounts = std::vector<int>(40, 1);
  int RowCount() override { return int(amounts.size()); }
  float RowHeight() override { return 150.f; }
  // Draws the row and handles its buttons in one pass. The price text comes before the buttons, so
  // a click changes the total only when the row is next drawn.
  void DrawCell(Ui& ui, RecyclingScrollList::Cell&, int row) override {
    static const char* kNames[] = {"Apple Juice", "Milk", "Cereal", "Frozen Peas", "Bread", "Cheese", "Coffee", "Ice Cream"};
    static const char* kKinds[] = {"Shelf", "Fridge", "Shelf", "Freezer", "Shelf", "Fridge", "Shelf", "Freezer"};
    // Seven prices from 2.50 to 10.00 in steps of 1.25, repeating: row 8 gives 8 % 7 = 1, so 3.75.
    // The names and kinds repeat every eight rows, so price and name drift apart down the list.
    const float unit = 2.5f + float(row % 7) * 1.25f;
    // A reference, so the Less and More buttons below edit the stored amount directly.
    int& amount = amounts[std::size_t(row)];
    PanelStyle rowStyle = PanelStyle::Card(Palette::PanelAlt, 26.f);
    rowStyle.shadow = false;
    auto card = ui.Panel("Row", Place::Fill(0.f), rowStyle);
    // Locks every ninth row: 8, 17, 26 and 35 of the 40. A locked row returns early and has no
    // buttons.
    const bool locked = row % 9 == 8;
    ui.Solid({Anchor::Left, {20.f, 0.f}, {110.f, 110.f}}, Rgb(0xE8C07A), 22.f);
    ui.Text(kNames[row % 8], {Anchor::TopLeft, {150.f, -18.f}, {370.f, 56.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
    // The escaped bytes are a UTF-8 bullet. The total covers a box of twelve: row 0 at amount 1
    // shows 2.5 * 12 * 1 = $30.00.
    ui.Text(std::string(kKinds[row % 8]) + "  \xE2\x80\xA2  x12  \xE2\x80\xA2  <color=#2A3036>" + Money(unit * 12.f * float(amount)) + "</color>",
            {Anchor::BottomLeft, {150.f, 20.f}, {370.f, 44.f}}, TextStyle::Of(TextSize::Small, Palette::Info, Align::Left));
    if (locked) {
      ui.Icon(Glyph::Lock, {Anchor::Right, {-150.f, 0.f}, {70.f, 70.f}}, Palette::InkMuted);
      return;
    }
    // The button call must stay on the left of &&. It draws the button as well as reporting the
    // click, so testing the amount first would make the button vanish at 1, the lowest amount
    // allowed.
    if (ui.IconButton("Less", Glyph::Minus, {Anchor::Right, {-476.f, 0.f}, {96.f, 96.f}}) && amount > 1) --amount;
    ui.Text(std::to_string(amount), {Anchor::Right, {-406.f, 0.f}, {64.f, 70.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
    // The number is drawn between the two buttons, so a click on Less shows in the same pass and a
    // click on More in the next.
    if (ui.IconButton("More", Glyph::Plus, {Anchor::Right, {-304.f, 0.f}, {96.f, 96.f}})) ++amount;
    ui.Button("Add", {Anchor::Right, {-24.f, 0.f}, {250.f, 104.f}}, ButtonStyle::Primary());
  }
};

// Redraws everything from its fields on each OnGUI call. Input goes back into those same fields,
// so a test or benchmark can set up a state by assigning them before a frame.
class SampleHudUI : public Screen {
 public:
  int layout = 0;  // 0: HUD and product list; 1: HUD, price screen and keypad
  // Looked at only in layout 0, where false leaves the HUD on its own.
  bool showPortal = true;
  float cash = 1234.5f;
  float day = 0.62f;
  float hold = 0.7f;
  float sensitivity = 0.25f;
  int tab = 0;
  std::string typed = "4.5";
  SampleProducts products;
  // Holds the address of products, so products must be declared first and a copied screen would
  // have a list still pointing at the original's products.
  RecyclingScrollList list{&products};

  void OnGUI(Ui& ui) override {
    // Top left: cash and energy chips, the day bar.
    {
      auto chips = ui.Group("TopLeft", {Anchor::TopLeft, {36.f, -30.f}, {560.f, 300.f}});
      {
        auto c = ui.Panel("Cash", {Anchor::TopLeft, {0.f, 0.f}, {380.f, 96.f}}, PanelStyle::Hud());
        ui.Solid({Anchor::Left, {12.f, 0.f}, {72.f, 72.f}}, Palette::Primary, -1.f);
        ui.Text("$", {Anchor::Left, {12.f, 0.f}, {72.f, 72.f}}, TextStyle::Of(TextSize::Large, Palette::InkLight, Align::Center, true));
        ui.Text(Money(cash), {Anchor::Left, {104.f, 0.f}, {260.f, 80.f}}, TextStyle::Hud(TextSize::Large));
      }
      ui.Text("<color=#7CF27C>+ $12.50</color>", {Anchor::TopLeft, {400.f, 0.f}, {180.f, 96.f}}, TextStyle::Hud(TextSize::Body));
      {
        // The chips are 96 high and follow each other every 112 units, leaving gaps of 16; the day
        // bar therefore starts at 224.
        auto e = ui.Panel("Energy", {Anchor::TopLeft, {0.f, -112.f}, {260.f, 96.f}}, PanelStyle::Hud());
        ui.Solid({Anchor::Left, {12.f, 0.f}, {72.f, 72.f}}, Palette::Accent, -1.f);
        ui.Icon(Glyph::Star, {Anchor::Left, {22.f, 0.f}, {52.f, 52.f}}, Palette::InkLight);
        ui.Text("48", {Anchor::Left, {104.f, 0.f}, {140.f, 80.f}}, TextStyle::Hud(TextSize::Large));
      }
      {
        auto d = ui.Panel("Day", {Anchor::TopLeft, {0.f, -224.f}, {470.f, 76.f}}, PanelStyle::Hud());
        ui.Text("Day 3", {Anchor::Left, {24.f, 0.f}, {130.f, 60.f}}, TextStyle::Hud(TextSize::Body));
        BarStyle bar;
        bar.fill = Palette::Accent;
        bar.back = Rgb(0xFFFFFF, 0.25f);
        ui.FillBar(day, {Anchor::Left, {150.f, 0.f}, {180.f, 26.f}}, bar);
        ui.Text("16:42", {Anchor::Right, {-20.f, 0.f}, {110.f, 60.f}}, TextStyle::Hud(TextSize::Body, Align::Right));
      }
    }
    // Top right: settings and computer.
    ui.IconButton("Settings", Glyph::Gear, {Anchor::TopRight, {-36.f, -30.f}, {112.f, 112.f}});
    // Sits left of the settings button: its margin of 36, its width of 112 and a gap of 20 add up
    // to 168.
    ui.IconButton("Computer", Glyph::Cart, {Anchor::TopRight, {-168.f, -30.f}, {112.f, 112.f}}, ButtonStyle::Accent());
    // A notification sliding in at the top.
    {
      auto n = ui.Panel("Notification", {Anchor::Top, {0.f, -36.f}, {640.f, 92.f}}, PanelStyle::Hud());
      ui.Text("<color=#7CF27C>Order complete!</color>", Place::Fill(10.f), TextStyle::Hud(TextSize::Large, Align::Center));
    }
    // Bottom right: the target's actions and the hold ring.
    ui.Button("Set Price", {Anchor::BottomRight, {-36.f, 40.f}, {330.f, 130.f}}, ButtonStyle::Info());
    ui.Button("Open", {Anchor::BottomRight, {-390.f, 40.f}, {250.f, 130.f}});
    // Disabled in layout 0, so the sampler covers both the enabled and the disabled look of a
    // button.
    ui.Button("Leave", {Anchor::BottomLeft, {36.f, 40.f}, {250.f, 130.f}}, ButtonStyle::Danger().Interactable(layout == 1));
    RadialStyle ring;
    ring.fill = Palette::Panel;
    ring.back = Rgb(0x000000, 0.3f);
    ring.thickness = 18.f;
    ui.RadialFill(hold, {Anchor::Bottom, {0.f, 40.f}, {130.f, 130.f}}, ring);
    // Centred in the ring: the ring's middle is 40 + 130 / 2 = 105 above the bottom edge, and so
    // is the icon's, 75 + 60 / 2.
    ui.Icon(Glyph::Check, {Anchor::Bottom, {0.f, 75.f}, {60.f, 60.f}}, Palette::InkLight);

    if (layout == 0 && showPortal) {
      auto portal = ui.Panel("Portal", {Anchor::Center, {140.f, -20.f}, {1160.f, 700.f}});
      ui.Text("Store", {Anchor::TopLeft, {40.f, -30.f}, {300.f, 80.f}}, TextStyle::Of(TextSize::Title, Palette::Ink, Align::Left, true));
      const int t = ui.Tabs("Pages", {"Products", "Furniture", "Boxes"}, tab, {Anchor::TopRight, {-40.f, -30.f}, {700.f, 96.f}});
      // A negative result means no tab was chosen in this pass, so the current one is kept.
      if (t >= 0) tab = t;
      ui.ScrollList(list, {Anchor::Bottom, {0.f, 30.f}, {1100.f, 520.f}});
    } else if (layout == 1) {
      {
        auto price = ui.Panel("Price", {Anchor::Center, {-80.f, -20.f}, {700.f, 700.f}});
        ui.Text("Apple Juice", {Anchor::Top, {0.f, -40.f}, {700.f, 80.f}}, TextStyle::Title());
        ui.Text("Market price: $4.2   Base: $2.5", {Anchor::Top, {0.f, -130.f}, {700.f, 50.f}}, TextStyle::Of(TextSize::Body, Palette::InkMuted));
        ui.Text("<color=#2A3036>Profit:</color>   <color=#19A64D>$2.00</color>", {Anchor::Top, {0.f, -200.f}, {700.f, 60.f}},
                TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
        // Moves only the sensitivity field; the prices and the profit around it are fixed texts.
        ui.Slider("Price", sensitivity, 0.f, 1.f, {Anchor::Top, {0.f, -300.f}, {580.f, 90.f}});
        ui.IconButton("Lower", Glyph::Minus, {Anchor::Top, {-250.f, -420.f}, {110.f, 110.f}});
        ui.Text("$4.50", {Anchor::Top, {0.f, -420.f}, {300.f, 110.f}}, TextStyle::Of(TextSize::Huge, Palette::Primary, Align::Center, true));
        ui.IconButton("Higher", Glyph::Plus, {Anchor::Top, {250.f, -420.f}, {110.f, 110.f}});
        ui.Button("Confirm", {Anchor::Bottom, {0.f, 40.f}, {420.f, 130.f}});
      }
      {
        auto keys = ui.Panel("Keypad", {Anchor::Right, {-40.f, 0.f}, {520.f, 720.f}});
        const KeyPress k = ui.Keypad("Terminal", Place::Fill(30.f), "$" + typed);
        // Only character keys change the text: pressing 7 turns "4.5" into "4.57". The dollar sign
        // is added for display and never stored.
        if (k.kind == KeyPress::Kind::Char) typed += k.ch;
      }
    }
  }
};

// Puts the sampler in `world` (which must have a UISystem).
class Showcase {
 public:
  // The layout is set before any frame runs, so the first OnGUI already draws the wanted one. The
  // screen belongs to an object created in the world and is not deleted here, so the pointer must
  // not be used once the world is gone.
  explicit Showcase(World& world, int layout = 0) {
    screen = world.CreateObject("SampleHudUI")->AddComponent<SampleHudUI>();
    screen->layout = layout;
  }
  SampleHudUI* screen;
};

}  // namespace tb::testing
