/*
 * Appends flat rectangles and axis-aligned boxes to a mesh: AddBox turns each chosen face into an
 * AddQuad call, and AddQuad gives every corner a texture coordinate taken from its world position
 * through WorldUv.
 */
#include "content/store/Surfaces.h"

#include <cmath>

#include "content/models/ShapeBuilder.h"

namespace tb::Surfaces {

namespace {
// Projects along the axis nearest the normal. On upright faces the signs make the first coordinate
// grow to the viewer's right, so opposite walls are not mirrored. With repeat 2, x = 3 on a +Z
// face gives 1.5.
Vec2 WorldUv(const Vec3& p, const Vec3& n, float repeat) {
  if (repeat <= 0.f) return LabelAtlas::WhiteUv();
  const Vec3 a = glm::abs(n);
  Vec2 uv;
  if (a.y >= a.x && a.y >= a.z) uv = {p.x, -p.z};
  else if (a.x >= a.z) uv = {n.x > 0.f ? -p.z : p.z, p.y};
  else uv = {n.z > 0.f ? p.x : -p.x, p.y};
  return uv / repeat;
}
}  // namespace

void AddQuad(MeshBuilder& b, const Vec3& o, const Vec3& u, const Vec3& v, const Color& color, float repeat) {
  const Vec3 n = glm::cross(u, v);
  const float len = glm::length(n);
  // Written as a negation so that a NaN length is dropped along with a quad of no area.
  if (!(len > 1e-9f)) return;
  const Vec3 nn = n / len;
  Mesh m;
  const Vec3 corners[4] = {o, o + u, o + u + v, o + v};
  for (const Vec3& c : corners) {
    m.positions.push_back(c);
    m.normals.push_back(nn);
    m.uvs.push_back(WorldUv(c, nn, repeat));
    m.colors.push_back(Colors::White);
  }
  m.indices = {0, 1, 2, 0, 2, 3};
  b.Add(m, Mat4(1.f), color);
}

void AddBox(MeshBuilder& b, const Vec3& c, const Vec3& size, const Color& color, float repeat, std::uint32_t faces) {
  const Vec3 h = glm::abs(size) * 0.5f;
  const Vec3 lo = c - h, hi = c + h;
  const Vec3 dx(size.x, 0.f, 0.f), dy(0.f, size.y, 0.f), dz(0.f, 0.f, size.z);
  if (faces & PosX) AddQuad(b, {hi.x, lo.y, hi.z}, -dz, dy, color, repeat);
  if (faces & NegX) AddQuad(b, {lo.x, lo.y, lo.z}, dz, dy, color, repeat);
  if (faces & PosY) AddQuad(b, {lo.x, hi.y, hi.z}, dx, -dz, color, repeat);
  if (faces & NegY) AddQuad(b, {lo.x, lo.y, lo.z}, dx, dz, color, repeat);
  if (faces & PosZ) AddQuad(b, {lo.x, lo.y, hi.z}, dx, dy, color, repeat);
  if (faces & NegZ) AddQuad(b, {hi.x, lo.y, lo.z}, -dx, dy, color, repeat);
}

}  // namespace tb::Surfaces
