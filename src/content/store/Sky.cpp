/*
 * Paints four 512 by 256 sky pictures from formulas and pairs each with an ambient and a light
 * colour. MakeSkySets fills a SkyLook for each sky and hands it to PaintSky, which returns a
 * texture at once and leaves the pixel work to a deferred painter. The painter turns each pixel
 * into a heading and an elevation, then layers gradient, glow, clouds and stars. All randomness is
 * a hash of coordinates and a seed, so the same look gives the same picture.
 */
#include "content/store/Sky.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/models/Paint.h"
#include "platform/render/Texture.h"

namespace tb {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kW = 512, kH = 256;

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t s) {
  std::uint32_t h = x * 374761393u + y * 668265263u + s * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Uses the low 16 bits over 65535, so both 0 and 1 can come out. Negative cells convert to large
// unsigned values, which is well defined.
float Rand(int x, int y, std::uint32_t s) { return float(Hash(std::uint32_t(x), std::uint32_t(y), s) & 0xFFFF) / 65535.f; }

// Value noise repeating every `period` cells along x (the sky wraps round).
float Noise(float x, float y, int period, std::uint32_t seed) {
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  const float tx = x - float(xi), ty = y - float(yi);
  // The % operator keeps the sign of a, hence the second step: with period 6, cell -1 gives -1 + 6
  // = 5, the cell left of 0. Only x wraps.
  auto at = [&](int a, int b) { return Rand(((a % period) + period) % period, b, seed); };
  const float sx = tx * tx * (3.f - 2.f * tx), sy = ty * ty * (3.f - 2.f * ty);
  const float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
  const float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
  return a + (b - a) * sy;
}
// Five octaves with periods 6, 12, 24, 48 and 96, each at half the weight of the one before.
// Dividing by the summed weights (0.96875) brings the result back to 0..1.
float Clouds(float u, float e, std::uint32_t seed) {
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  int period = 6;
  for (int o = 0; o < 5; ++o) {
    // Clouds stretch along the horizon: more cells round than up.
    sum += amp * Noise(u * float(period), e * float(period) * 1.6f, period, seed + std::uint32_t(o));
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

struct SkyLook {
  Color zenith, horizon, ground;
  Color glow;            // a warm band over the horizon, strongest towards `glowHeading`
  float glowHeading = 0.f;  // u of the brightest part
  Color cloud;
  float cloudAmount = 0.f;  // 0 none .. 1 overcast
  bool stars = false;
  std::uint32_t seed = 1;
};

// The lambda holds its own copy of the look, because the caller's SkyLook is a local that may be
// gone when the painting happens.
TexturePtr PaintSky(const SkyLook& s) {
  // Painted when the sky is first drawn.
  auto t = Texture::Deferred([s] {
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y) {
      const float v = 1.f - (float(y) + 0.5f) / float(kH);  // 0 straight down, 1 straight up
      const float e = (v - 0.5f) * kPi;                     // elevation, radians
      for (int x = 0; x < kW; ++x) {
        const float u = (float(x) + 0.5f) / float(kW);
        Color c;
        if (e < 0.f) {
          c = Paint::Mix(s.horizon, s.ground, std::min(1.f, -e / 0.12f));
        } else {
          // The power below one makes the zenith colour come in quickly: a tenth of the way up
          // already mixes in 0.28 of it.
          const float t = std::pow(std::min(1.f, e / (kPi * 0.5f)), 0.55f);
          c = Paint::Mix(s.horizon, s.zenith, t);
          // The glow: near the horizon, towards its heading.
          float d = std::abs(u - s.glowHeading);
          // Takes the shorter way round the circle: u 0.95 and heading 0.12 are 0.83 apart
          // directly, but 0.17 across the seam.
          d = std::min(d, 1.f - d);
          const float g = s.glow.a * std::exp(-e / 0.18f) * (0.35f + 0.65f * std::exp(-d * d / 0.02f));
          c = Paint::Mix(c, Color(Vec3(s.glow), 1.f), g);
          if (s.cloudAmount > 0.f && e > 0.015f) {
            const float n = Clouds(u, e, s.seed);
            // Clouds come in over the first 0.12 radians and are gone by 1.15, so the zenith stays
            // clear.
            const float fade = std::min(1.f, e / 0.12f) * std::max(0.f, 1.f - e / 1.15f);
            // A cloudAmount of 0.45 starts cover where the noise passes 0.55 and completes it near
            // 0.86, before the fade.
            const float cover = std::clamp((n - (1.f - s.cloudAmount)) * 3.2f, 0.f, 1.f) * fade;
            // Lit tops, a little darker underneath.
            const Color cloud = Paint::Mix(s.cloud, Paint::Shade(s.cloud, 0.82f), std::clamp((0.7f - n) * 2.f, 0.f, 1.f));
            c = Paint::Mix(c, cloud, cover * 0.9f);
          }
          if (s.stars && e > 0.05f) {
            // Seed + 99 keeps the stars apart from the cloud octaves, which use seed to seed + 4.
            // About 0.35% of pixels pass the threshold.
            const float r = Rand(x, y, s.seed + 99);
            if (r > 0.9965f) c = Paint::Mix(c, Color(0.95f, 0.96f, 1.f, 1.f), (r - 0.9965f) / 0.0035f * std::min(1.f, e * 3.f));
          }
        }
        c.a = 1.f;
        img.Set(x, y, c);
      }
    }
    return img;
  });
  t->wrap = TextureWrap::Repeat;
  t->mipmaps = false;
  return t;
}

}  // namespace

SkySets MakeSkySets() {
  SkySets out;
  SkyLook day;
  day.zenith = {0.24f, 0.5f, 0.86f, 1.f};
  day.horizon = {0.74f, 0.86f, 0.96f, 1.f};
  day.ground = {0.52f, 0.58f, 0.52f, 1.f};
  day.glow = {1.f, 0.98f, 0.9f, 0.25f};
  day.glowHeading = 0.35f;
  day.cloud = {0.99f, 0.99f, 1.f, 1.f};
  day.cloudAmount = 0.45f;
  day.seed = 3;
  out.day = {PaintSky(day), {0.6f, 0.63f, 0.68f, 1.f}, {1.f, 0.96f, 0.88f, 1.f}};

  // Starting from day, every field but stars is replaced, so stars stays false.
  SkyLook sunrise = day;
  sunrise.zenith = {0.32f, 0.42f, 0.7f, 1.f};
  sunrise.horizon = {0.98f, 0.78f, 0.62f, 1.f};
  sunrise.ground = {0.4f, 0.38f, 0.4f, 1.f};
  sunrise.glow = {1.f, 0.62f, 0.38f, 0.85f};
  sunrise.glowHeading = 0.62f;
  sunrise.cloud = {1.f, 0.8f, 0.72f, 1.f};
  sunrise.cloudAmount = 0.4f;
  sunrise.seed = 5;
  out.sunrise = {PaintSky(sunrise), {0.5f, 0.47f, 0.52f, 1.f}, {1.f, 0.8f, 0.62f, 1.f}};

  SkyLook sunset = day;
  sunset.zenith = {0.22f, 0.24f, 0.52f, 1.f};
  sunset.horizon = {0.98f, 0.6f, 0.38f, 1.f};
  sunset.ground = {0.32f, 0.26f, 0.3f, 1.f};
  sunset.glow = {1.f, 0.42f, 0.25f, 0.9f};
  sunset.glowHeading = 0.12f;
  sunset.cloud = {0.98f, 0.58f, 0.5f, 1.f};
  sunset.cloudAmount = 0.5f;
  sunset.seed = 7;
  out.sunset = {PaintSky(sunset), {0.55f, 0.43f, 0.42f, 1.f}, {1.f, 0.62f, 0.4f, 1.f}};

  SkyLook night;
  night.zenith = {0.02f, 0.03f, 0.09f, 1.f};
  night.horizon = {0.1f, 0.13f, 0.26f, 1.f};
  night.ground = {0.04f, 0.05f, 0.07f, 1.f};
  night.glow = {0.3f, 0.35f, 0.6f, 0.3f};
  night.glowHeading = 0.5f;
  night.cloud = {0.16f, 0.18f, 0.28f, 1.f};
  night.cloudAmount = 0.3f;
  night.stars = true;
  night.seed = 11;
  out.night = {PaintSky(night), {0.16f, 0.18f, 0.28f, 1.f}, {0.42f, 0.5f, 0.72f, 1.f}};
  return out;
}

}  // namespace tb
