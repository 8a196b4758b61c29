/*
 * Turns triangle geometry and furniture boxes into a tiled Detour navigation mesh, in two stages
 * split by cost. Geometry calls mark the tile columns they touch; RasterizeMarked voxelises those
 * columns with Recast and keeps the result as uncarved layers in `columns_`. BuildQueued then
 * takes queued columns, stamps the obstacle footprints on a temporary copy of each layer and
 * replaces its tiles. An obstacle change therefore queues columns for the second stage alone,
 * while a geometry change needs both, in that order. Setting or removing a piece does not touch
 * the mesh by itself, and `changed_` gathers what happened until TakeChanged reads it.
 */
#include "platform/navigation/detail/SurfaceBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tb::navdetail {

namespace {

// Also the range RemoveTiles scans, so a tile stored at a higher layer would never be found and
// removed.
constexpr int kMaxLayersPerColumn = 16;
// Defined separately from the constant of the same name in NavigationImpl.h; the two must stay
// equal, as polygons are flagged with this one.
constexpr unsigned short kWalkFlag = 1;
constexpr float kMaxCoordinate = 100000.f;  // geometry beyond this is refused as broken input

// A bump allocator for the per-tile build: everything is thrown away at once after each tile.
// It grows by extra blocks when one build needs more than it has, and merges them on reset.
struct LinearAlloc : dtTileCacheAlloc {
  // Allocation happens in the last block only; the earlier ones stay alive because the running
  // build still points into them.
  std::vector<unsigned char*> blocks;
  std::vector<std::size_t> sizes;
  // Bytes handed out from the last block, not from all of them together.
  std::size_t used = 0;

  LinearAlloc() { AddBlock(512 * 1024); }
  ~LinearAlloc() override {
    for (auto* b : blocks) std::free(b);
  }
  void AddBlock(std::size_t size) {
    // When malloc fails, nothing is added and `used` keeps its value, so alloc() sees that the
    // request still does not fit and returns null.
    auto* b = static_cast<unsigned char*>(std::malloc(size));
    if (!b) return;
    blocks.push_back(b);
    sizes.push_back(size);
    used = 0;
  }
  // Invalidates every pointer handed out so far. A build that spilled from the 512 KB block into
  // one of 256 KB leaves a single 768 KB block here, so the next build of that size runs without
  // growing.
  void reset() override {
    if (blocks.size() > 1) {
      std::size_t total = 0;
      for (std::size_t s : sizes) total += s;
      for (auto* b : blocks) std::free(b);
      blocks.clear();
      sizes.clear();
      AddBlock(total);
    }
    used = 0;
  }
  void* alloc(const size_t request) override {
    // Rounds up to a multiple of 16 to keep every returned pointer aligned: a request for 20 bytes
    // takes 32.
    const std::size_t size = (request + 15) & ~std::size_t(15);
    // A request above 256 KB gets a block of exactly its own size; the space left in the previous
    // block is not used again before the reset.
    if (blocks.empty() || used + size > sizes.back()) AddBlock(std::max<std::size_t>(size, 256 * 1024));
    if (blocks.empty() || used + size > sizes.back()) return nullptr;
    void* p = blocks.back() + used;
    used += size;
    return p;
  }
  // Detour frees its pieces one by one; that does nothing here, as the memory comes back with
  // reset() or the destructor.
  void free(void*) override {}
};

// Layers are small and kept in memory; they are stored as they are.
struct PlainCompressor : dtTileCacheCompressor {
  // The output is a plain copy, so the input size is the exact bound.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Recast objects must go back through their own free functions. These deleters let RasterizeColumn
// return early at any step without leaking.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Compares x and z and ignores height (index 1). Boxes that merely touch count as overlapping.
bool Overlaps2D(const float* amin, const float* amax, const float* bmin, const float* bmax) {
  return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[2] <= bmax[2] && amax[2] >= bmin[2];
}

// Rounds down, not towards zero, so negative coordinates get their own tiles: with 4.8 m tiles,
// -1.4 gives -1, where a plain cast would give 0 and merge two columns.
int FloorDiv(float v, float size) { return static_cast<int>(std::floor(v / size)); }

}  // namespace

// Working memory reused from one tile to the next. Since BuildLayer resets the shared allocator,
// two layers cannot be built at the same time by one builder.
class SurfaceBuilder::Scratch {
 public:
  // False switches off Recast's logging and timers.
  rcContext ctx{false};
  LinearAlloc alloc;
  PlainCompressor compressor;
};

// Works from the clamped copy in `settings_`, never from the raw values. If the mesh cannot be
// allocated or initialised, `navMesh_` stays null, and the methods that use it check for that.
SurfaceBuilder::SurfaceBuilder(const NavigationSettings& s) : settings_(s), scratch_(std::make_unique<Scratch>()) {
  // Keep the settings in ranges the libraries accept.
  settings_.cellSize = std::clamp(std::isfinite(s.cellSize) ? s.cellSize : 0.15f, 0.02f, 2.f);
  // The finite test comes first because std::clamp passes a NaN straight through.
  settings_.cellHeight = std::clamp(std::isfinite(s.cellHeight) ? s.cellHeight : 0.1f, 0.01f, 1.f);
  settings_.agentRadius = std::clamp(std::isfinite(s.agentRadius) ? s.agentRadius : 0.3f, 0.f, 5.f);
  settings_.agentHeight = std::clamp(std::isfinite(s.agentHeight) ? s.agentHeight : 1.8f, 0.1f, 10.f);
  settings_.agentMaxClimb = std::clamp(std::isfinite(s.agentMaxClimb) ? s.agentMaxClimb : 0.25f, 0.f, 5.f);
  settings_.agentMaxSlope = std::clamp(std::isfinite(s.agentMaxSlope) ? s.agentMaxSlope : 45.f, 0.f, 89.f);
  // The upper limit keeps a layer's width and height within the one-byte fields of the tile cache
  // header.
  settings_.tileSize = std::clamp(s.tileSize, 16, 240);
  settings_.maxTiles = std::clamp(s.maxTiles, 1, 1 << 14);

  const float cs = settings_.cellSize, ch = settings_.cellHeight;
  // Height and radius round up and climb rounds down, so rounding never lets a walker through
  // where the settings would not. With the defaults: 1.8 / 0.1 gives 18 cells, 0.25 / 0.1 gives 2,
  // and 0.3 / 0.15 gives 2.
  walkableHeight_ = static_cast<int>(std::ceil(settings_.agentHeight / ch));
  walkableClimb_ = static_cast<int>(std::floor(settings_.agentMaxClimb / ch));
  walkableRadius_ = static_cast<int>(std::ceil(settings_.agentRadius / cs));
  // Each column is rasterised with this many extra cells on every side, so that erosion and ledges
  // at the tile's edge see what lies beyond it. By default 2 + 3 = 5 cells, or 0.75 m.
  borderSize_ = walkableRadius_ + 3;
  tileWorld_ = settings_.tileSize * cs;

  // Tile and polygon indices share a 32-bit reference with a salt of at least 10 bits.
  int tileBits = 0;
  while ((1 << tileBits) < settings_.maxTiles) ++tileBits;
  // For 4096 tiles, tileBits is 12 and 10 bits remain for polygons, which allows 1024 per tile.
  // More tiles mean fewer polygons in each: 16384 tiles leave 8 bits, or 256.
  const int polyBits = std::min(22 - tileBits, 14);
  dtNavMeshParams params{};
  // Tile (0, 0) starts at the world origin, matching the `key * tileWorld_` arithmetic used for
  // column bounds.
  params.orig[0] = params.orig[1] = params.orig[2] = 0.f;
  params.tileWidth = params.tileHeight = tileWorld_;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << std::max(polyBits, 6);
  // Stores the rounded-up power of two, so that SetGeometry compares with the real capacity: 5000
  // becomes 8192.
  settings_.maxTiles = params.maxTiles;
  navMesh_ = dtAllocNavMesh();
  if (navMesh_ && dtStatusFailed(navMesh_->init(&params))) {
    dtFreeNavMesh(navMesh_);
    navMesh_ = nullptr;
  }
}

SurfaceBuilder::~SurfaceBuilder() {
  if (navMesh_) dtFreeNavMesh(navMesh_);
}

// Adds each column touched by the box widened by `margin` on x and z. Being a set, `into` absorbs
// columns that several pieces mark.
void SurfaceBuilder::MarkColumns(const float* bmin, const float* bmax, float margin, std::set<ColumnKey>& into) const {
  const int x0 = FloorDiv(bmin[0] - margin, tileWorld_), x1 = FloorDiv(bmax[0] + margin, tileWorld_);
  const int z0 = FloorDiv(bmin[2] - margin, tileWorld_), z1 = FloorDiv(bmax[2] + margin, tileWorld_);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) into.insert({x, z});
}

// Replaces the piece stored under `id`. On every refusal the earlier piece is removed too, so
// false means that nothing is stored for this id. The mesh changes only after RasterizeMarked and
// BuildQueued.
bool SurfaceBuilder::SetGeometry(int id, StaticGeometry g) {
  // Drop triangles with indices out of range; refuse geometry that is not finite or absurdly large.
  const int nv = static_cast<int>(g.verts.size() / 3);
  // Cuts off an incomplete last vertex, so the array length is exactly three floats per vertex.
  g.verts.resize(static_cast<std::size_t>(nv) * 3);
  for (float v : g.verts)
    if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate) {
      RemoveGeometry(id);
      return false;
    }
  std::vector<int> tris;
  tris.reserve(g.tris.size());
  for (std::size_t t = 0; t + 2 < g.tris.size(); t += 3) {
    const int a = g.tris[t], b = g.tris[t + 1], c = g.tris[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
    tris.insert(tris.end(), {a, b, c});
  }
  g.tris = std::move(tris);
  if (g.tris.empty()) {
    RemoveGeometry(id);
    return false;
  }
  // Bounds of the vertices actually used.
  for (int k = 0; k < 3; ++k) {
    // Starts inverted, so the first vertex sets both ends. Unused vertices must not count, as they
    // would mark columns the piece never reaches.
    g.bmin[k] = kMaxCoordinate;
    g.bmax[k] = -kMaxCoordinate;
  }
  for (int i : g.tris)
    for (int k = 0; k < 3; ++k) {
      g.bmin[k] = std::min(g.bmin[k], g.verts[i * 3 + k]);
      g.bmax[k] = std::max(g.bmax[k], g.verts[i * 3 + k]);
    }
  // Upper estimate of the columns this piece alone can mark, margin included. A 100 by 60 m floor
  // with 4.8 m tiles gives (20 + 3) * (12 + 3) = 345. This stops a huge piece before MarkColumns
  // loops over its area.
  const double columns = (std::floor((g.bmax[0] - g.bmin[0]) / tileWorld_) + 3) *
                         (std::floor((g.bmax[2] - g.bmin[2]) / tileWorld_) + 3);
  if (columns > settings_.maxTiles) {
    RemoveGeometry(id);
    return false;
  }
  // A piece also shapes columns whose border it reaches, so the marking goes one cell beyond the
  // border: (5 + 1) * 0.15 = 0.9 m by default.
  const float margin = (borderSize_ + 1) * settings_.cellSize;
  // The old bounds must be marked before the entry is overwritten, or columns the piece has left
  // would keep its shape.
  if (auto it = geometry_.find(id); it != geometry_.end()) MarkColumns(it->second.bmin, it->second.bmax, margin, marked_);
  MarkColumns(g.bmin, g.bmax, margin, marked_);
  geometry_[id] = std::move(g);
  return true;
}

void SurfaceBuilder::RemoveGeometry(int id) {
  auto it = geometry_.find(id);
  if (it == geometry_.end()) return;
  MarkColumns(it->second.bmin, it->second.bmax, (borderSize_ + 1) * settings_.cellSize, marked_);
  geometry_.erase(it);
}

// The box keeps its yaw for exact stamping, while bmin and bmax are the axis-aligned bounds for
// quick overlap tests. A 1 m high piece standing at y = 0 spans -1.8 to 1.0 with the default
// height, so its centre is at -0.4 and its half height is 1.4.
SurfaceBuilder::Footprint SurfaceBuilder::MakeFootprint(const ObstacleBox& box) const {
  // Furniture is not eroded like the fixed geometry, so widen it by the walkers' radius; and it
  // blocks any floor up to a walker's height below its underside.
  const float r = walkableRadius_ * settings_.cellSize;
  const Vec3 h = glm::abs(box.halfExtents);
  const float bottom = box.center.y - h.y - settings_.agentHeight;
  const float top = box.center.y + h.y;
  Footprint f;
  f.box.center = Vec3(box.center.x, 0.5f * (bottom + top), box.center.z);
  f.box.halfExtents = Vec3(h.x + r, 0.5f * (top - bottom), h.z + r);
  f.box.yaw = box.yaw;
  // Half sizes of the axis-aligned box around the turned one: at a yaw of 90 degrees, c is 0 and s
  // is 1, so x and z swap.
  const float c = std::abs(std::cos(box.yaw)), s = std::abs(std::sin(box.yaw));
  const float ex = c * f.box.halfExtents.x + s * f.box.halfExtents.z;
  const float ez = s * f.box.halfExtents.x + c * f.box.halfExtents.z;
  f.bmin[0] = box.center.x - ex;
  f.bmin[1] = bottom;
  f.bmin[2] = box.center.z - ez;
  f.bmax[0] = box.center.x + ex;
  f.bmax[1] = top;
  f.bmax[2] = box.center.z + ez;
  return f;
}

void SurfaceBuilder::QueueFootprint(const Footprint& f) {
  std::set<ColumnKey> keys;
  // The one-cell margin covers the half-cell shift BuildLayer applies when it stamps.
  MarkColumns(f.bmin, f.bmax, settings_.cellSize, keys);
  // Columns without an entry have no layers to carve. The footprint stays in `obstacles_`, so it
  // is stamped if geometry later creates the column.
  for (const auto& k : keys)
    if (columns_.count(k)) Queue(k);
}

// Adds or moves an obstacle. A box with broken values removes the one stored under this id rather
// than leaving it at its old place.
void SurfaceBuilder::SetObstacle(int id, const ObstacleBox& box) {
  if (!std::isfinite(box.center.x) || !std::isfinite(box.center.y) || !std::isfinite(box.center.z) ||
      !std::isfinite(box.halfExtents.x) || !std::isfinite(box.halfExtents.y) || !std::isfinite(box.halfExtents.z) ||
      !std::isfinite(box.yaw) || std::abs(box.center.x) > kMaxCoordinate || std::abs(box.center.z) > kMaxCoordinate) {
    RemoveObstacle(id);
    return;
  }
  ObstacleBox clamped = box;
  // A box larger than the world would only mark everything; keep it bounded.
  clamped.halfExtents = glm::min(glm::abs(box.halfExtents), Vec3(kMaxCoordinate * 0.01f));
  const Footprint f = MakeFootprint(clamped);
  // Queues the old footprint as well as the new one, so the hole closes where the piece stood.
  if (auto it = obstacles_.find(id); it != obstacles_.end()) QueueFootprint(it->second);
  QueueFootprint(f);
  obstacles_[id] = f;
}

void SurfaceBuilder::RemoveObstacle(int id) {
  auto it = obstacles_.find(id);
  if (it == obstacles_.end()) return;
  QueueFootprint(it->second);
  obstacles_.erase(it);
}

// `queued_` mirrors `queue_` to keep each column in it at most once; anything that takes a key out
// must update both.
void SurfaceBuilder::Queue(const ColumnKey& key) {
  if (queued_.insert(key).second) queue_.push_back(key);
}

// Starts over from the stored geometry and obstacles, which are both kept. The tiles must go
// before `columns_` is cleared, as its keys are what tells where they are.
void SurfaceBuilder::BuildAll() {
  for (auto& [key, column] : columns_) RemoveTiles(key, 0);
  columns_.clear();
  queue_.clear();
  queued_.clear();
  marked_.clear();
  const float margin = (borderSize_ + 1) * settings_.cellSize;
  for (const auto& [id, g] : geometry_) MarkColumns(g.bmin, g.bmax, margin, marked_);
  RasterizeMarked();
  // A negative limit empties the whole queue.
  BuildQueued(-1);
  changed_ = true;
}

// First stage for every marked column. True means there were marks to process, not that any
// surface came out of them; the tiles follow with BuildQueued.
bool SurfaceBuilder::RasterizeMarked() {
  if (marked_.empty()) return false;
  const std::set<ColumnKey> keys = std::move(marked_);
  // A moved-from set has no guaranteed content, so it is emptied explicitly.
  marked_.clear();
  for (const auto& key : keys) RasterizeColumn(key);
  return true;
}

// Replaces the column's cached layers from the geometry around it, then queues it for tile
// building. Obstacles play no part here, which is why moving one never needs this step.
void SurfaceBuilder::RasterizeColumn(const ColumnKey& key) {
  const float cs = settings_.cellSize, ch = settings_.cellHeight;
  const float border = borderSize_ * cs;
  // With the defaults, column 1 covers 4.8 to 9.6 m and is rasterised from 4.05 to 10.35 m, which
  // is 42 cells of 0.15 m.
  float bmin[3] = {key.first * tileWorld_ - border, 0.f, key.second * tileWorld_ - border};
  float bmax[3] = {(key.first + 1) * tileWorld_ + border, 0.f, (key.second + 1) * tileWorld_ + border};

  // The geometry reaching into this column or its border. A column holds surface only where
  // walkable geometry reaches into the tile itself; geometry in its border alone only shapes the
  // edges of its neighbours.
  const float slack = cs;
  const float tileMin[3] = {key.first * tileWorld_ - slack, 0.f, key.second * tileWorld_ - slack};
  const float tileMax[3] = {(key.first + 1) * tileWorld_ + slack, 0.f, (key.second + 1) * tileWorld_ + slack};
  std::vector<const StaticGeometry*> walkable, solid;
  bool inside = false;
  float ymin = kMaxCoordinate, ymax = -kMaxCoordinate;
  for (const auto& [id, g] : geometry_) {
    if (!Overlaps2D(g.bmin, g.bmax, bmin, bmax)) continue;
    (g.walkable ? walkable : solid).push_back(&g);
    inside = inside || (g.walkable && Overlaps2D(g.bmin, g.bmax, tileMin, tileMax));
    ymin = std::min(ymin, g.bmin[1]);
    ymax = std::max(ymax, g.bmax[1]);
  }
  auto& column = columns_[key];
  // Emptied before any step that can fail: a column queued with no layers makes BuildColumn remove
  // all its tiles.
  column.layers.clear();
  if (!inside) {
    // No walkable piece reaches the tile, so the tiles go at once and the key leaves both the
    // queue and its mirror set. `column` refers to the erased entry from here on and must not be
    // used.
    RemoveTiles(key, 0);
    columns_.erase(key);
    queued_.erase(key);
    std::erase(queue_, key);
    return;
  }
  // Span tops are rounded up to the next cell boundary. Put the boundaries a hair above whole
  // multiples of the cell height, so a floor at such a height (y = 0 above all) comes out where it
  // is rather than a cell higher.
  bmin[1] = (std::floor(ymin / ch) - 1.f) * ch + 0.01f * ch;
  bmax[1] = ymax + settings_.agentHeight;

  rcContext* ctx = &scratch_->ctx;
  const int width = settings_.tileSize + borderSize_ * 2;
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(ctx, *hf, width, width, bmin, bmax, cs, ch)) {
    Queue(key);  // its old tiles go
    return;
  }

  const float walkableThr = std::cos(settings_.agentMaxSlope / 180.f * 3.14159265f);
  std::vector<unsigned char> areas;
  auto rasterize = [&](const StaticGeometry& g) {
    const int nt = static_cast<int>(g.tris.size() / 3);
    // Triangles start out unwalkable, and those of solid pieces stay so.
    areas.assign(static_cast<std::size_t>(nt), RC_NULL_AREA);
    if (g.walkable) {
      for (int t = 0; t < nt; ++t) {
        const float* a = &g.verts[g.tris[t * 3] * 3];
        const float* b = &g.verts[g.tris[t * 3 + 1] * 3];
        const float* c = &g.verts[g.tris[t * 3 + 2] * 3];
        const Vec3 n = glm::cross(Vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]), Vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
        const float len = glm::length(n);
        // The sign of n.y matters, so faces wound to look downwards are not floor. Degenerate
        // triangles are left unwalkable, which also avoids dividing by zero. At 45 degrees the
        // threshold is about 0.707.
        if (len > 1e-12f && n.y / len > walkableThr) areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
      }
    }
    rcRasterizeTriangles(ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3), g.tris.data(), areas.data(), nt,
                         *hf, walkableClimb_);
  };
  // Walkable pieces first: where a solid piece stands on the floor, the merged height span must
  // take the solid piece's (unwalkable) top.
  for (const auto* g : walkable) rasterize(*g);
  for (const auto* g : solid) rasterize(*g);

  // The order matters. The first filter makes a low step above walkable floor walkable, and the
  // next two then take away ledges and spots without headroom, including any the first has just
  // opened.
  rcFilterLowHangingWalkableObstacles(ctx, walkableClimb_, *hf);
  rcFilterLedgeSpans(ctx, walkableHeight_, walkableClimb_, *hf);
  rcFilterWalkableLowHeightSpans(ctx, walkableHeight_, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(ctx, walkableHeight_, walkableClimb_, *hf, *chf)) {
    Queue(key);  // its old tiles go
    return;
  }
  hf.reset();

  // A solid piece is solid all through: its surface spans alone would leave floor inside a thick
  // wall or pillar. Clear the floor under every face that has a footprint.
  for (const auto* g : solid) {
    // Reaches one climb height below the piece, so floor lying slightly under its base is cleared
    // too: a wall from 0 to 3 m clears -0.25 to 3.
    const float lo = g->bmin[1] - settings_.agentMaxClimb, hi = g->bmax[1];
    for (std::size_t t = 0; t + 2 < g->tris.size(); t += 3) {
      float tri[9];
      for (int k = 0; k < 3; ++k) std::memcpy(&tri[k * 3], &g->verts[g->tris[t + k] * 3], sizeof(float) * 3);
      // Twice the triangle's area seen from above. Vertical faces come out near zero and have no
      // floor under them to clear.
      const float area2 = (tri[3] - tri[0]) * (tri[8] - tri[2]) - (tri[6] - tri[0]) * (tri[5] - tri[2]);
      if (std::abs(area2) < 1e-8f) continue;
      rcMarkConvexPolyArea(ctx, tri, 3, lo, hi, RC_NULL_AREA, *chf);
    }
  }
  // Must follow the clearing above, so that the walkers' distance is also kept from the solid
  // areas just marked.
  if (walkableRadius_ > 0) rcErodeWalkableArea(ctx, walkableRadius_, *chf);

  std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
  // Splits floors lying above one another into separate flat layers and cuts the border off again.
  if (!lset || !rcBuildHeightfieldLayers(ctx, *chf, borderSize_, walkableHeight_, *lset)) {
    Queue(key);  // its old tiles go
    return;
  }

  for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerColumn); ++i) {
    const rcHeightfieldLayer& layer = lset->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = key.first;
    header.ty = key.second;
    header.tlayer = i;
    std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
    std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int size = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(&scratch_->compressor, &header, layer.heights, layer.areas, layer.cons,
                                             &data, &size)))
      continue;
    // The layer is copied because Detour allocated `data`, which has to be returned with dtFree.
    column.layers.emplace_back(data, data + size);
    dtFree(data);
  }
  Queue(key);
}

// Second stage, oldest request first. At most `maxColumns` columns are built, so the caller can
// spread the work over several calls; the return value is how many were handled.
int SurfaceBuilder::BuildQueued(int maxColumns) {
  int built = 0;
  while (!queue_.empty() && (maxColumns < 0 || built < maxColumns)) {
    const ColumnKey key = queue_.front();
    queue_.pop_front();
    queued_.erase(key);
    BuildColumn(key);
    ++built;
  }
  return built;
}

void SurfaceBuilder::BuildColumn(const ColumnKey& key) {
  auto it = columns_.find(key);
  if (it == columns_.end()) {
    RemoveTiles(key, 0);
    return;
  }
  Column& column = it->second;
  for (int i = 0; i < static_cast<int>(column.layers.size()); ++i) BuildLayer(key, i, column.layers[static_cast<std::size_t>(i)]);
  // Clears leftovers from a taller build: if the column had three layers and now has two, the tile
  // at layer 2 goes.
  RemoveTiles(key, static_cast<int>(column.layers.size()));
  column.builtLayers = static_cast<int>(column.layers.size());
  changed_ = true;
}

// Builds one tile from a cached layer. `data` keeps the uncarved floor, since decompressing writes
// into the scratch allocator; this is what lets a removed obstacle's hole close without
// rasterising again.
void SurfaceBuilder::BuildLayer(const ColumnKey& key, int layerIndex, std::vector<unsigned char>& data) {
  if (!navMesh_) return;
  // Whatever happens below, the old tile goes: a layer that fails to build is better missing than stale.
  if (dtTileRef old = navMesh_->getTileRefAt(key.first, key.second, layerIndex)) navMesh_->removeTile(old, nullptr, nullptr);

  LinearAlloc& alloc = scratch_->alloc;
  alloc.reset();
  dtTileCacheLayer* layer = nullptr;
  if (dtStatusFailed(dtDecompressTileCacheLayer(&alloc, &scratch_->compressor, data.data(), static_cast<int>(data.size()),
                                                &layer)) ||
      !layer)
    return;
  const dtTileCacheLayerHeader* header = layer->header;
  const float cs = settings_.cellSize, ch = settings_.cellHeight;

  // Stamp the furniture. The marking tests cell corners, so shift the box by half a cell to test
  // cell centres instead.
  for (const auto& [id, f] : obstacles_) {
    if (!Overlaps2D(f.bmin, f.bmax, header->bmin, header->bmax)) continue;
    const float center[3] = {f.box.center.x - 0.5f * cs, f.box.center.y, f.box.center.z - 0.5f * cs};
    const float half[3] = {f.box.halfExtents.x, f.box.halfExtents.y, f.box.halfExtents.z};
    const float coshalf = std::cos(0.5f * f.box.yaw), sinhalf = std::sin(-0.5f * f.box.yaw);
    // The form dtMarkBoxArea expects, equal to -sin(yaw) / 2 and cos(yaw) / 2: no turn gives (0,
    // 0.5) and 90 degrees gives (-0.5, 0).
    const float rotAux[2] = {coshalf * sinhalf, coshalf * coshalf - 0.5f};
    dtMarkBoxArea(*layer, header->bmin, cs, ch, center, half, rotAux, DT_TILECACHE_NULL_AREA);
  }

  if (dtStatusFailed(dtBuildTileCacheRegions(&alloc, *layer, walkableClimb_))) return;
  dtTileCacheContourSet* lcset = dtAllocTileCacheContourSet(&alloc);
  if (!lcset || dtStatusFailed(dtBuildTileCacheContours(&alloc, *layer, walkableClimb_,
                                                        settings_.maxSimplificationError, *lcset)))
    return;
  dtTileCachePolyMesh* lmesh = dtAllocTileCachePolyMesh(&alloc);
  if (!lmesh || dtStatusFailed(dtBuildTileCachePolyMesh(&alloc, *lcset, *lmesh))) return;
  // Furniture can cover a layer completely. The old tile is already gone, so leaving here is the
  // right result.
  if (lmesh->npolys == 0) return;

  // Polygons need a flag to pass the query filter.
  for (int i = 0; i < lmesh->npolys; ++i) lmesh->flags[i] = lmesh->areas[i] != DT_TILECACHE_NULL_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = lmesh->verts;
  params.vertCount = lmesh->nverts;
  params.polys = lmesh->polys;
  params.polyAreas = lmesh->areas;
  params.polyFlags = lmesh->flags;
  params.polyCount = lmesh->npolys;
  params.nvp = DT_VERTS_PER_POLYGON;
  params.walkableHeight = settings_.agentHeight;
  params.walkableRadius = settings_.agentRadius;
  params.walkableClimb = settings_.agentMaxClimb;
  params.tileX = header->tx;
  params.tileY = header->ty;
  params.tileLayer = header->tlayer;
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  std::memcpy(params.bmin, header->bmin, sizeof(params.bmin));
  std::memcpy(params.bmax, header->bmax, sizeof(params.bmax));

  unsigned char* navData = nullptr;
  int navDataSize = 0;
  if (!dtCreateNavMeshData(&params, &navData, &navDataSize) || !navData) return;
  // With DT_TILE_FREE_DATA the mesh owns the buffer once the tile is added; on failure it is still
  // ours to free.
  if (dtStatusFailed(navMesh_->addTile(navData, navDataSize, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(navData);
}

// Removes the column's tiles from `fromLayer` upwards; 0 removes all of them. `changed_` is set
// only if a tile was really there.
void SurfaceBuilder::RemoveTiles(const ColumnKey& key, int fromLayer) {
  if (!navMesh_) return;
  for (int layer = fromLayer; layer < kMaxLayersPerColumn; ++layer)
    if (dtTileRef ref = navMesh_->getTileRefAt(key.first, key.second, layer)) {
      navMesh_->removeTile(ref, nullptr, nullptr);
      changed_ = true;
    }
}

// Reading clears the flag, so one caller should own it: a second call without new changes returns
// false.
bool SurfaceBuilder::TakeChanged() {
  const bool c = changed_;
  changed_ = false;
  return c;
}

int SurfaceBuilder::TileCount() const {
  // The const pointer is needed, because only the const overload of getTile is public in Detour.
  const dtNavMesh* mesh = navMesh_;
  int n = 0;
  if (!mesh) return 0;
  // Walks all tile slots, and an unused slot has no header. The cost follows the mesh's capacity,
  // not the number of tiles in use.
  for (int i = 0; i < mesh->getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh->getTile(i); t && t->header && t->header->polyCount > 0) ++n;
  return n;
}

int SurfaceBuilder::PolygonCount() const {
  const dtNavMesh* mesh = navMesh_;
  int n = 0;
  if (!mesh) return 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh->getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

}  // namespace tb::navdetail
