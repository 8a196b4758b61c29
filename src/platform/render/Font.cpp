/*
 * Turns a TrueType file into an atlas of glyph distance fields and lays out strings as textured
 * quads on it. Load answers from a process-wide map of finished bakes. On a miss, Bake reads the
 * font, tries the disk cache, and only then renders and packs the glyphs and writes the cache.
 * Layout decodes UTF-8, places quads in pixels, then aligns them and scales them to line units.
 * The cache folder is also process-wide and must be set before the first load that should use it.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include <unistd.h>

#include "platform/render/TextMesh.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace tb {

namespace {
// This and the two sizes below are part of CacheKey, so changing any of them makes older cache
// files miss.
constexpr int kPadding = 6;        // distance field reach, pixels
constexpr int kAtlasWidth = 1024;
constexpr int kSolid = 8;          // solid block for cards and underlines

// Gives 95 ASCII, 96 Latin-1 and 15 further characters, 206 in all; the control codes from 127 to
// 0x9F are left out. The order decides the packing and enters the cache key.
std::vector<char32_t> GlyphSet() {
  std::vector<char32_t> set;
  for (char32_t c = 32; c < 127; ++c) set.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) set.push_back(c);
  for (char32_t c : {U'€', U'…', U'•', U'–', U'—', U'‘', U'’', U'“', U'”', U'→', U'←', U'↑', U'↓', U'✓', U'\uFFFD'})
    set.push_back(c);
  return set;
}
}  // namespace

// Malformed input becomes U+FFFD and decoding goes on, so a result always comes back. For the
// bytes C3 A9, the lead gives length 2 and bits 3, and (3 << 6) | 0x29 is 0xE9.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // Catches a stray continuation byte, an impossible lead byte and a sequence cut off by the end
    // of the string, before any byte past the end is read.
    if (len == 0 || i + len > s.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Steps over the lead byte alone, so a good character after it survives: C3 41 decodes to
      // U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(c);
    i += std::size_t(len);
  }
  return out;
}

std::string Font::DefaultPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

namespace {
std::map<std::pair<std::string, float>, std::unique_ptr<const Font>>& Bakes() {
  static std::map<std::pair<std::string, float>, std::unique_ptr<const Font>> bakes;
  return bakes;
}
}  // namespace

// Fonts already handed out keep working, since they share ownership of the file data and atlas.
void Font::ForgetBakes() { Bakes().clear(); }

namespace {
std::filesystem::path& CacheFolder() {
  static std::filesystem::path dir;
  return dir;
}

// The cache file's first bytes; the last digits are the layout's version.
constexpr char kCacheMagic[8] = {'T', 'B', 'S', 'D', 'F', '0', '0', '1'};
constexpr std::uint32_t kMaxKey = 4096;
constexpr std::uint32_t kMaxGlyphs = 4096;
constexpr int kMaxAtlasHeight = 8192;

// Passing an earlier result as h continues the hash, giving the same value as one pass over the
// joined bytes; CacheKey uses this for the glyph set.
std::uint64_t Fnv1a(const std::uint8_t* data, std::size_t size, std::uint64_t h = 1469598103934665603ull) {
  for (std::size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

// What a bake depends on: the font file (path, size and contents), the size asked for, and how
// this baker lays glyphs out (reach, atlas width, the glyph set).
std::string CacheKey(const std::string& path, const std::vector<std::uint8_t>& data, float pixelHeight) {
  // ReadCache compares this key byte for byte, so whatever changes the baked pixels must appear in
  // it. The edge value that Bake passes to stb is not included; changing that calls for a new
  // kCacheMagic.
  std::uint64_t glyphs = 1469598103934665603ull;
  for (char32_t c : GlyphSet()) {
    const std::uint32_t v = std::uint32_t(c);
    glyphs = Fnv1a(reinterpret_cast<const std::uint8_t*>(&v), sizeof v, glyphs);
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "|%zu|%016llx|%.3f|%d|%d|%d|%016llx", data.size(),
                static_cast<unsigned long long>(Fnv1a(data.data(), data.size())), double(pixelHeight), kPadding,
                kAtlasWidth, kSolid, static_cast<unsigned long long>(glyphs));
  return path + buf;
}

// Stored as raw memory, 4 + 9 * 4 = 40 bytes with no padding, in the machine's byte order.
// Changing the fields means changing the version in kCacheMagic too.
struct CachedGlyph {
  std::uint32_t codepoint;
  float values[9];  // uvMin, uvMax, offset, size, advance
};

template <class T>
void Put(std::vector<std::uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

// Reads from a byte buffer, refusing to run past its end.
struct Reader {
  const std::vector<std::uint8_t>& bytes;
  std::size_t at = 0;
  bool ok = true;
  template <class T>
  T Get() {
    T v{};
    // After one failed read every later one fails as well, so a caller can read several values and
    // test ok once. Subtracting from the size avoids an overflow in at + sizeof(T).
    if (!ok || bytes.size() - at < sizeof(T)) {
      ok = false;
      return v;
    }
    std::memcpy(&v, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
  }
};
}  // namespace

void Font::SetCacheDirectory(std::filesystem::path dir) { CacheFolder() = std::move(dir); }
const std::filesystem::path& Font::CacheDirectory() { return CacheFolder(); }

// An empty path means no folder is set, which Bake takes as caching switched off.
std::filesystem::path Font::CacheFile(const std::string& fontPath, float pixelHeight) {
  if (CacheFolder().empty()) return {};
  std::string stem = std::filesystem::path(fontPath).stem().string();
  for (char& c : stem)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  if (stem.empty()) stem = "font";
  // The full path's hash keeps two fonts of the same name in different folders apart.
  const std::uint64_t h = Fnv1a(reinterpret_cast<const std::uint8_t*>(fontPath.data()), fontPath.size());
  char name[64];
  // Heights are rounded here, so 32.2 and 32.4 share a file name. The full key inside the file
  // still tells them apart; the later bake just replaces the earlier file.
  std::snprintf(name, sizeof name, "-%08x-%d.sdf", unsigned(h & 0xffffffffu), int(std::lround(pixelHeight)));
  return CacheFolder() / (stem + name);
}

// The font's members are assigned only after every check has passed, so a false result leaves the
// font untouched and Bake can go on filling it.
bool Font::ReadCache(const std::filesystem::path& file, const std::string& key) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // The ceiling is 64 MiB, while the largest atlas accepted below takes 1024 * 8192 bytes, or 8
  // MiB. It stops a wrong file from causing a huge allocation.
  if (ec || size < sizeof kCacheMagic + 4 || size > (64u << 20)) return false;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return false;
  // The checksum at the end covers everything before it: a damaged file is never used.
  if (bytes.size() < sizeof(std::uint64_t)) return false;
  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + body, sizeof sum);
  if (sum != Fnv1a(bytes.data(), body) || std::memcmp(bytes.data(), kCacheMagic, sizeof kCacheMagic) != 0) return false;
  Reader r{bytes, sizeof kCacheMagic};
  const auto keyLength = r.Get<std::uint32_t>();
  if (!r.ok || keyLength != key.size() || keyLength > kMaxKey || body - r.at < keyLength) return false;
  if (std::memcmp(bytes.data() + r.at, key.data(), keyLength) != 0) return false;  // another font, size or baker
  r.at += keyLength;
  const auto width = r.Get<std::int32_t>();
  const auto height = r.Get<std::int32_t>();
  const auto count = r.Get<std::uint32_t>();
  // The last height test accepts powers of two only, as Bake produces: 128 & 127 is 0, but 96 & 95
  // is 64 and is refused.
  if (!r.ok || width != kAtlasWidth || height < 64 || height > kMaxAtlasHeight || (height & (height - 1)) != 0 ||
      count > kMaxGlyphs)
    return false;
  const std::size_t atlasBytes = std::size_t(width) * std::size_t(height);
  // The sizes must match exactly, with nothing left over, so that after the glyph loop the reader
  // stands at the atlas's first byte and the copy ends right at the checksum.
  if (body - r.at != std::size_t(count) * sizeof(CachedGlyph) + atlasBytes) return false;
  std::unordered_map<char32_t, Glyph> glyphs;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto g = r.Get<CachedGlyph>();
    for (float v : g.values)
      if (!std::isfinite(v)) return false;
    Glyph glyph;
    glyph.uvMin = Vec2(g.values[0], g.values[1]);
    glyph.uvMax = Vec2(g.values[2], g.values[3]);
    glyph.offset = Vec2(g.values[4], g.values[5]);
    glyph.size = Vec2(g.values[6], g.values[7]);
    glyph.advance = g.values[8];
    if (glyph.uvMin.x < 0.f || glyph.uvMin.y < 0.f || glyph.uvMax.x > 1.f || glyph.uvMax.y > 1.f) return false;
    glyphs[char32_t(g.codepoint)] = glyph;
  }
  if (!r.ok) return false;
  atlas_ = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin() + std::ptrdiff_t(r.at),
                                                              bytes.begin() + std::ptrdiff_t(r.at + atlasBytes));
  atlasW_ = width;
  atlasH_ = height;
  glyphs_ = std::move(glyphs);
  solidUv_ = Vec2(kSolid * 0.5f / float(width), kSolid * 0.5f / float(height));
  return true;
}

// The order of fields here must mirror the reads in ReadCache: magic, key length, key, width,
// height, glyph count, glyphs, atlas, checksum.
void Font::WriteCache(const std::filesystem::path& file, const std::string& key) const {
  std::vector<std::uint8_t> out(kCacheMagic, kCacheMagic + sizeof kCacheMagic);
  Put(out, std::uint32_t(key.size()));
  out.insert(out.end(), key.begin(), key.end());
  Put(out, std::int32_t(atlasW_));
  Put(out, std::int32_t(atlasH_));
  Put(out, std::uint32_t(glyphs_.size()));
  // In code point order, so the same bake always writes the same file.
  std::map<char32_t, const Glyph*> ordered;
  for (const auto& [c, g] : glyphs_) ordered.emplace(c, &g);
  for (const auto& [c, g] : ordered) {
    const CachedGlyph cg{std::uint32_t(c),
                         {g->uvMin.x, g->uvMin.y, g->uvMax.x, g->uvMax.y, g->offset.x, g->offset.y, g->size.x, g->size.y,
                          g->advance}};
    Put(out, cg);
  }
  out.insert(out.end(), atlas().begin(), atlas().end());
  // The hash is computed before Put appends anything, so it covers exactly the bytes in front of
  // it.
  Put(out, Fnv1a(out.data(), out.size()));
  // Written aside and moved into place, so a reader never sees half a file. The cache only saves
  // time: a folder that cannot be written is no error.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  // The process id keeps two processes baking the same font from writing into one temporary file.
  temp += ".tmp" + std::to_string(::getpid());
  {
    // The enclosing block closes the stream, and so flushes it, before the rename.
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    if (!o || !o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()))) {
      o.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error, float pixelHeight) {
  // Baking is the slow part (a distance field per glyph), and the game asks for the same font at
  // the same size more than once: the first bake of each is kept for the life of the process and
  // later loads are copies of it.
  auto& baked = Bakes();
  // Clamped just as Bake does it, so requests for 4 and 8 pixels share one entry.
  const auto key = std::make_pair(path, std::clamp(pixelHeight, 8.f, 256.f));
  auto it = baked.find(key);
  if (it == baked.end()) {
    std::unique_ptr<Font> fresh = Bake(path, error, pixelHeight);
    // A failure is not stored, so the next load of this font tries the file again.
    if (!fresh) return nullptr;
    it = baked.emplace(key, std::move(fresh)).first;
  }
  return std::unique_ptr<Font>(new Font(*it->second));  // shares the file data, glyph info and atlas
}

std::unique_ptr<Font> Font::Bake(const std::string& path, std::string* error, float pixelHeight) {
  auto fail = [&](std::string why) -> std::unique_ptr<Font> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open font " + path);
  std::unique_ptr<Font> font(new Font());
  auto data = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data->size() < 12) return fail("font file too short: " + path);
  // The stb font info points into these bytes instead of copying them, so the font must hold the
  // buffer as long as info_ is used, and the buffer must not be resized.
  font->fontData_ = data;

  auto info = std::make_shared<stbtt_fontinfo>();
  const int offset = stbtt_GetFontOffsetForIndex(data->data(), 0);
  if (offset < 0 || !stbtt_InitFont(info.get(), data->data(), offset))
    return fail("not a TrueType font: " + path);
  pixelHeight = std::clamp(pixelHeight, 8.f, 256.f);
  // Scales the span from ascent to descent to the pixel height. With ascent 1900 and descent -500
  // units at 48 pixels the scale is 48 / 2400 = 0.02, giving an ascent of 38 and a descent of -10.
  font->scale_ = stbtt_ScaleForPixelHeight(info.get(), pixelHeight);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
  font->ascent_ = float(asc) * font->scale_;
  font->descent_ = float(desc) * font->scale_;
  font->lineGap_ = float(gap) * font->scale_;
  // The cache holds only glyphs and atlas, so the metrics and the info must be set before the
  // early return below.
  font->info_ = info;

  // A bake kept from an earlier launch, when it is sound and of this very font and size.
  const std::filesystem::path cacheFile = CacheFile(path, pixelHeight);
  const std::string key = cacheFile.empty() ? std::string() : CacheKey(path, *data, pixelHeight);
  if (!cacheFile.empty() && font->ReadCache(cacheFile, key)) return font;

  // Bake every glyph's distance field and pack them in rows.
  struct Baked {
    char32_t c;
    int w, h, xo, yo;
    float advance;
    unsigned char* bits;
  };
  std::vector<Baked> baked;
  // The field is 128 on the outline and falls by 128 / 6, about 21.3, per pixel outwards: 64 at
  // three pixels and 0 at six.
  const float distScale = 128.f / float(kPadding);
  for (char32_t c : GlyphSet()) {
    const int index = stbtt_FindGlyphIndex(info.get(), int(c));
    // Index 0 is the font's missing-glyph shape. Skipped characters fall back to '?' in Find; the
    // space is kept for its advance.
    if (index == 0 && c != U' ') continue;  // the font lacks it
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info.get(), index, &adv, &lsb);
    Baked b{c, 0, 0, 0, 0, float(adv) * font->scale_, nullptr};
    // For a glyph without an outline, such as the space, stb returns null and the sizes keep their
    // initial zeros.
    b.bits = stbtt_GetGlyphSDF(info.get(), font->scale_, index, kPadding, 128, distScale, &b.w, &b.h, &b.xo, &b.yo);
    baked.push_back(b);
  }
  // The first row starts to the right of the solid block, and its height begins at the block's, so
  // the second row clears the block even if the first holds only small glyphs.
  int x = kSolid + 1, y = 0, rowH = kSolid;
  std::vector<std::pair<int, int>> at(baked.size());
  for (std::size_t i = 0; i < baked.size(); ++i) {
    // The extra pixel separates neighbours so that filtering does not mix them. A glyph 40 wide at
    // x = 990 would need 1031 of 1024 pixels, so it opens a new row.
    if (x + baked[i].w + 1 > kAtlasWidth) {
      x = 0;
      y += rowH + 1;
      rowH = 0;
    }
    at[i] = {x, y};
    x += baked[i].w + 1;
    rowH = std::max(rowH, baked[i].h);
  }
  // Doubled until the rows fit, so 300 pixels of rows give 512. ReadCache relies on this power of
  // two.
  int height = 64;
  while (height < y + rowH + 1) height *= 2;
  font->atlasW_ = kAtlasWidth;
  font->atlasH_ = height;
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(kAtlasWidth) * height, 0);
  for (int sy = 0; sy < kSolid; ++sy)
    for (int sx = 0; sx < kSolid; ++sx) (*pixels)[std::size_t(sy) * kAtlasWidth + sx] = 255;
  // The centre of the solid block: its neighbours are also 255, so filtered sampling there still
  // reads as fully solid.
  font->solidUv_ = Vec2(kSolid * 0.5f / kAtlasWidth, kSolid * 0.5f / height);

  for (std::size_t i = 0; i < baked.size(); ++i) {
    const Baked& b = baked[i];
    const auto [gx, gy] = at[i];
    for (int row = 0; row < b.h; ++row)
      std::copy(b.bits + std::size_t(row) * b.w, b.bits + std::size_t(row + 1) * b.w,
                pixels->begin() + std::ptrdiff_t(std::size_t(gy + row) * kAtlasWidth + gx));
    Glyph g;
    g.uvMin = Vec2(float(gx) / kAtlasWidth, float(gy) / height);
    g.uvMax = Vec2(float(gx + b.w) / kAtlasWidth, float(gy + b.h) / height);
    g.offset = Vec2(float(b.xo), float(b.yo));
    g.size = Vec2(float(b.w), float(b.h));
    g.advance = b.advance;
    font->glyphs_[b.c] = g;
    if (b.bits) stbtt_FreeSDF(b.bits, nullptr);
  }
  font->atlas_ = std::move(pixels);
  if (!cacheFile.empty()) font->WriteCache(cacheFile, key);
  return font;
}

const std::vector<std::uint8_t>& Font::atlas() const {
  static const std::vector<std::uint8_t> kNone;
  return atlas_ ? *atlas_ : kNone;
}

// Null comes back only when the font has neither the character nor '?', and callers must check for
// it.
const Font::Glyph* Font::Find(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find(U'?');
  return it != glyphs_.end() ? &it->second : nullptr;
}

TextLayout Font::Layout(std::string_view utf8, TextAlignment align, TextVerticalAlignment valign) const {
  TextLayout out;
  const std::u32string text = DecodeUtf8(utf8);
  // All results are divided by this, so one unit is one line's ascent-to-descent height whatever
  // the bake size. The floor of 1 prevents a division by zero.
  const float box = std::max(ascent_ - descent_, 1.f);     // one line unit, pixels
  const float lineStep = (ascent_ - descent_ + lineGap_);
  auto* info = static_cast<const stbtt_fontinfo*>(info_.get());

  struct Line {
    std::size_t first, count;
    float width;
  };
  std::vector<Line> lines;
  std::size_t lineStart = out.quads.size();
  // Y points up and the top of the first line is 0, so the text runs into negative y.
  float pen = 0.f, baseline = -ascent_;
  char32_t prev = 0;
  // Remembers which quads belong to the line, since alignment needs its final width. The call
  // after the loop closes the last line, so empty text still counts as one line.
  auto endLine = [&] {
    lines.push_back({lineStart, out.quads.size() - lineStart, pen});
    lineStart = out.quads.size();
    pen = 0.f;
    prev = 0;
    baseline -= lineStep;
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      endLine();
      continue;
    }
    if (c == U'\r') continue;
    if (c == U'\t') {
      // A tab is a fixed advance of four spaces, not a jump to a tab stop, and it breaks kerning.
      if (const Glyph* sp = Find(U' ')) pen += sp->advance * 4.f;
      prev = 0;
      continue;
    }
    const Glyph* g = Find(c);
    if (!g) continue;
    if (prev && info) pen += float(stbtt_GetCodepointKernAdvance(info, int(prev), int(c))) * scale_;
    if (g->size.x > 0.f && g->size.y > 0.f) {
      GlyphQuad q;
      // The glyph offset counts downwards from the baseline, hence the subtraction. With baseline
      // -38, offset -30 and height 36, the quad runs from -44 up to -8.
      q.min = Vec2(pen + g->offset.x, baseline - g->offset.y - g->size.y);
      q.max = Vec2(pen + g->offset.x + g->size.x, baseline - g->offset.y);
      // The atlas's first row is its top: the quad's top edge samples uvMin.y.
      q.uvMin = Vec2(g->uvMin.x, g->uvMax.y);
      q.uvMax = Vec2(g->uvMax.x, g->uvMin.y);
      out.quads.push_back(q);
    }
    pen += g->advance;
    prev = c;
  }
  endLine();
  out.lines = int(lines.size());

  // The line gap counts only between lines: with a 48-pixel line and a 4-pixel gap, two lines take
  // 48 + 52 = 100, and middle alignment shifts them up by 50.
  const float blockHeight = (ascent_ - descent_) + float(lines.size() - 1) * lineStep;
  const float shiftY = valign == TextVerticalAlignment::Top ? 0.f
                       : valign == TextVerticalAlignment::Middle ? blockHeight * 0.5f
                                                                 : blockHeight;
  float maxWidth = 0.f;
  for (const Line& l : lines) maxWidth = std::max(maxWidth, l.width);
  auto shiftFor = [&](float w) {
    return align == TextAlignment::Left ? 0.f : align == TextAlignment::Center ? -w * 0.5f : -w;
  };
  for (const Line& l : lines) {
    const float sx = shiftFor(l.width);
    for (std::size_t i = l.first; i < l.first + l.count; ++i) {
      out.quads[i].min = (out.quads[i].min + Vec2(sx, shiftY)) / box;
      out.quads[i].max = (out.quads[i].max + Vec2(sx, shiftY)) / box;
    }
  }
  // The widest line's shift bounds the shorter lines under each alignment. These bounds follow pen
  // advances, so the glyphs' distance field margins can reach beyond them.
  const float left = shiftFor(maxWidth);
  out.min = Vec2(left, shiftY - blockHeight) / box;
  out.max = Vec2(left + maxWidth, shiftY) / box;
  return out;
}

}  // namespace tb
