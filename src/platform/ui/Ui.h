// Ui: the immediate-mode widget layer every screen draws with (Screen::OnGUI(Ui&)).
//
//   void SettingsUI::OnGUI(ui::Ui& ui) {
//     if (ui.Scrim()) Hide();                                   // tap outside closes
//     auto panel = ui.Panel("Settings", {ui::Anchor::Center, {0, 0}, {1100, 820}});
//     ui.Text("Settings", {ui::Anchor::Top, {0, -50}, {800, 90}}, ui::TextStyle::Title());
//     if (ui.Slider("Sensitivity", sensitivity, 0.05f, 1.f, {ui::Anchor::Top, {0, -220}, {700, 80}}))
//       SettingsController::Instance->SetSensitivity(sensitivity);
//     if (ui.Button("Back", {ui::Anchor::Bottom, {0, 50}, {420, 130}})) Hide();
//   }
//
// Contents:
//   containers   Panel (a card, a fade group, a layout parent), Group, Scrim
//   widgets      Button, IconButton, Slider, Tabs, Keypad, ScrollList (see RecyclingScrollList.h)
//   visuals      Text (with <color=...> tags), Image, Icon, Solid, FillBar, RadialFill
//   layout       Scale, Resolve, CurrentRect, ScreenRect
//
// Every position and size is a Place in reference units inside the current container. Widgets
// take their ids from their labels (plus the containers they are in); "Buy##cart" shows "Buy" and
// keeps a distinct id. Buttons fire once, on release over themselves, only while their screen is
// interactable; every drawn button is listed for automation (UISystem::FindButton).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Layout.h"
#include "platform/ui/Style.h"

namespace tb::ui {

namespace detail {
struct Context;
}
class RecyclingScrollList;

// A key pressed on a Keypad this frame.
struct KeyPress {
  enum class Kind { None, Char, Delete, Ok };
  Kind kind = Kind::None;
  char ch = 0;  // '0'..'9' or '.' for Char
  explicit operator bool() const { return kind != Kind::None; }
};

class Ui {
 public:
  // Pops the container it was made for when it goes out of scope.
  class [[nodiscard]] Scope {
   public:
    Scope(Scope&& o) noexcept : ui_(o.ui_), visible_(o.visible_) { o.ui_ = nullptr; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope& operator=(Scope&&) = delete;
    ~Scope();
    // False when the container is fully off screen or transparent (its contents may be skipped).
    explicit operator bool() const { return visible_; }

   private:
    friend class Ui;
    Scope(Ui* ui, bool visible) : ui_(ui), visible_(visible) {}
    Ui* ui_;
    bool visible_;
  };

  Ui(detail::Context& context, std::string_view screenName, float alpha, bool interactable);
  // The same with the ids' seed given (IdSeed(screenName)), as the system keeps it per screen.
  Ui(detail::Context& context, std::string_view screenName, std::uint32_t idSeed, float alpha, bool interactable);
  static std::uint32_t IdSeed(std::string_view screenName);
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  // --- Containers -------------------------------------------------------------------------
  // A card: background, rounded corners, soft shadow; the parent of what is drawn inside it.
  // A panel with a visible background keeps touches off the world. A panel placed straight on
  // the screen that would reach past its edges (a large UI scale on a small window) is drawn
  // smaller, with all it holds, towards its anchor until it fits.
  Scope Panel(std::string_view id, const Place& place, const PanelStyle& style = {});
  // A transparent layout parent (touches pass through where nothing is drawn).
  Scope Group(std::string_view id, const Place& place, float alpha = 1.f);
  // What is drawn inside lets touches through to the world and takes none itself (hints over the view).
  Scope PassThrough();
  // A full-screen dimmed backdrop that eats every touch; true when tapped (outside what follows).
  bool Scrim(Color color = Palette::Scrim);

  // --- Widgets -----------------------------------------------------------------------------
  bool Button(std::string_view label, const Place& place, const ButtonStyle& style = {});
  // A button showing only a glyph or an icon; `name` identifies it (not drawn).
  bool IconButton(std::string_view name, Glyph glyph, const Place& place, ButtonStyle style = ButtonStyle::Secondary());
  bool IconButton(std::string_view name, const Sprite& icon, const Place& place, ButtonStyle style = ButtonStyle::Secondary());
  // Drag or tap along the track; `value` is held within [min, max]. True when it changed.
  bool Slider(std::string_view id, float& value, float min, float max, const Place& place, const SliderStyle& style = {});
  // A segmented strip of tab buttons with the selected one raised. Returns the index tapped, or -1.
  int Tabs(std::string_view id, std::span<const std::string_view> labels, int selected, const Place& place);
  int Tabs(std::string_view id, std::initializer_list<std::string_view> labels, int selected, const Place& place) {
    return Tabs(id, std::span<const std::string_view>(labels.begin(), labels.size()), selected, place);
  }
  // Digits, point, delete and OK. Keys are buttons labelled "0".."9", ".", "Del", "OK".
  // `display`, when not empty, is shown in a field above the keys. Three columns (1-9, then
  // ". 0 Del", then OK across), or four, for a wide, low keypad ("1 2 3 Del", "4 5 6 .",
  // "7 8 9 0", then OK across).
  KeyPress Keypad(std::string_view id, const Place& place, std::string_view display = {}, int columns = 3);
  // A vertical list that draws only its visible rows (RecyclingScrollList.h).
  void ScrollList(RecyclingScrollList& list, const Place& place);

  // --- Visuals -----------------------------------------------------------------------------
  void Text(std::string_view text, const Place& place, const TextStyle& style = {});
  void Image(const Sprite& sprite, const Place& place, Color tint = Color(1.f), bool preserveAspect = true);
  void Icon(Glyph glyph, const Place& place, Color color = Palette::Ink);
  void Solid(const Place& place, Color color, float radius = 0.f);
  // A line through `points` (pixels, as Resolve() gives them), `thickness` reference units wide.
  void Polyline(std::span<const Vec2> points, Color color, float thickness = 4.f);
  // A horizontal bar filled from the left by `amount` (0..1).
  void FillBar(float amount, const Place& place, const BarStyle& style = {});
  // A pie or ring filled by `amount` (0..1) from twelve o'clock.
  void RadialFill(float amount, const Place& place, const RadialStyle& style = {});

  // --- Layout ------------------------------------------------------------------------------
  float Scale() const;             // pixels per reference unit
  Rect ScreenRect() const;         // the window, pixels
  Rect CurrentRect() const;        // the current container, pixels
  Rect Resolve(const Place& place) const;
  float Alpha() const;             // the current container's opacity
  bool Interactable() const;
  // Seconds since the previous frame (real time), for widget animations.
  float DeltaTime() const;
  // The widget frame being laid out (counts up by one a frame), and the player's UI scale.
  std::int64_t Frame() const;
  float UserScale() const;

  // --- For containers made by other widgets (rows of scroll lists) -------------------------
  Scope PushContainer(std::uint32_t id, const Rect& rect, const Rect& clip, float alpha, bool interactable, std::uint32_t scrollOwner);
  std::uint32_t MakeId(std::string_view key) const;
  std::uint32_t MakeId(std::uint64_t key) const;
  detail::Context& context() { return *ctx_; }

 private:
  struct Container {
    std::uint32_t id;
    Rect rect;
    Rect clip;
    float alpha;
    bool interactable;
    std::uint32_t scrollOwner;
    bool blocks;  // what is drawn here keeps touches off the world
    Rect card{};  // the nearest drawn panel this container is in (empty when none)
    float scale = 0.f;  // pixels per reference unit inside it
  };
  friend class RecyclingScrollList;
  void Pop();
  const Container& Top() const { return stack_.back(); }
  struct PressState {
    bool active = false;   // the touch went down on this widget
    bool held = false;     // ... and is still down over it
    bool clicked = false;  // ... and was released over it this frame
  };
  // Registers a touchable rectangle and reports what the touch does with it.
  PressState Interact(std::uint32_t id, const Rect& rect, bool interactable);
  void RecordButton(std::string_view label, std::uint32_t id, const Rect& rect, const Rect& touch, bool interactable);
  // Where a control with this face takes touches: the face, grown to 48 dp each way (times the
  // UI scale below 100 %).
  Rect TouchRect(const Rect& face) const;
  // Lists a widget for automation while widget listing is on.
  void ListWidget(int kind, std::string_view text, const Rect& rect, bool interactable, std::uint32_t id);
  // Draws (and lists) a text in `rect`.
  void TextIn(std::string_view text, const Rect& rect, const TextStyle& style, float alpha);
  bool ButtonAt(std::string_view label, std::uint32_t id, const Rect& rect, const ButtonStyle& style, bool iconOnly);

  // Every screen's Ui of a frame reuses the storage the last one let go of (there are dozens a
  // frame): the spare container stack and name of this thread.
  static std::vector<Container>& SpareStack();
  static std::string& SpareName();

  detail::Context* ctx_;
  std::string screen_;
  std::vector<Container> stack_;
};

}  // namespace tb::ui
