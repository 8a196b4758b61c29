/*
 * Splits text with colour tags into coloured runs, or strips the tags. Both paths go through
 * Tokenize, which cuts the text into text, open and close tokens, pairs the tags and turns the
 * unpaired ones back into text. ParseRichText then keeps a stack of colours over the tokens, while
 * StripRichText keeps just the text ones. ParseColor also decides whether an opening tag is a tag
 * at all, so a new colour name there changes what both of them accept.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <cctype>

namespace tb::ui {
namespace {

// The cast matters: std::tolower is undefined for negative values, which UTF-8 bytes can be where
// char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Color FromBytes(int r, int g, int b, int a = 255) {
  return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, float(a) / 255.f};
}

struct NamedColor {
  std::string_view name;
  int r, g, b;
};
// Here green is the half-strength 0, 128, 0; full green is lime.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", 255, 0, 0},        {"green", 0, 128, 0},      {"blue", 0, 0, 255},
    {"white", 255, 255, 255},  {"black", 0, 0, 0},        {"yellow", 255, 255, 0},
    {"orange", 255, 165, 0},   {"grey", 128, 128, 128},   {"gray", 128, 128, 128},
    {"cyan", 0, 255, 255},     {"aqua", 0, 255, 255},     {"magenta", 255, 0, 255},
    {"fuchsia", 255, 0, 255},  {"lime", 0, 255, 0},       {"purple", 128, 0, 128},
    {"brown", 165, 42, 42},    {"silver", 192, 192, 192}, {"lightblue", 173, 216, 230},
    {"darkblue", 0, 0, 160},   {"maroon", 128, 0, 0},     {"navy", 0, 0, 128},
    {"olive", 128, 128, 0},    {"teal", 0, 128, 128},
}};

enum class TokenKind { Text, Open, Close };
// The source is a view into the parsed text, which must outlive the token. The colour has meaning
// only for Open tokens.
struct Token {
  TokenKind kind;
  std::string_view source;  // the characters as typed
  Color color{1.f};
  bool matched = false;
};

// Reads the tag starting at text[pos] == '<'. Returns its length (through '>') and fills `out`,
// or 0 when the characters there are not a colour tag.
std::size_t ReadTag(std::string_view text, std::size_t pos, Token& out) {
  // Stopping at a second '<' keeps a stray one from swallowing a real tag: in "a < b <color=red>"
  // the first fails and the second is still read.
  std::size_t end = pos + 1;
  while (end < text.size() && text[end] != '>' && text[end] != '<') ++end;
  if (end >= text.size() || text[end] != '>') return 0;
  std::string_view inner = text.substr(pos + 1, end - pos - 1);
  const std::size_t length = end - pos + 1;
  if (EqualsNoCase(inner, "/color")) {
    out = {TokenKind::Close, text.substr(pos, length)};
    return length;
  }
  if (!StartsWithNoCase(inner, "color=")) return 0;
  std::string_view value = inner.substr(6);
  // The size check keeps a lone quote from counting as both ends. Mismatched quotes stay in the
  // value, and ParseColor then rejects it.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  const std::optional<Color> color = ParseColor(value);
  if (!color) return 0;
  out = {TokenKind::Open, text.substr(pos, length), *color};
  return length;
}

// Works in two passes, since whether a tag counts depends on what follows it: in "<color=red>a"
// the opening tag is recognised first and becomes text again once no closing tag is found.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t textStart = 0;
  std::size_t i = 0;
  // Emits the text pending since the last tag; adjacent tags leave nothing pending and add no
  // token.
  auto flushText = [&](std::size_t upTo) {
    if (upTo > textStart) tokens.push_back({TokenKind::Text, text.substr(textStart, upTo - textStart)});
  };
  while (i < text.size()) {
    if (text[i] == '<') {
      Token tag{TokenKind::Text, {}};
      if (const std::size_t n = ReadTag(text, i, tag)) {
        flushText(i);
        tokens.push_back(tag);
        i += n;
        textStart = i;
        continue;
      }
    }
    // A '<' that starts no tag is passed over like any other character and stays in the pending
    // text.
    ++i;
  }
  flushText(text.size());

  // Pair the tags; what stays unpaired is shown as typed.
  std::vector<std::size_t> open;
  // A closing tag takes the nearest open one, so in "<color=red><color=blue>x</color>" blue is
  // paired and the red tag is shown as typed.
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].kind == TokenKind::Open) {
      open.push_back(t);
    } else if (tokens[t].kind == TokenKind::Close && !open.empty()) {
      tokens[open.back()].matched = true;
      tokens[t].matched = true;
      open.pop_back();
    }
  }
  for (Token& t : tokens)
    if (t.kind != TokenKind::Text && !t.matched) t.kind = TokenKind::Text;
  return tokens;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value.front() == '#') {
    const std::string_view hex = value.substr(1);
    // Checking every digit first means the lambdas below never compute with HexDigit's -1.
    for (char c : hex)
      if (HexDigit(c) < 0) return std::nullopt;
    auto byteAt = [&](std::size_t i) { return HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]); };
    // Multiplying by 17 repeats the digit, so #F gives 255 and 3 gives 51, the same as FF and 33.
    auto nibbleAt = [&](std::size_t i) { return HexDigit(hex[i]) * 17; };
    switch (hex.size()) {
      case 3: return FromBytes(nibbleAt(0), nibbleAt(1), nibbleAt(2));
      case 4: return FromBytes(nibbleAt(0), nibbleAt(1), nibbleAt(2), nibbleAt(3));
      case 6: return FromBytes(byteAt(0), byteAt(2), byteAt(4));
      case 8: return FromBytes(byteAt(0), byteAt(2), byteAt(4), byteAt(6));
      default: return std::nullopt;
    }
  }
  for (const NamedColor& n : kNamedColors)
    if (EqualsNoCase(value, n.name)) return FromBytes(n.r, n.g, n.b);
  return std::nullopt;
}

// The top of the stack is the current colour, so "a<color=red>b</color>c" gives a in the base
// colour, b in red and c in the base colour again. Tags are not tokens of text, so two red
// stretches with only tags between them merge into one run.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor) {
  std::vector<TextRun> runs;
  std::vector<Color> stack{baseColor};
  for (const Token& t : Tokenize(text)) {
    switch (t.kind) {
      case TokenKind::Open: stack.push_back(t.color); break;
      case TokenKind::Close:
        // The base colour at the bottom is never popped, so stack.back() is always valid.
        if (stack.size() > 1) stack.pop_back();
        break;
      case TokenKind::Text:
        if (t.source.empty()) break;
        if (!runs.empty() && runs.back().color == stack.back())
          runs.back().text.append(t.source);
        else
          runs.push_back({std::string(t.source), stack.back()});
        break;
    }
  }
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  StripRichText(text, out);
  return out;
}

// The text must not view into `out`, which is cleared before the tokens are read.
void StripRichText(std::string_view text, std::string& out) {
  if (text.find('<') == std::string_view::npos) {  // no tag can start: the text as it is
    out.assign(text);
    return;
  }
  out.clear();
  // Stripping can only shorten the text, so this one reservation is enough.
  out.reserve(text.size());
  for (const Token& t : Tokenize(text))
    if (t.kind == TokenKind::Text) out.append(t.source);
}

}  // namespace tb::ui
