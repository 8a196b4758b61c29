// TextMesh: text standing in the world (price tags, speech bubbles, countdown labels).
//
// The text lies in its object's XY plane and reads from the +Z side, so an object whose forward
// (-Z) points away from the viewer shows it the right way round. `size` is the height of one line
// in metres. With `billboard` the text turns to face the camera and stays upright wherever its
// object points. An optional background colour puts a rounded card behind it (speech bubbles).
// Changing the text every frame is cheap: the layout is redone only when the text changes.
// Glyphs come from a signed-distance atlas of DejaVu Sans, so text stays crisp up close.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

enum class TextAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };

class TextMesh : public Component {
 public:
  TextMesh() = default;
  explicit TextMesh(std::string text, const Color& color = Colors::Black, float size = 0.1f)
      : text(std::move(text)), color(color), size(size) {}

  std::string text;                 // UTF-8; '\n' starts a new line; unknown characters show '?'
  Color color = Colors::Black;
  float size = 0.1f;                // line height in metres
  TextAlignment alignment = TextAlignment::Center;
  TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
  bool bold = false;
  bool billboard = false;
  Color background = Colors::Clear;  // alpha 0: no card
  float padding = 0.35f;             // card margin around the text, in lines

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  bool registered_ = false;
};

}  // namespace tb
