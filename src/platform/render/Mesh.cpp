/*
 * Keeps a mesh's arrays, bounds and version in step, and merges several meshes into one.
 * Construction draws a new uid, while assignment keeps the target's uid and raises its version, so
 * a cache that compares both notices either change. Code that edits the public arrays directly
 * must call the matching recalculation or MarkChanged() itself.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>

namespace tb {

namespace {
// The atomic counter gives distinct numbers even when threads create meshes at once. Relaxed order
// is enough because no other data is published through it.
std::uint64_t NextMeshUid() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Mesh::Mesh() : uid_(NextMeshUid()) {}

// version_ is left out on purpose: under a new uid it can start again at 1.
Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors), indices(o.indices),
      detail(o.detail), bounds_(o.bounds_), uid_(NextMeshUid()) {}

Mesh::Mesh(Mesh&& o) noexcept
    : positions(std::move(o.positions)), normals(std::move(o.normals)), uvs(std::move(o.uvs)),
      colors(std::move(o.colors)), indices(std::move(o.indices)), detail(std::move(o.detail)), bounds_(o.bounds_),
      uid_(NextMeshUid()) {
  // The source keeps its uid but has given its arrays away, so its version must rise too.
  o.MarkChanged();
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
  if (this != &o) {
    positions = std::move(o.positions);
    normals = std::move(o.normals);
    uvs = std::move(o.uvs);
    colors = std::move(o.colors);
    indices = std::move(o.indices);
    detail = std::move(o.detail);
    bounds_ = o.bounds_;
    MarkChanged();
    o.MarkChanged();
  }
  return *this;
}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    colors = o.colors;
    indices = o.indices;
    detail = o.detail;
    bounds_ = o.bounds_;
    MarkChanged();
  }
  return *this;
}

// Positions set the vertex count and are never dropped, only reset to the origin when not finite,
// so existing indices keep their meaning. Bounds come last, once the positions are finite.
void Mesh::Sanitize() {
  const std::size_t n = positions.size();
  for (Vec3& p : positions)
    if (!Finite(p)) p = Vec3(0.f);
  normals.resize(n, Axis::Up);
  // The test uses squared length, so 1e-12 rejects normals shorter than about 1e-6.
  for (Vec3& nm : normals)
    if (!Finite(nm) || glm::dot(nm, nm) < 1e-12f) nm = Axis::Up;
  uvs.resize(n, Vec2(0.f));
  colors.resize(n, Colors::White);
  // Keep only whole triangles whose corners exist.
  std::size_t out = 0;
  // Integer division cuts off a trailing partial triangle: 8 indices give 6.
  const std::size_t whole = indices.size() / 3 * 3;
  for (std::size_t i = 0; i < whole; i += 3) {
    if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) continue;
    // Compacting in place works because out never runs ahead of i, so no unread index is
    // overwritten.
    indices[out++] = indices[i];
    indices[out++] = indices[i + 1];
    indices[out++] = indices[i + 2];
  }
  indices.resize(out);
  RecalculateBounds();
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0.f));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product's length is twice the triangle's area, so larger triangles weigh more in a
    // shared vertex's normal.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // A vertex that no triangle uses, or whose face normals cancel out, gets the up direction
    // instead of a division by zero.
    n = len > 1e-12f ? n / len : Axis::Up;
  }
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  bounds_ = b;
}

// Half the box's diagonal, from the last computed bounds: a 2 x 2 x 1 box has diagonal 3 and
// radius 1.5.
float Mesh::BoundingRadius() const { return glm::length(bounds_.Size()) * 0.5f; }

void Mesh::SetColor(const Color& c) {
  colors.assign(positions.size(), c);
  MarkChanged();
}

MeshBuilder& MeshBuilder::Add(const Mesh& mesh, const Mat4& transform, const Color& color) {
  // Taken before any vertex is appended, this offset moves the source's indices past those already
  // merged.
  const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
  // Normals follow the inverse transpose, so non-uniform scale keeps them perpendicular.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
  const std::size_t n = mesh.positions.size();
  for (std::size_t i = 0; i < n; ++i) {
    mesh_.positions.push_back(Vec3(transform * Vec4(mesh.positions[i], 1.f)));
    Vec3 nm = i < mesh.normals.size() ? normalMatrix * mesh.normals[i] : Axis::Up;
    const float len = glm::length(nm);
    mesh_.normals.push_back(len > 1e-12f ? nm / len : Axis::Up);
    mesh_.uvs.push_back(i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.f));
    mesh_.colors.push_back((i < mesh.colors.size() ? mesh.colors[i] : Colors::White) * color);
  }
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    mesh_.indices.push_back(base + a);
    // A mirroring transform flips the winding; swap two corners to keep the front side out.
    mesh_.indices.push_back(base + (mirrored ? c : b));
    mesh_.indices.push_back(base + (mirrored ? b : c));
  }
  return *this;
}

MeshBuilder& MeshBuilder::Add(const Mesh& mesh, const Vec3& position, const Quat& rotation,
                              const Vec3& scale, const Color& color) {
  // The matrices apply right to left: scale first, then rotation, then translation.
  Mat4 m = glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation);
  return Add(mesh, glm::scale(m, scale), color);
}

Mesh MeshBuilder::BuildValue() {
  Mesh out = std::move(mesh_);
  mesh_ = Mesh();  // moved-from vectors are valid but unspecified: start clean
  out.RecalculateBounds();
  out.MarkChanged();
  return out;
}

MeshPtr MeshBuilder::Build() { return std::make_shared<Mesh>(BuildValue()); }

}  // namespace tb
