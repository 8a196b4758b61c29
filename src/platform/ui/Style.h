// The look of the game's screens: one palette, type sizes and the style records widgets take.
// Sizes are reference units (see Layout.h); colours are RGBA 0..1.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace tb::ui {

// A colour from 0xRRGGBB.
constexpr Color Rgb(std::uint32_t hex, float alpha = 1.f) {
  return {float((hex >> 16) & 0xFF) / 255.f, float((hex >> 8) & 0xFF) / 255.f, float(hex & 0xFF) / 255.f, alpha};
}

namespace Palette {
inline constexpr Color Primary = Rgb(0x5BB947);      // warm green: confirm, buy, the main action
inline constexpr Color Accent = Rgb(0xFFB331);       // warm orange: secondary highlights, energy
inline constexpr Color Danger = Rgb(0xEF5A45);       // refusals, delete, leave
inline constexpr Color Info = Rgb(0x3E9BE0);         // neutral actions, links
inline constexpr Color Panel = Rgb(0xFFFFFF);        // panels and light buttons
inline constexpr Color PanelAlt = Rgb(0xF3F0E8);     // cream: rows, wells, inner cards
inline constexpr Color PanelDark = Rgb(0x1B2128, 0.78f);  // HUD chips over the 3D view
inline constexpr Color Ink = Rgb(0x2A3036);          // text on light surfaces
inline constexpr Color InkMuted = Rgb(0x7B838C);     // secondary text
inline constexpr Color InkLight = Rgb(0xFFFFFF);     // text on coloured or dark surfaces
inline constexpr Color Track = Rgb(0xE2E5E9);        // empty part of bars, sliders, tab strips
inline constexpr Color Disabled = Rgb(0xC9CED3);     // greyed button face
inline constexpr Color DisabledInk = Rgb(0x8E959C);  // greyed button text
inline constexpr Color Shadow = Rgb(0x000000, 0.30f);
inline constexpr Color Scrim = Rgb(0x0B0F14, 0.55f); // behind modal screens
}  // namespace Palette

// Type sizes in reference units (the height of the font).
namespace TextSize {
inline constexpr float Small = 28.f;
inline constexpr float Body = 36.f;
inline constexpr float Large = 46.f;
inline constexpr float Title = 60.f;
inline constexpr float Huge = 84.f;
}  // namespace TextSize

// A picture from a GL texture (an icon, or a part of an atlas). Texture 0 draws nothing (headless).
struct Sprite {
  unsigned texture = 0;
  Vec2 uv0{0.f, 0.f};
  Vec2 uv1{1.f, 1.f};
  Vec2 size{0.f};  // natural size in pixels, for keeping the aspect; zero: fill the rectangle
};

// Small vector icons drawn without textures (so they also show in every build and headless
// screenshots look the same).
enum class Glyph { None, Close, Plus, Minus, Left, Right, Up, Down, Check, Backspace, Gear, Lock, Cart, Menu, Star };

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = TextSize::Body;
  Color color = Palette::Ink;  // untagged text; <color=...> tags override it
  Align align = Align::Center;
  VAlign valign = VAlign::Middle;
  bool bold = false;
  bool wrap = false;    // break lines at spaces to fit the width
  bool fit = true;      // shrink (down to half size) rather than overflow the rectangle
  bool shadow = false;  // a soft drop shadow, for text straight over the 3D view
  Color backing{0.f};   // a rounded panel just behind the laid-out text (alpha 0: none)

  static TextStyle Of(float size, Color color = Palette::Ink, Align align = Align::Center, bool bold = false) {
    TextStyle s;
    s.size = size;
    s.color = color;
    s.align = align;
    s.bold = bold;
    return s;
  }
  static TextStyle Title(Color color = Palette::Ink) { return Of(TextSize::Title, color, Align::Center, true); }
  static TextStyle Hud(float size = TextSize::Large, Align align = Align::Left) {
    TextStyle s = Of(size, Palette::InkLight, align, true);
    s.shadow = true;
    return s;
  }
};

struct ButtonStyle {
  Color face = Palette::Primary;
  Color text = Palette::InkLight;
  float textSize = 0.f;     // 0: sized from the button's height
  float radius = 28.f;      // corner radius; negative: a pill (or a circle when square)
  bool interactable = true; // false: greyed, never fires (still keeps touches off the world)
  bool clickSound = true;   // raise UISystem::OnButtonSound when pressed
  bool showLabel = true;    // false: the label only names the button (icon buttons)
  Glyph glyph = Glyph::None;
  Sprite icon;              // drawn left of the label, or alone when the label is hidden

  static ButtonStyle Colored(Color face, Color text = Palette::InkLight) {
    ButtonStyle s;
    s.face = face;
    s.text = text;
    return s;
  }
  static ButtonStyle Primary() { return {}; }
  static ButtonStyle Secondary() { return Colored(Palette::Panel, Palette::Ink); }
  static ButtonStyle Accent() { return Colored(Palette::Accent); }
  static ButtonStyle Danger() { return Colored(Palette::Danger); }
  static ButtonStyle Info() { return Colored(Palette::Info); }
  ButtonStyle& Interactable(bool on) {
    interactable = on;
    return *this;
  }
  ButtonStyle& Silent() {
    clickSound = false;
    return *this;
  }
};

struct PanelStyle {
  Color background = Palette::Panel;  // fully transparent: a layout group that lets touches through
  float radius = 36.f;
  bool shadow = true;
  Color border{0.f};
  float borderWidth = 0.f;
  float alpha = 1.f;         // multiplies everything inside (a fade group)
  bool interactable = true;  // false: nothing inside fires

  static PanelStyle Card(Color background = Palette::Panel, float radius = 36.f) {
    PanelStyle s;
    s.background = background;
    s.radius = radius;
    return s;
  }
  static PanelStyle Hud() {
    PanelStyle s = Card(Palette::PanelDark, 999.f);
    s.shadow = false;
    return s;
  }
};

struct BarStyle {
  Color fill = Palette::Primary;
  Color back = Palette::Track;
  float radius = -1.f;  // negative: fully rounded ends
  Sprite image;         // optional: the fill shows this picture, cropped to the amount
};

struct RadialStyle {
  Color fill = Palette::Primary;
  Color back = Palette::Track;
  float thickness = 0.f;  // ring width in reference units; 0: a filled pie
  bool clockwise = true;  // from twelve o'clock
};

struct SliderStyle {
  Color fill = Palette::Primary;
  Color track = Palette::Track;
  Color knob = Palette::Panel;
  float step = 0.f;  // 0: continuous
  bool interactable = true;
};

}  // namespace tb::ui
