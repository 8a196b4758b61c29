/*
 * Bakes primitives into one vertex-coloured mesh: both Add overloads end in the matrix one, which
 * pins every uv to the same white spot, while AddMapped keeps the uvs, rescaled.
 */
#include "content/models/ShapeBuilder.h"

namespace tb {

// Applied right to left, scale, rotation, then translation, so the scale acts along the part's own
// axes.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  return glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.f), scale);
}

Quat Euler(float pitch, float yaw, float roll) { return QuatFromEuler({pitch, yaw, roll}); }

ShapeBuilder& ShapeBuilder::Add(Mesh mesh, const Mat4& transform, const Color& color) {
  const Vec2 white = LabelAtlas::WhiteUv();
  mesh.Sanitize();
  for (Vec2& uv : mesh.uvs) uv = white;
  builder_.Add(mesh, transform, color);
  return *this;
}

ShapeBuilder& ShapeBuilder::Add(Mesh mesh, const Vec3& position, const Color& color, const Quat& rotation,
                                const Vec3& scale) {
  return Add(std::move(mesh), TRS(position, rotation, scale), color);
}

ShapeBuilder& ShapeBuilder::AddMapped(Mesh mesh, const Mat4& transform, const Color& color, const Vec2& uvMin,
                                      const Vec2& uvMax) {
  mesh.Sanitize();
  // With uvMin 0.2 and uvMax 0.6, a uv of 0.5 lands on 0.4.
  for (Vec2& uv : mesh.uvs) uv = uvMin + (uvMax - uvMin) * uv;
  builder_.Add(mesh, transform, color);
  return *this;
}

}  // namespace tb
