/*
 * Builds the shop's shell from rectangular floor zones: floors, ceilings, lamps, walls and the
 * glazed front with its door. For each stage of growth the zones are stamped onto a cell grid, the
 * cells around them become wall or storefront, and runs of equal cells are merged into rectangles
 * that give both meshes and colliders. BuildBuilding makes all stages in advance and leaves only
 * the first active. Floors and roofs are made once for each zone, while walls are made anew for
 * each stage, because opening a section removes the walls between.
 */
#include "content/store/Building.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/models/ModelLibrary.h"
#include "content/models/Palette.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/Signs.h"
#include "content/store/SlidingDoor.h"
#include "content/store/StoreTextures.h"
#include "content/store/Surfaces.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

namespace {

namespace C = StoreColors;
namespace S = Surfaces;

// The wall grid: cells of the wall's thickness over the whole site.
constexpr float kCell = kWallThickness;
// The near left corner of the grid. With 0.2 cells, 120 by 110 of them span x -12 to 12 and z -21
// to 1, which leaves room for the wall ring around zones reaching x ±11 and z -20. A larger zone
// or another wall thickness needs these numbers changed too.
constexpr float kGridX0 = -12.f, kGridZ0 = -21.f;
constexpr int kNx = 120, kNz = 110;  // up to x = 12, z = 1

const Color kWallPaint{0.96f, 0.94f, 0.89f, 1.f};
const Color kWainscot{0.74f, 0.86f, 0.82f, 1.f};
const Color kBaseboard{0.32f, 0.35f, 0.38f, 1.f};
const Color kCoping{0.72f, 0.72f, 0.7f, 1.f};
const Color kRoof{0.5f, 0.52f, 0.54f, 1.f};
const Color kFrame{0.22f, 0.24f, 0.27f, 1.f};
const Color kWindowTint{0.18f, 0.24f, 0.28f, 0.16f};

// Wall and Front together form the ring around the inside; they differ only in what gets built
// there.
enum class Cell : std::uint8_t { Outside, Inside, Wall, Front };

// Cells are stored row by row, with i along x and j along z.
struct Grid {
  std::vector<Cell> cells = std::vector<Cell>(std::size_t(kNx) * kNz, Cell::Outside);
  // Anything beyond the grid counts as Outside, so neighbour tests and growing rectangles need no
  // bounds checks of their own.
  Cell At(int i, int j) const {
    if (i < 0 || j < 0 || i >= kNx || j >= kNz) return Cell::Outside;
    return cells[std::size_t(j) * kNx + std::size_t(i)];
  }
  // Unlike At, this does not check its indices; callers stay within kNx and kNz.
  void Set(int i, int j, Cell c) { cells[std::size_t(j) * kNx + std::size_t(i)] = c; }
  // The lower edge of a cell, not its middle: X(25) is -7, where the base hall begins, and the
  // middle of that cell is -6.9.
  static float X(int i) { return kGridX0 + float(i) * kCell; }
  static float Z(int j) { return kGridZ0 + float(j) * kCell; }
};

// The cells inside the zones, and around them the wall ring; the ring's row along z = 0 is the
// storefront.
Grid MakeGrid(const std::vector<Zone>& zones) {
  Grid g;
  for (int j = 0; j < kNz; ++j)
    for (int i = 0; i < kNx; ++i) {
      // Testing the middle keeps the answer clear of zone edges, which fall on cell edges where
      // rounding could go either way.
      const float x = Grid::X(i) + kCell * 0.5f, z = Grid::Z(j) + kCell * 0.5f;
      for (const Zone& zone : zones)
        if (zone.Contains(x, z)) g.Set(i, j, Cell::Inside);
    }
  Grid out = g;
  for (int j = 0; j < kNz; ++j)
    for (int i = 0; i < kNx; ++i) {
      if (g.At(i, j) == Cell::Inside) continue;
      bool near = false;
      // Diagonal neighbours count as well, so the ring closes at the corners of a zone.
      for (int dj = -1; dj <= 1 && !near; ++dj)
        for (int di = -1; di <= 1 && !near; ++di) near = g.At(i + di, j + dj) == Cell::Inside;
      if (!near) continue;
      const float zc = Grid::Z(j) + kCell * 0.5f;
      // The expression comes back to the cell's lower edge, so it picks the row from z = 0 to 0.2.
      // The tolerance absorbs float error from adding up cells.
      out.Set(i, j, std::abs(zc - kCell * 0.5f) < 1e-3f ? Cell::Front : Cell::Wall);
    }
  return out;
}

// A block of cells; i1 and j1 are one past the end, so X(i1) and Z(j1) are directly its far edges.
struct CellRect {
  int i0, j0, i1, j1;  // inclusive-exclusive
};

// Greedy rectangles covering every cell of kind `kind`.
std::vector<CellRect> Rectangles(const Grid& g, Cell kind) {
  // Marks cells already covered, so no cell lands in two rectangles and no wall is built twice.
  std::vector<char> used(g.cells.size(), 0);
  auto free = [&](int i, int j) { return g.At(i, j) == kind && !used[std::size_t(j) * kNx + std::size_t(i)]; };
  std::vector<CellRect> out;
  // Each free cell starts a rectangle that grows along x first, then by whole rows. The base
  // hall's wall cells give three: the back wall of 72 by 1 cells, then the left and right walls of
  // 1 by 60. The growing stops at the grid's edge because At answers Outside there, so `kind` has
  // to be another value.
  for (int j = 0; j < kNz; ++j)
    for (int i = 0; i < kNx; ++i) {
      if (!free(i, j)) continue;
      int i1 = i;
      while (free(i1, j)) ++i1;
      int j1 = j + 1;
      while (true) {
        bool row = true;
        // One cell that is missing or taken ends the growth, since the result must stay a full
        // rectangle.
        for (int k = i; k < i1 && row; ++k) row = free(k, j1);
        if (!row) break;
        ++j1;
      }
      for (int jj = j; jj < j1; ++jj)
        for (int ii = i; ii < i1; ++ii) used[std::size_t(jj) * kNx + std::size_t(ii)] = 1;
      out.push_back({i, j, i1, j1});
    }
  return out;
}

// The glass of the windows and the door. Shop glass barely scatters light: lit like the fridge
// doors' pale glass it glowed under the store's lamps and covered the night outside in grey haze.
// A faint, dark tint keeps the outside as it is (bright by day, dark by night) and the sun's sheen.
MaterialPtr WindowGlass(ModelLibrary& lib) {
  // Windows and door leaves share this one material under its key, and their meshes are coloured
  // white so that the tint comes from here alone.
  return lib.CachedMaterial("store:windowGlass", [] {
    auto m = Material::Create(kWindowTint);
    m->translucent = true;
    m->doubleSided = true;
    m->smoothness = 0.9f;
    return m;
  });
}

MaterialPtr Textured(ModelLibrary& lib, const std::string& key, TexturePtr (*make)(), float smooth = 0.1f) {
  // The key does not include the texture or `smooth`, so each key has to be used with one pair of
  // them. The walls and the storefront both ask for "brick" this way.
  return lib.CachedMaterial("building:" + key, [&] {
    // Works on a clone, because the plain solid material is shared with meshes that must stay
    // untextured.
    auto m = lib.Material(MaterialKind::Solid)->Clone();
    m->texture = make();
    m->smoothness = smooth;
    return m;
  });
}

MeshRenderer* AddMesh(GameObject& parent, const std::string& name, MeshBuilder& b, MaterialPtr mat, bool shadows) {
  // A builder nothing was added to makes no object, and the caller gets null.
  if (b.Empty()) return nullptr;
  auto* r = AddMeshChild(parent, name, b.Build(), std::move(mat));
  r->castShadows = shadows;
  return r;
}

// A static solid box: collider on `layer` and, unless `walkable` is null, a navigation source.
void Solid(GameObject& parent, const std::string& name, const Vec3& centre, const Vec3& size, int layer,
           bool navBlock) {
  GameObject* go = parent.world().CreateObject(name, &parent.transform);
  go->transform.localPosition = centre;
  go->SetLayer(layer);
  go->AddComponent<BoxCollider>(size);
  // The final false marks an obstacle; floors pass true there to be walked on.
  if (navBlock) go->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), size, false);
}

// ---- Walls -------------------------------------------------------------------------------------

// The painted inside of a wall: baseboard, wainscot, a brand stripe, then paint up to the ceiling.
void InsideFace(MeshBuilder& paint, const Vec3& o, const Vec3& along, const Vec3& normal) {
  const Vec3 up(0.f, 1.f, 0.f);
  auto band = [&](float y0, float y1, const Color& c) {
    // Orientation: u along the wall so that u × v faces `normal`.
    Vec3 u = along;
    // The cross product of u and up decides which way the quad faces. Along +x it gives +z, so a
    // wall facing -z needs u turned round.
    if (glm::dot(glm::cross(u, up), normal) < 0.f) u = -along;
    // A turned u has to start from the far end to cover the same stretch of wall.
    const Vec3 start = glm::dot(u, along) < 0.f ? o + along : o;
    // Held 1 mm off the wall's surface.
    S::AddQuad(paint, start + normal * 0.001f + up * y0, u, up * (y1 - y0), c, 0.f);
  };
  // The bands share their edges, 0.12, 1.1 and 1.17, so moving one means moving its neighbour.
  band(0.f, 0.12f, kBaseboard);
  band(0.12f, 1.1f, kWainscot);
  band(1.1f, 1.17f, C::Brand);
  band(1.17f, kCeilingHeight, kWallPaint);
}

void BuildRing(GameObject& group, const Grid& g, ModelLibrary& lib, int wallLayer) {
  // The whole ring's faces gather in three builders, one for each material, while every rectangle
  // gets a collider of its own.
  MeshBuilder paint, brick, coping;
  int n = 0;
  for (const CellRect& r : Rectangles(g, Cell::Wall)) {
    const float x0 = Grid::X(r.i0), x1 = Grid::X(r.i1), z0 = Grid::Z(r.j0), z1 = Grid::Z(r.j1);
    // The height is stretched by 0.14 and the centre lowered by half of that, so the wall runs
    // from 0.14 below the floor up to kWallHeight exactly.
    const Vec3 centre((x0 + x1) * 0.5f, kWallHeight * 0.5f - 0.07f, (z0 + z1) * 0.5f);
    const Vec3 size(x1 - x0, kWallHeight + 0.14f, z1 - z0);
    // Each side shows paint to the inside, brick to the outside, nothing against more wall.
    struct Side {
      Vec3 normal;
      int ci, cj;  // a cell just outside the side's middle
      Vec3 origin, along;
    };
    // One cell beyond the middle speaks for the whole side. For the base hall's back wall, i from
    // 24 to 96, that is column 60: inside towards the hall, outside behind it.
    const int mi = (r.i0 + r.i1) / 2, mj = (r.j0 + r.j1) / 2;
    const Side sides[4] = {
        {{0.f, 0.f, -1.f}, mi, r.j0 - 1, {x0, 0.f, z0}, {x1 - x0, 0.f, 0.f}},
        {{0.f, 0.f, 1.f}, mi, r.j1, {x0, 0.f, z1}, {x1 - x0, 0.f, 0.f}},
        {{-1.f, 0.f, 0.f}, r.i0 - 1, mj, {x0, 0.f, z0}, {0.f, 0.f, z1 - z0}},
        {{1.f, 0.f, 0.f}, r.i1, mj, {x1, 0.f, z0}, {0.f, 0.f, z1 - z0}},
    };
    for (const Side& s : sides) {
      const Cell next = g.At(s.ci, s.cj);
      if (next == Cell::Inside) {
        InsideFace(paint, s.origin, s.along, s.normal);
      } else if (next == Cell::Outside) {
        // The box is drawn with just the one face that looks along the side's normal. A side
        // against Wall or Front falls through both branches and gets nothing.
        const std::uint32_t face = s.normal.z < 0.f ? S::NegZ : s.normal.z > 0.f ? S::PosZ : s.normal.x < 0.f ? S::NegX : S::PosX;
        S::AddBox(brick, centre, size, Colors::White, StoreTextures::kBrickRepeat, face);
      }
    }
    // Overhangs the wall by 2 cm on every side. The underside is left out.
    S::AddBox(coping, {centre.x, kWallHeight + 0.02f, centre.z}, {size.x + 0.04f, 0.06f, size.z + 0.04f}, kCoping, 0.f,
              S::All & ~S::NegY);
    Solid(group, "Wall" + std::to_string(n++), centre, size, wallLayer, true);
  }
  AddMesh(group, "Paint", paint, lib.Material(MaterialKind::Solid), false);
  AddMesh(group, "Brick", brick, Textured(lib, "brick", &StoreTextures::Brick), false);
  AddMesh(group, "Coping", coping, lib.Material(MaterialKind::Solid), false);
}

// ---- Storefront --------------------------------------------------------------------------------

GameObject* BuildDoor(GameObject& parent, ModelLibrary& lib) {
  // Placed at the middle of the front wall's depth. The leaves' offset of -0.14 then puts them at
  // z = -0.04, just inside the wall, so they can slide along it.
  GameObject* door = AddChild(parent, "Door", {0.f, 0.f, 0.1f});
  // Each leaf is 4 cm wider than half the opening. Their inner edges meet at x = 0, and the extra
  // width reaches past the opening's sides.
  const float leafW = kDoorHalfWidth + 0.04f, leafH = 2.62f;
  // Both leaves use this mesh, and so do the doors of later stages, which ask for the same key.
  MeshPtr frame = lib.CachedMesh("door:leafFrame", [&] {
    ShapeBuilder b;
    b.Add(Primitives::Box({leafW, 0.07f, 0.05f}), {0.f, 0.035f, 0.f}, kFrame);
    b.Add(Primitives::Box({leafW, 0.05f, 0.05f}), {0.f, leafH - 0.025f, 0.f}, kFrame);
    for (float s : {-1.f, 1.f}) b.Add(Primitives::Box({0.05f, leafH, 0.05f}), {s * (leafW * 0.5f - 0.025f), leafH * 0.5f, 0.f}, kFrame);
    b.Add(Primitives::Box({leafW * 0.7f, 0.03f, 0.07f}), {0.f, 1.05f, 0.f}, C::MetalDark);
    return b.Build();
  });
  MeshPtr pane = lib.CachedMesh("door:leafPane", [&] {
    ShapeBuilder b;
    b.Add(Primitives::Box({leafW - 0.1f, leafH - 0.12f, 0.01f}), {0.f, leafH * 0.5f, 0.f}, Colors::White);
    return b.Build();
  });
  Transform* leaves[2];
  for (int k = 0; k < 2; ++k) {
    const float side = k == 0 ? -1.f : 1.f;
    GameObject* leaf = AddChild(*door, k == 0 ? "LeafLeft" : "LeafRight", {side * leafW * 0.5f, 0.f, -0.14f});
    AddMeshChild(*leaf, "Frame", frame, lib.Material(MaterialKind::Solid));
    AddMeshChild(*leaf, "Pane", pane, WindowGlass(lib))->castShadows = false;
    leaves[k] = &leaf->transform;
  }
  auto* sliding = door->AddComponent<SlidingDoor>();
  // The component moves the leaves, so they stay separate objects under the door.
  sliding->leftLeaf = leaves[0];
  sliding->rightLeaf = leaves[1];
  return door;
}

void BuildStorefront(GameObject& group, const Grid& g, ModelLibrary& lib, int wallLayer, bool withDoor,
                     GameObject** doorOut) {
  // Faces are gathered by material across all runs and become meshes only at the end.
  MeshBuilder solid, glass, brick, fascia;
  const float z1 = kCell, zc = kCell * 0.5f;
  const float sill = 0.55f, transom = 2.72f;
  int n = 0;
  for (const CellRect& r : Rectangles(g, Cell::Front)) {
    const float xa = Grid::X(r.i0), xb = Grid::X(r.i1);
    // Pieces of the run either side of the door.
    std::vector<std::pair<float, float>> pieces;
    // A run is split only if it reaches past the opening on both sides. The base hall's run from
    // -7.2 to 7.2 becomes two pieces with the doorway between them.
    if (xa < -kDoorHalfWidth && xb > kDoorHalfWidth) pieces = {{xa, -kDoorHalfWidth}, {kDoorHalfWidth, xb}};
    else pieces = {{xa, xb}};
    for (auto [a, b] : pieces) {
      const float w = b - a, cx = (a + b) * 0.5f;
      // Brick plinth under the windows, a light sill on it.
      S::AddBox(brick, {cx, (sill - 0.15f) * 0.5f, zc}, {w, sill + 0.15f, kCell}, Colors::White, StoreTextures::kBrickRepeat,
                S::PosZ | S::PosX | S::NegX);
      // The inner face of the plinth, set 1 mm further in than the brick box. With the sill at
      // 0.55 both run from -0.15 to 0.55.
      S::AddBox(solid, {cx, (sill - 0.15f) * 0.5f, zc - 0.001f}, {w, sill + 0.15f, kCell}, kWainscot, 0.f, S::NegZ);
      S::AddBox(solid, {cx, sill + 0.02f, zc}, {w + 0.02f, 0.04f, kCell + 0.08f}, kCoping, 0.f, S::All & ~S::NegY);
      // The glass, split by mullions about every 1.8 m.
      const int panes = std::max(1, int(std::round(w / 1.8f)));
      S::AddBox(glass, {cx, (sill + transom) * 0.5f, zc}, {w, transom - sill, 0.02f}, Colors::White, 0.f);
      // There is one bar more than there are panes: a piece 5.4 m wide has 3 panes and 4 bars. The
      // clamp moves the end bars in by half their width so they stay within the piece. The glass
      // itself is a single box behind them.
      for (int k = 0; k <= panes; ++k) {
        const float x = std::clamp(a + w * float(k) / float(panes), a + 0.04f, b - 0.04f);
        S::AddBox(solid, {x, (sill + transom) * 0.5f, zc}, {0.08f, transom - sill, 0.14f}, kFrame, 0.f);
      }
      // One collider for plinth, glass and fascia together, from 0.15 below the floor to the
      // wall's top.
      Solid(group, "Front" + std::to_string(n++), {cx, (kWallHeight - 0.15f) * 0.5f, zc}, {w, kWallHeight + 0.15f, kCell},
            wallLayer, true);
    }
    // Transom bar and fascia along the whole run, the door's included.
    const float w = xb - xa, cx = (xa + xb) * 0.5f;
    S::AddBox(solid, {cx, transom + 0.04f, zc}, {w, 0.08f, 0.16f}, kFrame, 0.f);
    S::AddBox(fascia, {cx, (transom + 0.08f + kWallHeight) * 0.5f, zc}, {w, kWallHeight - transom - 0.08f, kCell}, C::Brand,
              0.f, S::PosZ | S::PosX | S::NegX);
    S::AddBox(fascia, {cx, transom + 0.14f, z1 + 0.03f}, {w, 0.06f, 0.06f}, C::Accent, 0.f, S::All & ~S::NegY);
    // The inner side of the fascia, painted like the other walls and again 1 mm further in.
    S::AddBox(solid, {cx, (transom + kWallHeight) * 0.5f, zc - 0.001f}, {w, kWallHeight - transom, kCell}, kWallPaint, 0.f,
              S::NegZ);
    S::AddBox(solid, {cx, kWallHeight + 0.02f, zc}, {w + 0.04f, 0.06f, kCell + 0.04f}, kCoping, 0.f, S::All & ~S::NegY);
    if (withDoor && xa < -kDoorHalfWidth && xb > kDoorHalfWidth) {
      // The pieces' colliders leave the doorway open over its full height, so this one closes the
      // part above the door. It is no navigation source, which keeps the path through the entrance
      // free.
      Solid(group, "DoorHeader", {0.f, (transom + kWallHeight) * 0.5f, zc},
            {2.f * kDoorHalfWidth, kWallHeight - transom, kCell}, wallLayer, false);
      for (float s : {-1.f, 1.f})
        S::AddBox(solid, {s * (kDoorHalfWidth + 0.03f), transom * 0.5f, zc}, {0.1f, transom, 0.22f}, kFrame, 0.f);
      // A canopy over the entrance.
      S::AddBox(fascia, {0.f, 2.95f, z1 + 0.65f}, {3.2f, 0.08f, 1.3f}, C::BrandDark, 0.f);
      // The accent strip along the canopy's front edge, centred where the canopy ends, 1.3 from
      // the wall.
      S::AddBox(fascia, {0.f, 2.9f, z1 + 1.3f}, {3.2f, 0.14f, 0.04f}, C::Accent, 0.f);
      for (float s : {-1.f, 1.f})
        S::AddBox(solid, {s * 1.5f, 3.2f, z1 + 0.7f}, {0.03f, 0.5f, 0.03f}, kFrame, 0.f);
      *doorOut = BuildDoor(group, lib);
    }
  }
  AddMesh(group, "FrontSolid", solid, lib.Material(MaterialKind::Solid), false);
  AddMesh(group, "FrontBrick", brick, Textured(lib, "brick", &StoreTextures::Brick), false);
  AddMesh(group, "Fascia", fascia, lib.Material(MaterialKind::Solid), false);
  AddMesh(group, "Windows", glass, WindowGlass(lib), false);
}

// ---- Floors, roof and lights -------------------------------------------------------------------

GameObject* BuildFloor(GameObject& parent, const std::string& name, const Zone& z, ModelLibrary& lib) {
  World& world = parent.world();
  GameObject* floor = world.CreateObject(name, &parent.transform);
  floor->SetTag("Floor");
  // World is asked for the layer by name, so the floor follows whatever number the layer has.
  floor->SetLayer(world.layers().NameToLayer(LayerNames::Floor));
  const Vec3 size(z.x1 - z.x0, 0.2f, z.z1 - z.z0);
  // The slab is 0.2 thick and centred at -0.1, so its top lies at y = 0.
  floor->transform.localPosition = {(z.x0 + z.x1) * 0.5f, -0.1f, (z.z0 + z.z1) * 0.5f};
  // The walked-on face, tiled by world position (the object sits at its centre).
  MeshBuilder tiles;
  // Starting at the far z edge and running back along -z makes the quad face upwards.
  S::AddQuad(tiles, {z.x0, 0.f, z.z1}, {size.x, 0.f, 0.f}, {0.f, 0.f, -size.z}, Colors::White, StoreTextures::kFloorRepeat);
  Mesh m = tiles.BuildValue();
  // The quad was laid out in world coordinates so that the tiles of neighbouring zones line up.
  // Without this shift the object's own position would be added a second time.
  for (Vec3& p : m.positions) p -= floor->transform.localPosition;  // into the floor's own space
  // The bounds still describe the positions before the shift.
  m.RecalculateBounds();
  auto* r = floor->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(m)),
                                              Textured(lib, "floor", &StoreTextures::FloorTiles, 0.35f));
  r->castShadows = false;
  floor->AddComponent<BoxCollider>(size);
  // The same size as the collider, marked walkable with true.
  floor->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), size, true);
  return floor;
}

// `lamps` is shared by all zones and only appended to; `index` keeps the lamp names of different
// zones apart.
void BuildRoof(GameObject& group, const Zone& z, ModelLibrary& lib, std::vector<GameObject*>& lamps, int index) {
  const float w = z.x1 - z.x0, d = z.z1 - z.z0;
  const Vec3 centre((z.x0 + z.x1) * 0.5f, kCeilingHeight + 0.1f, (z.z0 + z.z1) * 0.5f);
  MeshBuilder ceiling, roof, fixtures, glow;
  // The ceiling and the roof are faces of one slab: its underside lies exactly at kCeilingHeight,
  // and the top and sides are drawn apart in another material.
  S::AddBox(ceiling, centre, {w, 0.2f, d}, Colors::White, StoreTextures::kCeilingRepeat, S::NegY);
  S::AddBox(roof, centre, {w, 0.2f, d}, kRoof, 0.f, S::PosY | S::Sides);
  // Light panels in rows every 3 m, and a lamp over every other one.
  const int nx = std::max(1, int(std::floor(w / 3.f))), nz = std::max(1, int(std::floor(d / 3.f)));
  int lampNo = 0;
  for (int ix = 0; ix < nx; ++ix)
    for (int iz = 0; iz < nz; ++iz) {
      // The zone is divided evenly and each panel sits in the middle of its share. The base hall,
      // 14 by 12, gets 4 by 4 panels, 3.5 and 3 apart, with the first at x = -5.25.
      const float x = z.x0 + w * (float(ix) + 0.5f) / float(nx), zz = z.z0 + d * (float(iz) + 0.5f) / float(nz);
      S::AddBox(fixtures, {x, kCeilingHeight - 0.03f, zz}, {1.34f, 0.06f, 0.44f}, C::Metal, 0.f, S::All & ~S::PosY);
      // Lies 1 mm below the fitting's underside, and the order of its edges makes it face down.
      S::AddQuad(glow, {x - 0.62f, kCeilingHeight - 0.061f, zz - 0.18f}, {1.24f, 0.f, 0.f}, {0.f, 0.f, 0.36f}, C::Lamp, 0.f);
      // A chequered choice, which gives the base hall 8 lamps for its 16 panels.
      if ((ix + iz) % 2 == 0) {
        GameObject* lamp = group.world().CreateObject("Lamp" + std::to_string(index) + "." + std::to_string(lampNo++),
                                                      &group.transform);
        lamp->transform.localPosition = {x, kCeilingHeight - 0.35f, zz};
        auto* light = lamp->AddComponent<Light>(LightType::Point);
        light->color = Color(1.f, 0.95f, 0.86f, 1.f);
        light->intensity = 0.85f;
        light->range = 7.f;
        // The many small lamps light the room without casting shadows; each reaches 7 units.
        light->castShadows = false;
        lamps.push_back(lamp);
      }
    }
  AddMesh(group, "Ceiling", ceiling, Textured(lib, "ceiling", &StoreTextures::CeilingTiles), false);
  AddMesh(group, "Roof", roof, lib.Material(MaterialKind::Solid), false);
  AddMesh(group, "LightFittings", fixtures, lib.Material(MaterialKind::Solid), false);
  AddMesh(group, "LightPanels", glow, lib.Material(MaterialKind::Glow), false);
}

// Department signs painted on the base hall's walls (they go with its walls when the store grows).
void BuildWallSigns(GameObject& group, ModelLibrary& lib) {
  SignStyle style;
  style.background = C::Brand;
  style.ink = Colors::White;
  style.border = C::Cream;
  style.pixelHeight = 128;
  struct WallSign {
    const char* text;
    Vec2 size;
    Vec3 at;
    float yaw;
  };
  // Each sign hangs 1.5 cm in front of a base hall wall, at z = -12 or x = -7. The turn of 90
  // degrees points the one on the left wall into the room.
  const WallSign signs[] = {
      {"FRESH & CHILLED", {3.8f, 0.62f}, {-0.6f, 2.75f, -11.985f}, 0.f},
      {"PANTRY", {2.4f, 0.56f}, {-6.985f, 2.75f, -4.1f}, 90.f},
      {"OFFICE", {1.8f, 0.5f}, {5.2f, 2.75f, -11.985f}, 0.f},
  };
  for (const WallSign& w : signs) {
    // The key holds only the width, so two signs of equal width would have to be equally high.
    MeshPtr quad = lib.CachedMesh("wallsign:" + std::to_string(w.size.x), [&] {
      return std::make_shared<Mesh>(Primitives::Quad(w.size.x, w.size.y));
    });
    AddMeshChild(group, std::string("Sign ") + w.text, quad, SignMaterial(lib, w.text, w.size.x / w.size.y, style), w.at,
                 QuatFromYaw(w.yaw))
        ->castShadows = false;
  }
}

}  // namespace

// Its front edge lies at z = 0, the line where MakeGrid places the storefront.
Zone BaseZone() { return {-7.f, -12.f, 7.f, 0.f}; }

// The order is the order of opening: stage s has the base hall and the first s zones. The second
// and fourth also reach z = 0, so the storefront grows with them, to x = 11.2 and then to -11.2.
// Edges should stay on multiples of the cell size.
std::vector<Zone> SectionZones() {
  return {
      {-7.f, -16.f, 0.f, -12.f},    // behind the hall, on the left
      {7.f, -12.f, 11.f, 0.f},      // along the right side
      {0.f, -16.f, 11.f, -12.f},    // the back right corner
      {-11.f, -16.f, -7.f, 0.f},    // along the left side
      {-11.f, -20.f, 0.f, -16.f},   // the far back, left
      {0.f, -20.f, 11.f, -16.f},    // the far back, right
  };
}

// Builds everything beneath `root`. In the result, floors[0] is the base hall and floors[k + 1]
// belongs to sectionGroups[k], while stageWalls[s] is the set for s opened sections.
BuildingParts BuildBuilding(GameObject& root, ModelLibrary& lib) {
  BuildingParts parts;
  World& world = root.world();
  const int wallLayer = world.layers().NameToLayer(LayerNames::Wall);
  const Zone base = BaseZone();
  const std::vector<Zone> sections = SectionZones();

  parts.baseFloor = BuildFloor(root, "Floor", base, lib);
  parts.floors.push_back(parts.baseFloor);
  GameObject* baseRoof = AddChild(root, "Roof");
  BuildRoof(*baseRoof, base, lib, parts.lamps, 0);

  // Grows by one zone on each round, so every stage contains the one before.
  std::vector<Zone> stage{base};
  // Runs once more than there are sections, as stage 0 is the hall alone: six sections give seven
  // sets of walls.
  for (std::size_t s = 0; s <= sections.size(); ++s) {
    if (s > 0) stage.push_back(sections[s - 1]);
    GameObject* walls = AddChild(root, "Walls.Stage" + std::to_string(s));
    // A fresh grid of all zones opened so far. Two zones that touch become one inside area, and
    // the wall between them vanishes by itself.
    const Grid grid = MakeGrid(stage);
    BuildRing(*walls, grid, lib, wallLayer);
    // Stays null unless a front run spans the doorway, since BuildStorefront writes it only then.
    GameObject* door = nullptr;
    BuildStorefront(*walls, grid, lib, wallLayer, true, &door);
    if (s == 0) {
      parts.door = door;
      BuildWallSigns(*walls, lib);
    }
    // The wall sets overlap in space, so two active at once would draw and collide twice.
    walls->SetActive(s == 0);
    parts.stageWalls.push_back(walls);
  }
  for (std::size_t k = 0; k < sections.size(); ++k) {
    GameObject* group = AddChild(root, "Section" + std::to_string(k + 1));
    parts.floors.push_back(BuildFloor(*group, "Floor.Section" + std::to_string(k + 1), sections[k], lib));
    // Lamps of closed sections join the list as well, although their group is still inactive.
    BuildRoof(*group, sections[k], lib, parts.lamps, int(k + 1));
    // Switched off only after its floor, roof and lamps are complete, so opening a section is just
    // a matter of activating the group.
    group->SetActive(false);
    parts.sectionGroups.push_back(group);
  }
  return parts;
}

}  // namespace tb
