// Signs: painted text panels (shelf headers, the A-frame offer sign, the till's labels, the store's
// name) as textured materials, cached by the library so every copy shares one texture.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace tb {

class ModelLibrary;

struct SignStyle {
  Color background{1.f};
  Color ink{0.1f, 0.1f, 0.12f, 1.f};
  Color border = Colors::Clear;   // a rounded frame inside the edge when alpha > 0
  float outline = 0.f;            // text outline, fraction of the line height
  Color outlineColor = Colors::Black;
  bool glow = false;              // unlit (lit signs, screens)
  int pixelHeight = 128;          // texture height; the width follows the aspect
  float margin = 0.12f;           // fraction of the height left around the text
};

// A material showing `text` on a panel `aspect` wide per unit of height (map it onto a quad of that
// shape). Cached by text, aspect and style.
MaterialPtr SignMaterial(ModelLibrary& library, std::string_view text, float aspect, const SignStyle& style);

}  // namespace tb
