// SurfaceBuilder: turns fixed geometry and furniture boxes into the tiled walkable surface.
//
// The world is cut into square tile columns on a grid anchored at the origin. Fixed geometry is
// rasterized per column into height layers (kept in memory), which is the slow part; furniture is
// stamped onto a copy of those layers each time a column's tiles are rebuilt, which is fast. So a
// moved piece of furniture only rebuilds the few columns under its old and new footprints.
//
// Internal to the navigation module.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/navigation/NavigationTypes.h"

class dtNavMesh;

namespace tb::navdetail {

// Fixed geometry in world space.
struct StaticGeometry {
  std::vector<float> verts;  // x, y, z per vertex
  std::vector<int> tris;     // three vertex indices per triangle
  bool walkable = true;      // false: solid, never walked on
  float bmin[3] = {0.f, 0.f, 0.f};
  float bmax[3] = {0.f, 0.f, 0.f};
};

// A furniture box in world space, before widening by the walkers' radius.
struct ObstacleBox {
  Vec3 center{0.f};
  Vec3 halfExtents{0.f};
  float yaw = 0.f;  // radians about +Y
};

using ColumnKey = std::pair<int, int>;  // tile x, tile z

class SurfaceBuilder {
 public:
  explicit SurfaceBuilder(const NavigationSettings& settings);
  ~SurfaceBuilder();
  SurfaceBuilder(const SurfaceBuilder&) = delete;
  SurfaceBuilder& operator=(const SurfaceBuilder&) = delete;

  bool ok() const { return navMesh_ != nullptr; }
  // The settings in use: those given, brought within the ranges the libraries accept.
  const NavigationSettings& settings() const { return settings_; }
  dtNavMesh* navMesh() const { return navMesh_; }

  // Fixed geometry, by caller-chosen id. Each change marks the columns it touches for rasterizing.
  // Geometry that is empty, not finite or too large for the tile capacity is refused (false).
  bool SetGeometry(int id, StaticGeometry geometry);
  void RemoveGeometry(int id);
  bool HasGeometry() const { return !geometry_.empty(); }

  // Furniture, by caller-chosen id. Each change queues the columns under the old and new footprints.
  void SetObstacle(int id, const ObstacleBox& box);
  void RemoveObstacle(int id);

  // Everything from scratch: every column covered by geometry is rasterized and built.
  void BuildAll();
  // Rasterizes the columns marked by geometry changes and builds them, now.
  bool RasterizeMarked();
  bool HasMarkedColumns() const { return !marked_.empty(); }
  // Builds up to `maxColumns` queued columns (all when negative); returns how many were built.
  int BuildQueued(int maxColumns);
  int QueuedColumns() const { return static_cast<int>(queue_.size()); }

  // Columns whose tiles were replaced since the last call (cleared by the call).
  bool TakeChanged();

  int TileCount() const;
  int PolygonCount() const;

 private:
  struct Column {
    std::vector<std::vector<unsigned char>> layers;  // packed height layers of the fixed geometry
    int builtLayers = 0;                             // navmesh tiles currently added for it
  };
  struct Footprint {
    ObstacleBox box;     // widened, extended downwards by the walkers' height
    float bmin[3], bmax[3];
  };
  class Scratch;

  void MarkColumns(const float* bmin, const float* bmax, float margin, std::set<ColumnKey>& into) const;
  void Queue(const ColumnKey& key);
  void RasterizeColumn(const ColumnKey& key);
  void BuildColumn(const ColumnKey& key);
  void BuildLayer(const ColumnKey& key, int layerIndex, std::vector<unsigned char>& data);
  void RemoveTiles(const ColumnKey& key, int fromLayer);
  Footprint MakeFootprint(const ObstacleBox& box) const;
  void QueueFootprint(const Footprint& f);

  NavigationSettings settings_;
  int walkableHeight_ = 0, walkableClimb_ = 0, walkableRadius_ = 0, borderSize_ = 0;
  float tileWorld_ = 0.f;
  dtNavMesh* navMesh_ = nullptr;
  std::unique_ptr<Scratch> scratch_;

  std::map<int, StaticGeometry> geometry_;
  std::map<int, Footprint> obstacles_;
  std::map<ColumnKey, Column> columns_;
  std::set<ColumnKey> marked_;     // to rasterize
  std::deque<ColumnKey> queue_;    // to build, oldest first
  std::set<ColumnKey> queued_;
  bool changed_ = false;
};

}  // namespace tb::navdetail
