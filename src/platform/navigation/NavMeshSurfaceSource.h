// NavMeshSurfaceSource: a piece of the store's fixed structure that shapes the walkable surface.
//
// A walkable source (the floor, a ramp) is walked on where it is flat enough; a blocking source
// (walls, pillars, a fixed counter) is solid from its lowest to its highest point and is never walked
// on, inside or on top. The shape is a triangle mesh in the object's local space, or a box.
//
// Sources are baked by a full build of the surface. Enabling or disabling one (a new section of the
// store opens), moving it or giving it a new shape rebuilds the tiles it covers at the next frame end.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class NavigationSystem;

class NavMeshSurfaceSource : public Component {
 public:
  NavMeshSurfaceSource() = default;
  // A box of `size` centred on `center` (local space).
  NavMeshSurfaceSource(const Vec3& center, const Vec3& size, bool walkable = true);
  // A triangle mesh: three indices per triangle into `vertices` (local space).
  NavMeshSurfaceSource(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, bool walkable = true);

  // Replace the shape. Indices out of range and non-finite vertices are skipped when building.
  void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
  void SetBox(const Vec3& center, const Vec3& size);
  // Walked on (true) or solid (false).
  void SetWalkable(bool walkable);

  bool walkable() const { return walkable_; }
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  // Rises with every change of shape or kind.
  std::uint64_t version() const { return version_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  std::vector<Vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  bool walkable_ = true;
  std::uint64_t version_ = 1;
  NavigationSystem* system_ = nullptr;
};

}  // namespace tb
