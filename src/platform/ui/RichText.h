// Texts with inline colour tags, as the game writes them:
//   "<color=white>Profit:</color>   $1.20"      "Box: <color=#32E5D8>12</color> items"
//
// A tag opens with <color=NAME> or <color=#RGB / #RGBA / #RRGGBB / #RRGGBBAA> (the value may be
// quoted; names and the tag word ignore case) and closes with </color>. Tags nest. A tag that is
// malformed, names an unknown colour, is never closed, or closes nothing is not a tag: it stays in
// the text as typed, so a mistake shows on screen instead of silently colouring the wrong words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tb::ui {

// A stretch of text in one colour.
struct TextRun {
  std::string text;
  Color color{1.f};
  bool operator==(const TextRun&) const = default;
};

// The coloured runs of `text`; untagged stretches take `baseColor`. Adjacent runs of the same
// colour are merged and empty runs dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor);

// The text without its (well-formed) tags.
std::string StripRichText(std::string_view text);
// The same into `out` (its storage reused).
void StripRichText(std::string_view text, std::string& out);

// A colour from a name (red, green, blue, white, black, yellow, orange, grey/gray, cyan/aqua,
// magenta/fuchsia, lime, purple, brown, silver, lightblue, darkblue, maroon, navy, olive, teal)
// or a hex form (#RGB, #RGBA, #RRGGBB, #RRGGBBAA); none when it is neither.
std::optional<Color> ParseColor(std::string_view value);

}  // namespace tb::ui
