/*
 * Builds meshes for simple solids and flat shapes, centred on the origin, and extrudes 2D
 * outlines. Each builder cleans its sizes, appends vertices and counter-clockwise triangles
 * through the two push helpers, and ends in Finish, which computes the bounds. Cylinder reuses
 * Frustum, Sphere and Capsule share LatheRows, and Extrude fills its caps with Triangulate. Bad
 * sizes collapse to zero and segment counts are clamped, so odd input gives a degenerate or empty
 * mesh instead of an error.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tb::Primitives {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Negative, infinite and NaN values all become 0, so later arithmetic starts from finite sizes.
float NonNegative(float v) { return std::isfinite(v) && v > 0.f ? v : 0.f; }
Vec3 NonNegative(const Vec3& v) { return {NonNegative(v.x), NonNegative(v.y), NonNegative(v.z)}; }
int ClampSegments(int s, int lo, int hi) { return std::clamp(s, lo, hi); }

// Filling all four arrays together keeps them the same length, so these meshes need no Sanitize().
void PushVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(Colors::White);
}

void PushTri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

// The six faces of a box: normal, then the face's right (u) and up (v) axes, u × v = normal.
struct Face {
  Vec3 n, u, v;
};
// The order of u and v matters: swapping them in one row would turn that face's triangles inward.
// For the first row, (0, 0, -1) × (0, 1, 0) = (1, 0, 0), its normal.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// For a unit axis this picks the matching half size, whatever the sign: half (1, 2, 3) along (0,
// 0, -1) gives 3.
float HalfAlong(const Vec3& half, const Vec3& axis) { return glm::dot(glm::abs(axis), half); }

Mesh Finish(Mesh m) {
  m.RecalculateBounds();
  m.MarkChanged();
  return m;
}

// Grid coordinates across one side of a rounded box: denser in the rounded bands at both ends,
// spaced evenly in angle so the curve looks round.
std::vector<float> BandCoords(float h, float r, int segments) {
  // Each rounded band covers 45 degrees, and the neighbouring face covers the other 45. Since
  // tan(45°) is 1, the outermost coordinates land exactly on -h and h. With h = 1, r = 0.25 and 2
  // segments, the list is -1, -0.854, -0.75, 0.75, 0.854, 1.
  std::vector<float> c;
  const float flat = h - r;
  for (int i = segments; i >= 1; --i) c.push_back(-flat - r * std::tan(kPi * 0.25f * float(i) / float(segments)));
  c.push_back(-flat);
  // When the radius uses up the whole side, both ends of the flat part coincide, and a second copy
  // would only add zero-width cells.
  if (flat > 1e-6f) c.push_back(flat);
  for (int i = 1; i <= segments; ++i) c.push_back(flat + r * std::tan(kPi * 0.25f * float(i) / float(segments)));
  return c;
}

}  // namespace

Mesh Box(const Vec3& sizeIn) {
  const Vec3 half = NonNegative(sizeIn) * 0.5f;
  Mesh m;
  for (const Face& f : kFaces) {
    // Faces do not share corners, because each corner needs a different normal per face: 24
    // vertices and 12 triangles in all.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const Vec3 c = f.n * HalfAlong(half, f.n);
    const Vec3 u = f.u * HalfAlong(half, f.u);
    const Vec3 v = f.v * HalfAlong(half, f.v);
    PushVertex(m, c - u - v, f.n, {0, 0});
    PushVertex(m, c + u - v, f.n, {1, 0});
    PushVertex(m, c + u + v, f.n, {1, 1});
    PushVertex(m, c - u + v, f.n, {0, 1});
    PushTri(m, base, base + 1, base + 2);
    PushTri(m, base, base + 2, base + 3);
  }
  return Finish(std::move(m));
}

Mesh RoundedBox(const Vec3& sizeIn, float radius, int segments) {
  const Vec3 half = NonNegative(sizeIn) * 0.5f;
  // The radius cannot exceed half the shortest side. A box with a zero side therefore falls back
  // to Box below, which also keeps the texture divisions by hu and hv away from zero.
  const float r = std::min(NonNegative(radius), std::min({half.x, half.y, half.z}));
  if (r <= 1e-5f) return Box(sizeIn);
  segments = ClampSegments(segments, 1, 16);
  const Vec3 inner = half - Vec3(r);
  Mesh m;
  for (const Face& f : kFaces) {
    const float hu = HalfAlong(half, f.u), hv = HalfAlong(half, f.v), hn = HalfAlong(half, f.n);
    const std::vector<float> cu = BandCoords(hu, r, segments);
    const std::vector<float> cv = BandCoords(hv, r, segments);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (float b : cv)
      for (float a : cu) {
        const Vec3 p = f.n * hn + f.u * a + f.v * b;
        // Clamping finds the nearest point of the inner box, which is the full box shrunk by r on
        // every side. Pushing out from there by r gives flat faces, cylindrical edges and
        // spherical corners from one formula. In the flat middle of a face the offset is already r
        // along the normal, so the point stays put.
        const Vec3 core = glm::clamp(p, -inner, inner);
        const Vec3 d = p - core;
        const float len = glm::length(d);
        const Vec3 n = len > 1e-6f ? d / len : f.n;
        const Vec3 pos = len > 1e-6f ? core + n * r : p;
        // Texture coordinates come from the flat grid position, not the rounded one, so each face
        // spans exactly 0 to 1.
        PushVertex(m, pos, n, {(a + hu) / (2.f * hu), (b + hv) / (2.f * hv)});
      }
    const auto w = static_cast<std::uint32_t>(cu.size());
    for (std::uint32_t j = 0; j + 1 < cv.size(); ++j)
      for (std::uint32_t i = 0; i + 1 < w; ++i) {
        // Vertices are stored row by row along u, so the one above p0 in v is w entries later.
        const std::uint32_t p0 = base + j * w + i;
        PushTri(m, p0, p0 + 1, p0 + w + 1);
        PushTri(m, p0, p0 + w + 1, p0 + w);
      }
  }
  return Finish(std::move(m));
}

Mesh Frustum(float bottomRadius, float topRadius, float height, int segments, bool caps) {
  const float rb = NonNegative(bottomRadius), rt = NonNegative(topRadius), h = NonNegative(height);
  segments = ClampSegments(segments, 3, 256);
  const float y0 = -h * 0.5f, y1 = h * 0.5f;
  Mesh m;
  // Side: one column more than segments, so the texture wraps without a shared seam vertex.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.f * kPi * float(i) / float(segments);
    const Vec3 d(std::sin(a), 0.f, std::cos(a));
    // This vector is perpendicular to the slanted side. With radii 2 and 1 and height 1, the slope
    // runs (-1, 1) in radius and height, and the normal (1, 1) is at right angles to it.
    Vec3 n(d.x * h, rb - rt, d.z * h);
    const float len = glm::length(n);
    // Zero height with equal radii leaves no vector to normalise, so the plain outward direction
    // stands in.
    n = len > 1e-9f ? n / len : d;
    const float u = float(i) / float(segments);
    PushVertex(m, d * rb + Vec3(0, y0, 0), n, {u, 0.f});
    PushVertex(m, d * rt + Vec3(0, y1, 0), n, {u, 1.f});
  }
  for (std::uint32_t i = 0; i < std::uint32_t(segments); ++i) {
    // The loop above pushes bottom and top vertices in pairs, so even indices lie on the bottom
    // ring and odd ones on the top.
    const std::uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    PushTri(m, b0, b1, t1);
    PushTri(m, b0, t1, t0);
  }
  // Caps get their own rim vertices because their normals point along the axis, unlike those of
  // the side. A zero radius, as at the tip of a cone, needs no cap.
  auto cap = [&](float y, float r, bool top) {
    if (r <= 0.f) return;
    const Vec3 n = top ? Axis::Up : -Axis::Up;
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    PushVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.f * kPi * float(i) / float(segments);
      const float s = std::sin(a), c = std::cos(a);
      PushVertex(m, {s * r, y, c * r}, n, {0.5f + 0.5f * s, 0.5f + 0.5f * c});
    }
    for (std::uint32_t i = 0; i < std::uint32_t(segments); ++i) {
      // The rim runs counter-clockwise seen from above, so the bottom cap reverses the order to
      // face down.
      if (top) PushTri(m, centre, centre + 1 + i, centre + 2 + i);
      else PushTri(m, centre, centre + 2 + i, centre + 1 + i);
    }
  };
  if (caps) {
    cap(y0, rb, false);
    cap(y1, rt, true);
  }
  return Finish(std::move(m));
}

Mesh Cylinder(float radius, float height, int segments, bool caps) {
  return Frustum(radius, radius, height, segments, caps);
}

namespace {
// Rows of a sphere-like surface: for each row, the polar angle and the height offset added to it.
Mesh LatheRows(float r, int segments, const std::vector<std::pair<float, float>>& rows, float totalHeight) {
  Mesh m;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    // The polar angle runs from 0 at the top to pi at the bottom. The offset moves the whole row
    // up or down without changing its normals, which is how a capsule's halves are pulled apart.
    const float phi = rows[j].first, offset = rows[j].second;
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.f * kPi * float(i) / float(segments);
      const Vec3 n(std::sin(phi) * std::sin(a), std::cos(phi), std::sin(phi) * std::cos(a));
      const Vec3 p = n * r + Vec3(0, offset, 0);
      // Mapping by height puts v = 0 at the bottom and 1 at the top; a surface without height uses
      // the middle of the texture.
      const float v = totalHeight > 0.f ? 0.5f + p.y / totalHeight : 0.5f;
      PushVertex(m, p, n, {float(i) / float(segments), v});
    }
  }
  const auto w = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t j = 0; j + 1 < rows.size(); ++j)
    for (std::uint32_t i = 0; i < std::uint32_t(segments); ++i) {
      const std::uint32_t tl = j * w + i, tr = tl + 1, bl = tl + w, br = bl + 1;
      // At a pole all points of the row coincide, so one of the two triangles in each cell would
      // have no area. A sphere with 24 segments and 12 rings keeps 576 - 48 = 528 triangles.
      if (j > 0 || rows[0].first > 1e-6f) PushTri(m, bl, tr, tl);             // not at the top pole
      if (j + 2 < rows.size() || rows.back().first < kPi - 1e-6f) PushTri(m, bl, br, tr);  // nor the bottom one
    }
  return Finish(std::move(m));
}
}  // namespace

Mesh Sphere(float radius, int segments, int rings) {
  const float r = NonNegative(radius);
  segments = ClampSegments(segments, 3, 256);
  rings = ClampSegments(rings, 2, 256);
  std::vector<std::pair<float, float>> rows;
  // At least two rings are needed, giving rows at the top pole, the equator and the bottom pole.
  for (int j = 0; j <= rings; ++j) rows.push_back({kPi * float(j) / float(rings), 0.f});
  return LatheRows(r, segments, rows, 2.f * r);
}

Mesh Capsule(float radius, float height, int segments, int rings) {
  const float r = NonNegative(radius);
  // The height includes both rounded ends, so anything below the diameter is raised to it and the
  // result is a sphere.
  const float h = std::max(NonNegative(height), 2.f * r);
  segments = ClampSegments(segments, 3, 256);
  const int half = ClampSegments(rings / 2, 1, 128);
  const float hc = h * 0.5f - r;  // centre of each hemisphere
  std::vector<std::pair<float, float>> rows;
  for (int j = 0; j <= half; ++j) rows.push_back({0.5f * kPi * float(j) / float(half), hc});
  // The equator appears twice, once at hc and once at -hc, and the band between these rows forms
  // the straight side. Radius 0.5 and height 2 put them at y = 0.5 and y = -0.5.
  for (int j = 0; j <= half; ++j) rows.push_back({0.5f * kPi + 0.5f * kPi * float(j) / float(half), -hc});
  return LatheRows(r, segments, rows, h);
}

Mesh Plane(float width, float depth, int subdivisions) {
  const float w = NonNegative(width), d = NonNegative(depth);
  const int s = ClampSegments(subdivisions, 1, 512);
  Mesh m;
  for (int j = 0; j <= s; ++j)
    for (int i = 0; i <= s; ++i) {
      const float fx = float(i) / float(s), fz = float(j) / float(s);
      // v is flipped so that the texture's top edge (v = 1) lies at -Z.
      PushVertex(m, {(fx - 0.5f) * w, 0.f, (fz - 0.5f) * d}, Axis::Up, {fx, 1.f - fz});
    }
  const auto row = static_cast<std::uint32_t>(s + 1);
  for (std::uint32_t j = 0; j < std::uint32_t(s); ++j)
    for (std::uint32_t i = 0; i < std::uint32_t(s); ++i) {
      const std::uint32_t a = j * row + i;       // (x0, z0)
      const std::uint32_t b = a + 1;             // (x1, z0)
      const std::uint32_t c = a + row + 1;       // (x1, z1)
      const std::uint32_t e = a + row;           // (x0, z1)
      // This order makes the cross product of the edges point along +Y, matching the up normals.
      PushTri(m, e, c, b);
      PushTri(m, e, b, a);
    }
  return Finish(std::move(m));
}

// The quad stands in the XY plane and faces +Z; there are no triangles for the back.
Mesh Quad(float width, float height) {
  const float hw = NonNegative(width) * 0.5f, hh = NonNegative(height) * 0.5f;
  const Vec3 n(0, 0, 1);
  Mesh m;
  PushVertex(m, {-hw, -hh, 0}, n, {0, 0});
  PushVertex(m, {hw, -hh, 0}, n, {1, 0});
  PushVertex(m, {hw, hh, 0}, n, {1, 1});
  PushVertex(m, {-hw, hh, 0}, n, {0, 1});
  PushTri(m, 0, 1, 2);
  PushTri(m, 0, 2, 3);
  return Finish(std::move(m));
}

namespace {
// The shoelace sum is positive for a counter-clockwise outline and negative for a clockwise one.
// The modulo joins the last point to the first, so the outline need not repeat it.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0.f;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}
// Twice the signed area of the triangle o, a, b: positive when the path turns left at a, zero when
// the points are in line.
float Cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  // Expects a counter-clockwise triangle. Points on an edge count as inside, so they also stop a
  // corner from being clipped.
  return Cross(a, b, p) >= 0.f && Cross(b, c, p) >= 0.f && Cross(c, a, p) >= 0.f;
}
}  // namespace

// Clips ears: it repeatedly cuts off a convex corner whose triangle holds no other outline point,
// until three corners remain. A square gives two triangles. Fewer than three points or a
// coordinate that is not finite gives an empty list.
std::vector<std::uint32_t> Triangulate(const std::vector<Vec2>& polygon) {
  std::vector<std::uint32_t> out;
  const std::size_t n = polygon.size();
  if (n < 3) return out;
  for (const Vec2& p : polygon)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
  std::vector<std::uint32_t> ring(n);
  for (std::size_t i = 0; i < n; ++i) ring[i] = std::uint32_t(i);
  // Only the index ring is reversed, so the result still refers to the caller's point order while
  // its triangles come out counter-clockwise.
  if (SignedArea(polygon) < 0.f) std::reverse(ring.begin(), ring.end());

  std::size_t guard = 0;
  // Each pass removes one corner or ends the loop; the guard is a second bound on the number of
  // passes.
  while (ring.size() > 3 && guard++ < n * n) {
    const std::size_t count = ring.size();
    bool clipped = false;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t ia = ring[(i + count - 1) % count], ib = ring[i], ic = ring[(i + 1) % count];
      const Vec2 &a = polygon[ia], &b = polygon[ib], &c = polygon[ic];
      const float turn = Cross(a, b, c);
      if (turn <= 1e-12f) {
        // A straight or doubled corner adds no area: drop it.
        if (std::abs(turn) <= 1e-12f) {
          ring.erase(ring.begin() + std::ptrdiff_t(i));
          clipped = true;
          break;
        }
        continue;  // reflex corner
      }
      bool empty = true;
      for (std::uint32_t k : ring) {
        if (k == ia || k == ib || k == ic) continue;
        const Vec2& p = polygon[k];
        // Compares positions, not indices, so an outline that touches itself at a corner is not
        // blocked by the second copy of that point.
        if (p == a || p == b || p == c) continue;
        if (InTriangle(p, a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + std::ptrdiff_t(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // crossing outline: give up on the rest rather than loop
  }
  // The last triangle is added only if it has area and the right winding.
  if (ring.size() == 3 && Cross(polygon[ring[0]], polygon[ring[1]], polygon[ring[2]]) > 1e-12f)
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

Mesh Extrude(const std::vector<Vec2>& outlineIn, float depth, bool caps) {
  // Drop repeated points (including a closing copy of the first).
  std::vector<Vec2> pts;
  for (const Vec2& p : outlineIn) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (pts.empty() || glm::distance(pts.back(), p) > 1e-6f) pts.push_back(p);
  }
  while (pts.size() > 1 && glm::distance(pts.front(), pts.back()) <= 1e-6f) pts.pop_back();
  Mesh m;
  // An outline with too few distinct points or practically no area gives an empty mesh.
  if (pts.size() < 3 || std::abs(SignedArea(pts)) < 1e-12f) return Finish(std::move(m));
  // The walls and caps below rely on counter-clockwise order. Here the points themselves are
  // reversed, since both use the same list.
  if (SignedArea(pts) < 0.f) std::reverse(pts.begin(), pts.end());
  const float hz = NonNegative(depth) * 0.5f;

  Vec2 lo = pts[0], hi = pts[0];
  float perimeter = 0.f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    lo = glm::min(lo, pts[i]);
    hi = glm::max(hi, pts[i]);
    perimeter += glm::distance(pts[i], pts[(i + 1) % pts.size()]);
  }
  // The lower limit keeps the cap's texture division well defined for a very thin outline.
  const Vec2 extent = glm::max(hi - lo, Vec2(1e-6f));

  if (hz > 0.f) {
    float along = 0.f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      const Vec2 e = b - a;
      const float len = glm::length(e);
      // In counter-clockwise order the outside lies to the right of each edge: an edge along (1,
      // 0) gets the normal (0, -1). Normalising needs a nonzero edge, which the removal of
      // repeated points above provides.
      const Vec3 n = glm::normalize(Vec3(e.y, -e.x, 0.f));
      // u follows the distance walked around the outline, so the texture keeps an even scale on
      // long and short walls. On a unit square the second wall spans 0.25 to 0.5.
      const float u0 = along / perimeter, u1 = (along + len) / perimeter;
      along += len;
      const auto base = static_cast<std::uint32_t>(m.positions.size());
      PushVertex(m, {a, -hz}, n, {u0, 0});
      PushVertex(m, {b, -hz}, n, {u1, 0});
      PushVertex(m, {b, hz}, n, {u1, 1});
      PushVertex(m, {a, hz}, n, {u0, 1});
      PushTri(m, base, base + 1, base + 2);
      PushTri(m, base, base + 2, base + 3);
    }
  }
  if (caps) {
    // Both caps reuse one triangulation of the cleaned points; its indices would not fit the raw
    // input list.
    const std::vector<std::uint32_t> tris = Triangulate(pts);
    for (int side = 0; side < 2; ++side) {
      const bool front = side == 0;
      const Vec3 n(0, 0, front ? 1.f : -1.f);
      const auto base = static_cast<std::uint32_t>(m.positions.size());
      for (const Vec2& p : pts) PushVertex(m, {p, front ? hz : -hz}, n, (p - lo) / extent);
      for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        // The back cap swaps two corners so that it faces -Z.
        if (front) PushTri(m, base + tris[t], base + tris[t + 1], base + tris[t + 2]);
        else PushTri(m, base + tris[t], base + tris[t + 2], base + tris[t + 1]);
      }
      if (hz <= 0.f) break;  // a flat outline needs only one face
    }
  }
  return Finish(std::move(m));
}

}  // namespace tb::Primitives
