#include "platform/navigation/NavMeshSurfaceSource.h"

#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"

namespace tb {

NavMeshSurfaceSource::NavMeshSurfaceSource(const Vec3& center, const Vec3& size, bool walkable) : walkable_(walkable) {
  SetBox(center, size);
}

NavMeshSurfaceSource::NavMeshSurfaceSource(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, bool walkable)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), walkable_(walkable) {}

void NavMeshSurfaceSource::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  ++version_;
}

void NavMeshSurfaceSource::SetBox(const Vec3& center, const Vec3& size) {
  const Vec3 h = glm::abs(size) * 0.5f;
  const Vec3 lo = center - h, hi = center + h;
  // Corners: bit 0 picks x, bit 1 picks y, bit 2 picks z.
  vertices_.clear();
  for (int i = 0; i < 8; ++i)
    vertices_.emplace_back((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
  // Faces wound counter-clockwise seen from outside, so the top faces up.
  indices_ = {
      2, 6, 7, 2, 7, 3,  // top (+y)
      0, 1, 5, 0, 5, 4,  // bottom (-y)
      1, 3, 7, 1, 7, 5,  // +x
      0, 4, 6, 0, 6, 2,  // -x
      4, 5, 7, 4, 7, 6,  // +z
      0, 2, 3, 0, 3, 1,  // -z
  };
  ++version_;
}

void NavMeshSurfaceSource::SetWalkable(bool walkable) {
  if (walkable_ == walkable) return;
  walkable_ = walkable;
  ++version_;
}

void NavMeshSurfaceSource::OnEnable() {
  if (NavigationSystem* nav = world().GetSystem<NavigationSystem>()) nav->Register(*this);
}

void NavMeshSurfaceSource::OnDisable() {
  if (system_) system_->Unregister(*this);
}

}  // namespace tb
