/*
 * Paints the store's repeating surface pictures pixel by pixel. Each public function passes a
 * painting lambda to Finish, which wraps it in a deferred, repeating texture. The painters share a
 * scheme: find the cell a pixel falls in, vary a base colour with hashed or smooth noise, then
 * draw joints over it where the surface has them. Cell sizes divide the picture size and the
 * smooth noise is periodic, so opposite edges meet when the texture repeats.
 */
#include "content/store/StoreTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/models/Paint.h"

namespace tb::StoreTextures {

namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
float Rand(std::uint32_t x, std::uint32_t y, std::uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFF) / 65535.f; }

// Smooth value noise that repeats every `period` cells.
float Noise(float x, float y, int period, std::uint32_t seed) {
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  const float tx = x - float(xi), ty = y - float(yi);
  auto at = [&](int a, int b) {
    // Wraps both axes, as these pictures repeat in both directions. Adding period handles
    // negatives: -1 with period 8 becomes 7.
    const int pa = ((a % period) + period) % period, pb = ((b % period) + period) % period;
    return Rand(std::uint32_t(pa), std::uint32_t(pb), seed);
  };
  const float sx = tx * tx * (3.f - 2.f * tx), sy = ty * ty * (3.f - 2.f * ty);
  const float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
  const float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
  return a + (b - a) * sy;
}

// Sums four octaves, doubling the period and halving the weight each time; base 8 gives 8, 16, 32
// and 64 cells. With u and v running over 0..1, each octave fits a whole number of times and the
// result stays within 0..1.
float Fbm(float u, float v, int basePeriod, std::uint32_t seed) {
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  int period = basePeriod;
  for (int o = 0; o < 4; ++o) {
    sum += amp * Noise(u * float(period), v * float(period), period, seed + std::uint32_t(o));
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

// The surfaces are painted when the renderer first draws them.
TexturePtr Finish(std::function<Image()> paint) {
  auto t = Texture::Deferred(std::move(paint));
  t->wrap = TextureWrap::Repeat;
  return t;
}

// Noise of 0.5 leaves the colour alone. An amount of 0.06 spans 3% darker to 3% brighter, and
// alpha is kept.
Color Vary(const Color& c, float amount, float n) { return Color(Vec3(c) * (1.f + (n - 0.5f) * amount), c.a); }

}  // namespace

TexturePtr FloorTiles() {
  return Finish([] {
    // The tile count must stay even, or the checker pattern would put two equal colours side by
    // side at the repeat.
    const int size = 256, tiles = 4, cell = size / tiles;
    Image img(size, size);
    const Color a{0.78f, 0.76f, 0.72f, 1.f}, b{0.7f, 0.68f, 0.64f, 1.f}, grout{0.52f, 0.5f, 0.47f, 1.f};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int tx = x / cell, ty = y / cell, lx = x % cell, ly = y % cell;
        Color c = ((tx + ty) % 2) ? a : b;
        // Hashing the tile's indices gives one shade per tile; the smooth noise after it runs
        // across tile borders.
        c = Vary(c, 0.06f, Rand(std::uint32_t(tx), std::uint32_t(ty), 5));
        c = Vary(c, 0.05f, Fbm(float(x) / size, float(y) / size, 8, 11));
        // A soft bevel at the tile's edge, then the grout line.
        const int edge = std::min({lx, ly, cell - 1 - lx, cell - 1 - ly});
        // Edge counts pixels from the nearest side: 0 and 1 are grout, 2 and 3 keep 60% of the
        // tile colour. Two neighbouring tiles together make a grout line four pixels wide.
        if (edge < 2) c = grout;
        else if (edge < 4) c = Paint::Mix(grout, c, 0.6f);
        img.Set(x, y, c);
      }
    return img;
  });
}

TexturePtr CeilingTiles() {
  return Finish([] {
    const int size = 128, cell = 64;
    Image img(size, size);
    const Color tile{0.95f, 0.95f, 0.93f, 1.f}, rail{0.8f, 0.81f, 0.82f, 1.f};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int lx = x % cell, ly = y % cell;
        Color c = Vary(tile, 0.05f, Fbm(float(x) / size, float(y) / size, 16, 3));
        if (std::min({lx, ly, cell - 1 - lx, cell - 1 - ly}) < 2) c = rail;
        img.Set(x, y, c);
      }
    return img;
  });
}

TexturePtr Brick() {
  return Finish([] {
    const int size = 256, rows = 16, cols = 4;
    const int bh = size / rows, bw = size / cols;
    Image img(size, size);
    const Color brick{0.66f, 0.33f, 0.25f, 1.f}, mortar{0.82f, 0.78f, 0.72f, 1.f};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int row = y / bh;
        // Odd rows shift by half a brick, 32 pixels. The wrap joins the brick cut by the picture's
        // edge: in an odd row x 240 becomes 16, in column 0, just as x 0 becomes 32 in column 0.
        // The number of rows must be even for the bond to continue vertically.
        const int shifted = (x + (row % 2) * bw / 2) % size;
        const int col = shifted / bw, lx = shifted % bw, ly = y % bh;
        Color c = Vary(brick, 0.22f, Rand(std::uint32_t(col), std::uint32_t(row), 17));
        // Fbm uses seeds 19 to 22 here, which keeps it apart from 17 for the bricks and 23 for the
        // mortar.
        c = Vary(c, 0.12f, Fbm(float(x) / size, float(y) / size, 16, 19));
        // Only the low sides are tested, so a joint is two pixels wide in all.
        if (ly < 2 || lx < 2) c = Vary(mortar, 0.08f, Rand(std::uint32_t(x), std::uint32_t(y), 23));
        img.Set(x, y, c);
      }
    return img;
  });
}

TexturePtr Paving() {
  return Finish([] {
    const int size = 256, cell = 128;
    Image img(size, size);
    const Color slab{0.76f, 0.75f, 0.72f, 1.f}, joint{0.55f, 0.54f, 0.52f, 1.f};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Three scales of variation: one shade per slab, soft blotches, then grain per pixel. The
        // joint replaces all of them, so it stays an even colour.
        Color c = Vary(slab, 0.05f, Rand(std::uint32_t(x / cell), std::uint32_t(y / cell), 29));
        c = Vary(c, 0.14f, Fbm(float(x) / size, float(y) / size, 8, 31));
        c = Vary(c, 0.08f, Rand(std::uint32_t(x), std::uint32_t(y), 37));
        const int lx = x % cell, ly = y % cell;
        if (std::min({lx, ly, cell - 1 - lx, cell - 1 - ly}) < 2) c = joint;
        img.Set(x, y, c);
      }
    return img;
  });
}

TexturePtr Asphalt() {
  return Finish([] {
    const int size = 256;
    Image img(size, size);
    const Color base{0.3f, 0.31f, 0.33f, 1.f};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Broad patches vary by up to 12.5% either way, and the grain on top by up to 15%.
        Color c = Vary(base, 0.25f, Fbm(float(x) / size, float(y) / size, 4, 41));
        c = Vary(c, 0.3f, Rand(std::uint32_t(x), std::uint32_t(y), 43));
        img.Set(x, y, c);
      }
    return img;
  });
}

TexturePtr Grass() {
  return Finish([] {
    const int size = 256;
    Image img(size, size);
    const Color a{0.36f, 0.58f, 0.28f, 1.f}, b{0.46f, 0.66f, 0.32f, 1.f};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float n = Fbm(float(x) / size, float(y) / size, 4, 47);
        // Here the smooth noise chooses between two greens instead of scaling brightness, so
        // patches differ in hue too.
        Color c = Paint::Mix(a, b, n);
        c = Vary(c, 0.25f, Rand(std::uint32_t(x), std::uint32_t(y), 53));
        img.Set(x, y, c);
      }
    return img;
  });
}

}  // namespace tb::StoreTextures
