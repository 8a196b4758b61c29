#include "content/models/ProductModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/ShapeBuilder.h"
#include "core/Definitions.h"
#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

namespace {

namespace P = Primitives;
constexpr float kPi = std::numbers::pi_v<float>;
// How much detail a model is being built with: whole up close (round parts in 14 segments, rims,
// caps and rounded edges), or the simpler mesh seen from the middle distance (the same silhouette
// and label in fewer triangles). Set only while MakeProductMesh builds a level.
struct BuildDetail {
  int round = 14;  // segments around round products: low-poly but round enough on a shelf
  bool fine = true;
};
thread_local BuildDetail tDetail;

constexpr std::array<std::string_view, 13> kShapes{"can", "bottle", "carton", "jar",  "bag",  "cereal_box", "box",
                                                   "tub", "tray",   "bar",    "tube", "pack", "jug"};

const Color kTin{0.78f, 0.8f, 0.83f, 1.f};
const Color kTinDark{0.6f, 0.62f, 0.66f, 1.f};

bool IsRound(std::string_view s) { return s == "can" || s == "bottle" || s == "jar" || s == "tub" || s == "jug"; }

// Where the label goes and how its painted area is laid out.
struct LabelSurface {
  float aspect = 2.f;  // width / height of one printed copy, as seen on the product
  int copies = 1;      // round labels carry two copies (front and back)
  bool top = false;    // printed on the top face
};

Vec3 SafeSize(const ProductModel& m) {
  auto pos = [](float v) { return std::isfinite(v) && v > 0.001f ? v : 0.1f; };
  return {pos(m.size.x), pos(m.size.y), pos(m.size.z)};
}

bool IsFlat(std::string_view shape, const Vec3& s) { return !IsRound(shape) && s.y < s.z; }
// Trays and tubes are read from above whatever their proportions.
bool LabelOnTop(std::string_view shape, const Vec3& s) { return IsFlat(shape, s) || shape == "tray" || shape == "tube"; }

// The band height of round labels, as a fraction of the height.
float BandFraction(std::string_view shape) {
  if (shape == "can") return 0.62f;
  if (shape == "bottle" || shape == "jug") return 0.3f;
  if (shape == "jar") return 0.46f;
  return 0.5f;  // tub
}

// The size of a flat label (front or top) on the product, metres.
Vec2 FlatLabelSize(std::string_view shape, const Vec3& s) {
  if (LabelOnTop(shape, s)) {
    if (shape == "tray") return {s.x * 0.52f, s.z * 0.42f};
    if (shape == "tube") return {s.x * 0.6f, s.z * 0.6f};
    return {s.x * 0.84f, s.z * 0.72f};
  }
  if (shape == "bar") return {s.x * 0.7f, s.y * 0.78f};
  if (shape == "cereal_box") return {s.x * 0.9f, s.y * 0.6f};
  if (shape == "carton") return {s.x * 0.9f, s.y * 0.5f};
  if (shape == "bag") return {s.x * 0.78f, s.y * 0.48f};
  return {s.x * 0.88f, s.y * 0.62f};
}

LabelSurface SurfaceOf(const ProductModel& model) {
  const Vec3 s = SafeSize(model);
  LabelSurface out;
  if (IsRound(model.shape)) {
    const float around = kPi * 0.5f * (s.x + s.z);  // circumference of the ellipse, roughly
    const float band = s.y * BandFraction(model.shape);
    out.copies = 2;
    out.aspect = (around * 0.5f) / std::max(band, 1e-3f);
    return out;
  }
  const Vec2 l = FlatLabelSize(model.shape, s);
  out.top = LabelOnTop(model.shape, s);
  out.aspect = l.x / std::max(l.y, 1e-3f);
  return out;
}

// The painted area of the label texture, in uv.
Vec2 LabelUvMin() { return {0.f, 0.f}; }
Vec2 LabelUvMax() { return {1.f, LabelAtlas::LabelTopV()}; }

// ---- Shapes ------------------------------------------------------------------------------------

// An upright round part of unit diameter (scaled to the product's x and z later), `h` tall, its
// centre at height `y`.
void Round(ShapeBuilder& b, float bottom, float top, float h, float y, const Color& c, const Vec3& s,
           bool caps = true) {
  b.Add(P::Frustum(bottom * 0.5f, top * 0.5f, h, tDetail.round, caps), TRS({0, y, 0}, {}, {s.x, 1.f, s.z}), c);
}

// A round label band from the part's own uvs: u runs once around from +Z; the texture holds two
// copies centred at u = 0.25 and 0.75, so shifting u by 0.25 puts one copy on the front.
void RoundLabel(ShapeBuilder& b, float bottom, float top, float h, float y, const Vec3& s) {
  Mesh band = P::Frustum(bottom * 0.5f, top * 0.5f, h, tDetail.round * 2, false);
  for (Vec2& uv : band.uvs) uv.x += 0.25f;
  b.AddMapped(std::move(band), TRS({0, y, 0}, {}, {s.x, 1.f, s.z}), Colors::White, LabelUvMin(), LabelUvMax());
}

// A flat label on the front face (z = front) or on the top (y = top), centred at `centre`.
void FlatLabel(ShapeBuilder& b, const Vec2& size, const Vec3& centre, bool top) {
  const Quat rot = top ? Euler(-90.f, 0.f) : Quat(1.f, 0.f, 0.f, 0.f);
  b.AddMapped(P::Quad(size.x, size.y), TRS(centre, rot), Colors::White, LabelUvMin(), LabelUvMax());
}

// A box with rounded edges up close, a plain box from afar.
Mesh Rounded(const Vec3& size, float radius, int segments) {
  return tDetail.fine ? P::RoundedBox(size, radius, segments) : P::Box(size);
}

// Labels stand this far inside the model's outer size, in front of the face below them.
constexpr float kInset = 0.0006f;

// The label of a flat-faced product: on the front at height `frontY`, or on top (at `topXZ`) for
// products read from above.
void Label(ShapeBuilder& b, std::string_view shape, const Vec3& s, float frontY, const Vec2& topXZ = Vec2(0.f)) {
  const Vec2 l = FlatLabelSize(shape, s);
  if (LabelOnTop(shape, s)) FlatLabel(b, l, {topXZ.x, s.y * 0.5f - kInset * 0.5f, topXZ.y}, true);
  else FlatLabel(b, l, {0.f, frontY, s.z * 0.5f - kInset * 0.5f}, false);
}

void BuildCan(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  if (!tDetail.fine) {
    Round(b, 0.97f, 0.97f, s.y, 0.f, body, s);
    RoundLabel(b, 1.f, 1.f, s.y * BandFraction("can"), 0.f, s);
    return;
  }
  const float rim = s.y * 0.06f, h = s.y - 2.f * rim;
  Round(b, 0.97f, 0.97f, h, 0.f, body, s);
  Round(b, 0.97f, 0.9f, rim, h * 0.5f + rim * 0.5f, kTin, s);
  Round(b, 0.9f, 0.97f, rim, -h * 0.5f - rim * 0.5f, kTin, s);
  Round(b, 0.84f, 0.84f, rim * 0.4f, h * 0.5f + rim * 0.8f, kTinDark, s);
  b.Add(P::Box({s.x * 0.18f, rim * 0.3f, s.z * 0.1f}), {0.f, s.y * 0.5f - rim * 0.15f, s.z * 0.22f}, kTin);
  RoundLabel(b, 1.f, 1.f, s.y * BandFraction("can"), 0.f, s);
  (void)accent;
}

void BuildBottle(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent, bool jug) {
  const float y0 = -s.y * 0.5f;
  const float bodyH = s.y * (jug ? 0.66f : 0.58f), shoulderH = s.y * (jug ? 0.12f : 0.17f);
  const float neckH = s.y * (jug ? 0.1f : 0.13f), capH = s.y - bodyH - shoulderH - neckH;
  const float neck = jug ? 0.42f : 0.36f;
  if (tDetail.fine) {
    Round(b, 0.94f, 1.f, bodyH * 0.08f, y0 + bodyH * 0.04f, Paint::Shade(body, 0.85f), s);
    Round(b, 1.f, 1.f, bodyH * 0.92f, y0 + bodyH * 0.54f, body, s);
  } else {
    Round(b, 1.f, 1.f, bodyH, y0 + bodyH * 0.5f, body, s);
  }
  Round(b, 1.f, neck, shoulderH, y0 + bodyH + shoulderH * 0.5f, body, s);
  Round(b, neck, neck, neckH, y0 + bodyH + shoulderH + neckH * 0.5f, Paint::Shade(body, 1.2f), s);
  Round(b, neck * 1.12f, neck * 1.12f, capH, s.y * 0.5f - capH * 0.5f, accent, s);
  RoundLabel(b, 1.f, 1.f, s.y * BandFraction("bottle"), y0 + bodyH * 0.52f, s);
  if (jug) {
    // A handle on the right shoulder, inside the size.
    b.Add(P::Box({s.x * 0.08f, bodyH * 0.5f, s.z * 0.14f}), {s.x * 0.44f, y0 + bodyH * 0.7f, 0.f}, body);
  }
}

void BuildCarton(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  const float bodyH = s.y * 0.8f, gableH = s.y * 0.16f, finH = s.y - bodyH - gableH;
  const float y0 = -s.y * 0.5f;
  b.Add(P::Box({s.x, bodyH, s.z - 2.f * kInset}), {0.f, y0 + bodyH * 0.5f, 0.f}, body);
  // The gable: a triangle across z, extruded along x.
  Mesh gable = P::Extrude({{-s.z * 0.5f + kInset, 0.f}, {s.z * 0.5f - kInset, 0.f}, {0.f, gableH}}, s.x);
  b.Add(std::move(gable), TRS({0.f, y0 + bodyH, 0.f}, Euler(0.f, 90.f)), Paint::Shade(body, 0.95f));
  b.Add(P::Box({s.x, finH, s.z * 0.1f}), {0.f, s.y * 0.5f - finH * 0.5f, 0.f}, Paint::Shade(body, 0.9f));
  // A cap on the front slope.
  if (tDetail.fine)
    b.Add(P::Cylinder(std::min(s.z, gableH * 1.5f) * 0.12f, gableH * 0.35f, 10), TRS({0.f, y0 + bodyH + gableH * 0.45f, s.z * 0.2f}, Euler(40.f, 0.f)),
        accent);
  b.Add(P::Box({s.x, bodyH * 0.1f, s.z - 2.f * kInset}), {0.f, y0 + bodyH * 0.05f, 0.f}, accent);
  Label(b, "carton", s, y0 + bodyH * 0.5f);
}

void BuildJar(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  const float y0 = -s.y * 0.5f;
  const float bodyH = s.y * 0.76f, neckH = s.y * 0.06f, lidH = s.y - bodyH - neckH;
  if (tDetail.fine) {
    Round(b, 0.9f, 0.96f, bodyH * 0.1f, y0 + bodyH * 0.05f, Paint::Shade(body, 0.8f), s);
    Round(b, 0.96f, 0.96f, bodyH * 0.9f, y0 + bodyH * 0.55f, body, s);
    Round(b, 0.84f, 0.84f, neckH, y0 + bodyH + neckH * 0.5f, Paint::Shade(body, 0.8f), s);
    Round(b, 1.f, 1.f, lidH * 0.82f, s.y * 0.5f - lidH * 0.59f, accent, s);
    Round(b, 1.f, 0.9f, lidH * 0.18f, s.y * 0.5f - lidH * 0.09f, Paint::Shade(accent, 0.85f), s);
  } else {
    Round(b, 0.96f, 0.96f, bodyH + neckH, y0 + (bodyH + neckH) * 0.5f, body, s);
    Round(b, 1.f, 1.f, lidH, s.y * 0.5f - lidH * 0.5f, accent, s);
  }
  RoundLabel(b, 0.98f, 0.98f, s.y * BandFraction("jar"), y0 + bodyH * 0.52f, s);
}

void BuildTub(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  const float y0 = -s.y * 0.5f;
  const float bodyH = s.y * 0.84f, lidH = s.y - bodyH;
  Round(b, 0.84f, 0.98f, bodyH, y0 + bodyH * 0.5f, body, s);
  if (tDetail.fine) {
    Round(b, 1.f, 1.f, lidH * 0.6f, y0 + bodyH + lidH * 0.3f, accent, s);
    Round(b, 0.96f, 0.9f, lidH * 0.4f, s.y * 0.5f - lidH * 0.2f, Paint::Shade(accent, 1.15f), s);
  } else {
    Round(b, 1.f, 1.f, lidH, y0 + bodyH + lidH * 0.5f, accent, s);
  }
  const float band = s.y * BandFraction("tub");
  const float mid = y0 + bodyH * 0.5f;
  // The band follows the taper (a little outside the body).
  const float t0 = (mid - band * 0.5f - y0) / bodyH, t1 = (mid + band * 0.5f - y0) / bodyH;
  RoundLabel(b, 0.845f + 0.14f * t0, 0.845f + 0.14f * t1, band, mid, s);
}

void BuildBag(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  const bool flat = IsFlat("bag", s);
  const float crimp = (flat ? s.z : s.y) * 0.08f;
  const float thin = std::min({s.x, s.y, s.z});
  if (flat) {
    b.Add(Rounded({s.x, s.y - kInset, s.z - 2.f * crimp}, thin * 0.45f, 3), {0.f, -kInset * 0.5f, 0.f}, body);
    b.Add(P::Box({s.x * 0.97f, s.y * 0.3f, crimp}), {0.f, 0.f, s.z * 0.5f - crimp * 0.5f}, accent);
    b.Add(P::Box({s.x * 0.97f, s.y * 0.3f, crimp}), {0.f, 0.f, -s.z * 0.5f + crimp * 0.5f}, accent);
    Label(b, "bag", s, 0.f);
  } else {
    b.Add(Rounded({s.x, s.y - 2.f * crimp, s.z - 2.f * kInset}, thin * 0.45f, 3), {0.f, 0.f, 0.f}, body);
    b.Add(P::Box({s.x * 0.97f, crimp, s.z * 0.3f}), {0.f, s.y * 0.5f - crimp * 0.5f, 0.f}, accent);
    b.Add(P::Box({s.x * 0.97f, crimp, s.z * 0.3f}), {0.f, -s.y * 0.5f + crimp * 0.5f, 0.f}, accent);
    Label(b, "bag", s, s.y * 0.04f);
  }
}

void BuildCereal(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  const float top = LabelOnTop("cereal_box", s) ? kInset : 0.f;  // room for a label on top
  b.Add(P::Box({s.x, s.y - top, s.z - 2.f * kInset}), {0.f, -top * 0.5f, 0.f}, body);
  b.Add(P::Box({s.x, s.y * 0.14f, s.z - kInset}), {0.f, -s.y * 0.43f, 0.f}, accent);
  Label(b, "cereal_box", s, s.y * 0.12f);
}

void BuildBoxShape(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent, std::string_view shape) {
  const bool flat = IsFlat(shape, s);
  const float thin = std::min({s.x, s.y, s.z});
  if (shape == "pack") {
    b.Add(Rounded({s.x, s.y - kInset, s.z}, thin * 0.3f, 2), {0.f, -kInset * 0.5f, 0.f}, body);
  } else {
    b.Add(Rounded({s.x, flat ? s.y - kInset : s.y, flat ? s.z : s.z - 2.f * kInset}, thin * 0.08f, 1),
          flat ? Vec3(0.f, -kInset * 0.5f, 0.f) : Vec3(0.f), body);
  }
  // An accent band along the bottom edge of the front.
  if (!flat) b.Add(P::Box({s.x * 0.999f, s.y * 0.12f, s.z * 0.99f}), {0.f, -s.y * 0.42f, 0.f}, accent);
  else b.Add(P::Box({s.x * 0.999f, s.y * 0.4f, s.z * 0.08f}), {0.f, 0.f, s.z * 0.455f}, accent);
  Label(b, shape, s, s.y * 0.06f, {0.f, -s.z * 0.04f});
}

void BuildTray(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  const float baseH = s.y * 0.45f;
  const Color tray = Paint::Shade(accent, 0.55f);
  b.Add(P::Box({s.x, baseH, s.z}), {0.f, -s.y * 0.5f + baseH * 0.5f, 0.f}, tray);
  b.Add(Rounded({s.x * 0.88f, s.y - kInset, s.z * 0.84f}, s.y * 0.35f, 2), {0.f, -kInset * 0.5f, 0.f}, body);
  // Slices.
  for (int i = 0; i < (tDetail.fine ? 3 : 0); ++i)
    b.Add(P::Box({s.x * 0.015f, s.y * 0.2f, s.z * 0.78f}), {s.x * (-0.2f + 0.2f * float(i)), s.y * 0.38f, 0.f},
          Paint::Shade(body, 0.8f));
  Label(b, "tray", s, 0.f, {s.x * 0.18f, s.z * 0.12f});
}

void BuildBar(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  const float end = s.x * 0.09f;
  const float top = LabelOnTop("bar", s) ? kInset : 0.f;
  b.Add(P::Box({s.x - 2.f * end, s.y - top, s.z - 2.f * kInset}), {0.f, -top * 0.5f, 0.f}, body);
  for (float side : {-1.f, 1.f})
    b.Add(P::Box({end, s.y * 0.92f, s.z * 0.6f}), {side * (s.x * 0.5f - end * 0.5f), 0.f, 0.f}, accent);
  Label(b, "bar", s, 0.f);
}

void BuildTube(ShapeBuilder& b, const Vec3& s, const Color& body, const Color& accent) {
  const float capL = s.x * 0.1f, crimpL = s.x * 0.05f, bodyL = s.x - capL - crimpL;
  // A round body lying along x, squashed to the tube's height and depth.
  b.Add(P::Cylinder(0.5f, bodyL, tDetail.round), TRS({(crimpL - capL) * 0.5f, -kInset * 0.5f, 0.f}, Euler(0.f, 0.f, 90.f),
                                              {s.y - kInset, 1.f, s.z}),
        body);
  b.Add(P::Box({crimpL, s.y * 0.3f, s.z}), {-s.x * 0.5f + crimpL * 0.5f, 0.f, 0.f}, Paint::Shade(body, 0.9f));
  b.Add(P::Cylinder(0.5f, capL, tDetail.fine ? 10 : 5), TRS({s.x * 0.5f - capL * 0.5f, 0.f, 0.f}, Euler(0.f, 0.f, 90.f), {s.y * 0.8f, 1.f, s.z * 0.8f}),
        accent);
  Label(b, "tube", s, 0.f, {-s.x * 0.04f, 0.f});
}

// ---- Label painting ----------------------------------------------------------------------------

// One copy of the label, undistorted: `aspect` wide for each unit of height.
Image PaintCopy(const ProductModel& model, std::string_view name, const Font* font, float aspect) {
  const int h = 120;
  const int w = std::clamp(int(std::lround(float(h) * aspect)), 40, 720);
  const Color body = Color(Vec3(model.color), 1.f), accent = Color(Vec3(model.accent), 1.f);
  Image img(w, h, accent);
  const float fw = float(w), fh = float(h);
  // Bands in the body colour frame the print.
  Paint::FillRect(img, {0.f, 0.f, fw, fh * 0.09f}, body);
  Paint::FillRect(img, {0.f, fh * 0.91f, fw, fh * 0.09f}, body);
  Paint::Grain(img, {0.f, 0.f, fw, fh}, 0.025f, std::uint32_t(model.label.size() * 131 + name.size()));
  // Ink: the body colour when it stands out from the accent, else dark or white.
  const float diff = std::abs(Paint::Luminance(body) - Paint::Luminance(accent));
  const Color ink = diff > 0.3f ? body : Paint::Contrasting(accent);
  const Color edge = Paint::Luminance(ink) > 0.5f ? Paint::Shade(ink, 0.25f) : Paint::Shade(ink, 1.85f);
  if (model.shape == "cereal_box") Paint::FillCircle(img, {fw * 0.82f, fh * 0.3f}, fh * 0.2f, Paint::Shade(ink, 1.5f));
  if (!font) {
    Paint::FillRoundedRect(img, {fw * 0.15f, fh * 0.3f, fw * 0.7f, fh * 0.3f}, fh * 0.08f, ink);
    return img;
  }
  const std::string label = model.label.empty() ? std::string(name) : model.label;
  // A round label's copy runs half way round; only its middle faces the viewer.
  const float pad = std::max(4.f, fw * (IsRound(model.shape) ? 0.2f : 0.05f));
  const bool withName = !name.empty() && !model.label.empty() && aspect > 1.15f;
  const Paint::Rect big{pad, fh * 0.13f, fw - 2.f * pad, withName ? fh * 0.5f : fh * 0.74f};
  Paint::Text(img, *font, label, big, ink, {.outline = 0.06f, .outlineColor = edge});
  if (withName) {
    Paint::Text(img, *font, name, {pad, fh * 0.64f, fw - 2.f * pad, fh * 0.22f}, Paint::Shade(ink, 0.85f));
  }
  return img;
}

}  // namespace

std::span<const std::string_view> ProductShapes() { return kShapes; }

namespace {

Mesh BuildProductLevel(const ProductModel& model) {
  const Vec3 s = SafeSize(model);
  const Color body = Color(Vec3(model.color), 1.f), accent = Color(Vec3(model.accent), 1.f);
  ShapeBuilder b;
  const std::string_view shape = model.shape;
  if (shape == "can") BuildCan(b, s, body, accent);
  else if (shape == "bottle") BuildBottle(b, s, body, accent, false);
  else if (shape == "jug") BuildBottle(b, s, body, accent, true);
  else if (shape == "carton") BuildCarton(b, s, body, accent);
  else if (shape == "jar") BuildJar(b, s, body, accent);
  else if (shape == "tub") BuildTub(b, s, body, accent);
  else if (shape == "bag") BuildBag(b, s, body, accent);
  else if (shape == "cereal_box") BuildCereal(b, s, body, accent);
  else if (shape == "tray") BuildTray(b, s, body, accent);
  else if (shape == "bar") BuildBar(b, s, body, accent);
  else if (shape == "tube") BuildTube(b, s, body, accent);
  else BuildBoxShape(b, s, body, accent, shape == "pack" ? "pack" : "box");
  return b.BuildValue();
}

// The colour of a product seen from afar: its parts' colours weighed by their area, the label's
// parts by the print's colours (mostly the accent, framed by bands of the body colour).
Color StandInColor(const Mesh& mesh, const ProductModel& model) {
  const Vec3 body(model.color), accent(model.accent);
  const Vec3 print = glm::mix(accent, body, 0.25f);
  Vec3 sum(0.f);
  float area = 0.f;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const float w = 0.5f * glm::length(glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]));
    const Vec3 colour = (Vec3(mesh.colors[a]) + Vec3(mesh.colors[b]) + Vec3(mesh.colors[c])) / 3.f;
    const float v = (mesh.uvs[a].y + mesh.uvs[b].y + mesh.uvs[c].y) / 3.f;
    sum += w * (v < LabelAtlas::LabelTopV() ? colour * print : colour);
    area += w;
  }
  if (!(area > 0.f)) return Color(body, 1.f);
  return Color(glm::clamp(sum / area, Vec3(0.f), Vec3(1.f)), 1.f);
}

}  // namespace

Mesh MakeProductMesh(const ProductModel& model) {
  tDetail = BuildDetail{};
  Mesh whole = BuildProductLevel(model);
  tDetail = BuildDetail{6, false};
  auto middle = std::make_shared<Mesh>(BuildProductLevel(model));
  tDetail = BuildDetail{};
  auto detail = std::make_shared<MeshDetail>();
  detail->middle = std::move(middle);
  detail->standIn = true;
  detail->standInColor = StandInColor(whole, model);
  whole.detail = std::move(detail);
  return whole;
}

TexturePtr PaintProductLabel(const ProductModel& model, std::string_view name, const Font* font) {
  Image atlas(LabelAtlas::kWidth, LabelAtlas::kHeight, Colors::White);
  const LabelSurface surface = SurfaceOf(model);
  const int top = LabelAtlas::kWhiteRows;
  const int areaH = LabelAtlas::kHeight - top;
  const int copyW = LabelAtlas::kWidth / surface.copies;
  const Image copy = PaintCopy(model, name, font, surface.aspect);
  for (int i = 0; i < surface.copies; ++i) Paint::Blit(atlas, copy, i * copyW, top, copyW, areaH);
  auto tex = Texture::FromImage(std::move(atlas));
  tex->wrap = TextureWrap::Repeat;
  return tex;
}

ProductLook GetProductLook(const ProductSO& product, ModelLibrary& library) {
  const std::string key = "product:" + std::to_string(product.ID) + ":" + product.model.shape;
  ProductLook look;
  look.mesh = library.CachedMesh(key, [&] { return std::make_shared<Mesh>(MakeProductMesh(product.model)); });
  look.material = library.CachedMaterial(key, [&] {
    auto m = library.Material(MaterialKind::Solid)->Clone();
    m->smoothness = IsRound(product.model.shape) ? 0.45f : 0.25f;
    m->texture = ModelLibrary::PaintLater([model = product.model, name = product.productName, lib = &library] {
      return PaintProductLabel(model, name, lib->LabelFont());
    });
    return m;
  });
  return look;
}

MeshRenderer* BuildProductModel(GameObject& root, const ProductSO& product, ModelLibrary& library) {
  const ProductLook look = GetProductLook(product, library);
  auto* r = root.AddComponent<MeshRenderer>(look.mesh, look.material);
  return r;
}

}  // namespace tb
