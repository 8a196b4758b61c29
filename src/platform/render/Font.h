// Font: a signed-distance glyph atlas baked from a TrueType file, and text layout.
//
// The atlas holds one 8-bit channel: 128 on the glyph's edge, rising inside; drawing it with a
// smooth threshold keeps letters sharp at any size. Layout works in line units (one line = 1.0)
// so callers scale by their own size. CPU only: the renderer uploads the atlas.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

enum class TextAlignment;
enum class TextVerticalAlignment;

struct GlyphQuad {
  Vec2 min, max;      // position in line units (y up, the first line's top at 0 before alignment)
  Vec2 uvMin, uvMax;  // atlas coordinates, v = 0 at the atlas's first row
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vec2 min{0.f}, max{0.f};  // the text block (advance widths × line boxes), after alignment
  int lines = 0;
};

class Font {
 public:
  // Bakes the atlas from a .ttf file; nullptr (with the reason) when the file is missing or bad.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error = nullptr,
                                    float pixelHeight = 48.f);
  // The fonts the game ships with (DejaVu Sans, regular and bold).
  static std::string DefaultPath(bool bold);
  // Drops the kept bakes (fonts already loaded stay valid): for measuring a cold start.
  static void ForgetBakes();
  // Where bakes are kept between launches (a folder, made when first written); empty: nowhere.
  // A cached bake is used only when it is whole and made from the same font file (its path, size
  // and contents) at the same size by this same baker; any other is ignored and baked again.
  static void SetCacheDirectory(std::filesystem::path dir);
  static const std::filesystem::path& CacheDirectory();
  // The cache file of `fontPath` baked at `pixelHeight` (empty without a cache folder).
  static std::filesystem::path CacheFile(const std::string& fontPath, float pixelHeight);

  TextLayout Layout(std::string_view utf8, TextAlignment align, TextVerticalAlignment valign) const;
  bool HasGlyph(char32_t c) const { return glyphs_.count(c) != 0; }

  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  const std::vector<std::uint8_t>& atlas() const;
  // A point of the atlas that is fully inside (for solid shapes drawn with the text shader).
  Vec2 SolidUv() const { return solidUv_; }

 private:
  struct Glyph {
    Vec2 uvMin, uvMax;
    Vec2 offset;   // top-left of the bitmap from the pen, pixels, y down
    Vec2 size;     // bitmap pixels
    float advance; // pixels
  };
  Font() = default;
  Font(const Font&) = default;
  static std::unique_ptr<Font> Bake(const std::string& path, std::string* error, float pixelHeight);
  bool ReadCache(const std::filesystem::path& file, const std::string& key);
  void WriteCache(const std::filesystem::path& file, const std::string& key) const;
  const Glyph* Find(char32_t c) const;

  std::shared_ptr<const std::vector<std::uint8_t>> fontData_;  // the file, which info_ reads
  std::shared_ptr<void> info_;  // stbtt_fontinfo, kept for kerning
  float scale_ = 1.f;
  float ascent_ = 0.f, descent_ = 0.f, lineGap_ = 0.f;  // pixels
  std::unordered_map<char32_t, Glyph> glyphs_;
  // Copies of one bake (Load) share its atlas: it never changes once baked.
  std::shared_ptr<const std::vector<std::uint8_t>> atlas_;
  int atlasW_ = 0, atlasH_ = 0;
  Vec2 solidUv_{0.f};
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace tb
