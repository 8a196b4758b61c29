// UISystem: the widget service on Dear ImGui. Added to the world after the render system.
//
// FrameBegin: takes this frame's touches from the InputSystem (the first touch that began over a
// widget drives the widgets, like a mouse), sizes the reference canvas from the window, rebuilds
// the fonts when the scale changed, and opens the widget frame. FrameEnd: calls OnGUI of every
// active Screen in sort order and, when a GL context is current, draws the widgets over the 3D
// view. Headless (no GL context) everything runs the same except the drawing, so scripted
// touches press buttons there too.
//
// The input system asks HitTest() whether a touch landed on a widget (last frame's rectangles of
// panels and widgets of interactable screens); such a touch is the UI's and never reaches the world.
//
// Automation: every button drawn in the last frame is listed with its label, rectangle and state;
// FindButton(label) gives the point to tap for a visible, interactable, uncovered button.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/ui/Layout.h"

namespace tb {

class Screen;
namespace ui::detail {
struct Context;
}

struct UISystemOptions {
  Vec2 referenceSize{1920.f, 1080.f};
  float minScale = 0.25f;
  float maxScale = 4.f;
  // Window size used when there is neither a GL window nor an InputSystem.
  Vec2 fallbackScreenSize{1280.f, 720.f};
  std::string fontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string fontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// A button as drawn in the last frame.
struct ButtonInfo {
  std::string label;   // the text shown (an icon button's name)
  std::string id;      // the label as written, with any "##" part
  std::string screen;  // the name of the screen's object
  ui::Rect rect;       // window pixels
  ui::Rect visible;    // the part not clipped away by a scroll list; empty when scrolled out
  bool interactable = false;  // enabled and on a screen that takes touches
  std::uint32_t widgetId = 0;
};

// A widget as laid out in the last frame, listed while widget listing is on (for scripts and
// layout tests): panels and scrims, buttons and sliders, and every text drawn.
struct WidgetInfo {
  enum class Kind { Panel, Scrim, Button, Slider, Text };
  Kind kind = Kind::Panel;
  std::string screen;  // the name of the screen's object
  std::string text;    // what it shows without colour tags (a button's label, an icon button's name)
  ui::Rect rect;       // its box, window pixels (a control: where it takes touches, its face grown to 48 dp)
  ui::Rect visible;    // the part not clipped away by a scroll list; empty when scrolled out or faded out
  ui::Rect card;       // the nearest panel it is drawn in (empty when none)
  ui::Rect ink;        // a text: where its fitted lines land (empty when there was no font to measure with)
  bool fits = true;    // a text: its fitted lines stay inside its box
  bool interactable = false;  // a button or slider: enabled and on a screen that takes touches
  bool scrolled = false;      // inside a scroll list
  int depth = 0;              // containers between it and its screen (0: drawn on the screen itself)
  std::uint32_t widgetId = 0;
};

class UISystem : public WorldSystem {
 public:
  explicit UISystem(UISystemOptions options = {});
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  void FrameBegin(World& world) override;
  void FrameEnd(World& world) override;

  // Pixels per reference unit (the player's UI scale included), and the window in pixels.
  float Scale() const;
  // Pixels per reference unit at a UI scale of 100 %: what the window's size alone gives.
  float BaseScale() const;
  // The player's UI scale, a factor on every screen (clamped to kMinUserScale..kMaxUserScale).
  static constexpr float kMinUserScale = 0.8f;
  static constexpr float kMaxUserScale = 1.5f;
  void SetUserScale(float factor);
  float UserScale() const;
  // Pixels per density-independent pixel (dp): a reference unit at 100 % is 1 / kUnitsPerDp dp, as
  // on a 2400 x 1080 phone of 420 dpi (2.625 pixels per dp), whatever the window's size.
  static constexpr float kUnitsPerDp = 2.625f;
  float PixelsPerDp() const;
  // Every button, key, tab and slider takes touches over at least this much each way, centred on
  // its face (a smaller face gets an invisible margin); below 100 % UI scale, this much times the
  // scale.
  static constexpr float kMinTouchDp = 48.f;
  Vec2 ScreenSize() const;
  // True when the last frame was drawn with GL.
  bool HasRenderer() const;

  // Whether a touch at `windowPos` lands on a widget or panel of an interactable screen.
  bool HitTest(Vec2 windowPos) const;

  // The centre of the visible part of the interactable, uncovered button with this label (as
  // shown, as written with "##", or qualified as "ScreenName/label"); the topmost if several.
  std::optional<Vec2> FindButton(std::string_view label) const;
  // Every button drawn in the last frame, in drawing order.
  const std::vector<ButtonInfo>& Buttons() const;
  // "Screen/label" of each button FindButton would find, for error messages and queries.
  std::vector<std::string> VisibleButtonLabels() const;
  // The points to tap, in order, to type `text` on the keypad on screen ("0".."9", "." keys, and
  // "OK" when `pressOk`). None when a key is missing; `missing` then names it.
  std::optional<std::vector<Vec2>> KeypadTapPoints(std::string_view text, bool pressOk = false, std::string* missing = nullptr) const;

  // Listing of every widget laid out (off by default: it costs a measure of every text a frame).
  void SetWidgetListing(bool on);
  const std::vector<WidgetInfo>& Widgets() const;
  // Whether a tap on the middle of this widget's visible part would reach it: interactable, not
  // scrolled out, and on top there.
  bool IsTappable(const WidgetInfo& widget) const;

  // Raised for every press of a button whose style asks for the click sound; the game's sound
  // controller plays its button click here.
  Event<> OnButtonSound;

  // Screens register themselves when they wake; used by Screen.
  void RegisterScreen(Screen* screen);
  void UnregisterScreen(Screen* screen);

  ui::detail::Context& context() { return *ctx_; }

 private:
  void UpdateScreenSize(World& world);
  void FeedPointer(World& world);
  void EnsureRenderer();
  void ConnectInput(World& world);

  UISystemOptions options_;
  std::unique_ptr<ui::detail::Context> ctx_;
  std::vector<Screen*> screens_;
  std::vector<Screen*> order_;  // this frame's active screens in drawing order (kept for its storage)
  bool inputConnected_ = false;
  bool frameOpen_ = false;   // between FrameBegin and FrameEnd
  bool imguiFrame_ = false;  // an ImGui frame is open (only when the widgets are drawn)
  bool fontsSent_ = true;    // false from a build of the fonts until their CPU copies are let go
  bool fontsDrawable_ = false;  // the fonts were built with their pixels (a GL context was there)
};

}  // namespace tb
