/*
 * Builds a furniture piece from simple shapes by its model name and reports its slots, doors,
 * solid boxes and bounds as anchors. BuildFurnitureModel picks a builder function, which sends
 * static parts through a PieceBuilder; Finish then merges them into one mesh per material. Signs,
 * doors, price tags and lights bypass that merge and become children of their own, since they have
 * their own material or must move or change. Display pieces take their size from the catalogue's
 * slot measures and slot lists, so shelves, cabinets and chest freezers grow with them, while
 * decor has fixed sizes.
 */
#include "content/models/FurnitureModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/Palette.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/Signs.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

namespace tb {

namespace {

namespace P = Primitives;
namespace C = StoreColors;

// A new model needs an entry here and a branch in BuildFurnitureModel. A name with a branch but no
// entry would use the crate's mesh key and so share cached meshes with the crate; a name with an
// entry but no branch is built as a crate.
constexpr std::array<std::string_view, 13> kModels{"shelf_small", "shelf_large", "fridge",       "fridge_double",
                                                   "freezer",     "freezer_upright", "plant",    "bench",
                                                   "sign_stand",  "rug",         "basket_stand", "floor_lamp",
                                                   "cactus"};

Bounds BoxBounds(const Vec3& centre, const Vec3& size) { return {centre - size * 0.5f, centre + size * 0.5f}; }

// An empty box is replaced, not merged. Merging a part that spans 2 to 3 into the inverted start
// value (min 1, max -1) would give 1 to 3 and leave a false edge at 1.
void Grow(Bounds& b, const Bounds& o) {
  if (b.Empty()) {
    b = o;
    return;
  }
  b.min = glm::min(b.min, o.min);
  b.max = glm::max(b.max, o.max);
}

// Collects a piece's parts by material, merges each into one mesh (made once per model and kept
// by the library) and records the solid boxes.
class PieceBuilder {
 public:
  // Keeps references to the root, the library and the anchors, so all three must outlive the
  // builder. The key is the prefix for the cached meshes and must differ between models.
  PieceBuilder(GameObject& root, ModelLibrary& library, FurnitureAnchors& anchors, std::string key)
      : root_(root), library_(library), anchors_(anchors), key_(std::move(key)) {
    // Minimum above maximum marks the bounds as empty, so the first Grow takes over the first
    // part's box as it is.
    anchors_.bounds = Bounds{Vec3(1.f), Vec3(-1.f)};
  }

  ModelLibrary& library() { return library_; }
  GameObject& root() { return root_; }
  const std::string& key() const { return key_; }

  // A box part; `solid` also makes it a collider.
  void Box(const Vec3& centre, const Vec3& size, const Color& c, bool solid = false,
           MaterialKind kind = MaterialKind::Solid) {
    // The bounds grow for decoration too; `solid` decides only whether the part also blocks
    // movement.
    Layer(kind).Add(P::Box(size), centre, c);
    Grow(anchors_.bounds, BoxBounds(centre, size));
    if (solid) anchors_.colliders.push_back(BoxBounds(centre, size));
  }
  void Add(Mesh mesh, const Mat4& transform, const Color& c, MaterialKind kind = MaterialKind::Solid) {
    // The bounds are measured on a copy, and the caller's mesh goes into the layer afterwards as
    // it came.
    Mesh copy = mesh;
    copy.RecalculateBounds();
    const Bounds lb = copy.bounds();
    // The part's box in the piece, for the whole piece's bounds.
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of i choose the maximum of x, y and z, so i = 5 is the corner with max x,
      // min y and max z. All eight corners are needed because a rotation can turn any of them into
      // the outermost one. For a rotated round part the resulting box can be larger than the part.
      const Vec3 corner((i & 1) ? lb.max.x : lb.min.x, (i & 2) ? lb.max.y : lb.min.y, (i & 4) ? lb.max.z : lb.min.z);
      const Vec3 p = Vec3(transform * Vec4(corner, 1.f));
      Grow(anchors_.bounds, Bounds{p, p});
    }
    Layer(kind).Add(std::move(mesh), transform, c);
  }
  // A solid box without a visible part, used where one simple block stands in for many small
  // shapes. It widens the bounds as well.
  void Collider(const Vec3& centre, const Vec3& size) {
    anchors_.colliders.push_back(BoxBounds(centre, size));
    Grow(anchors_.bounds, BoxBounds(centre, size));
  }
  // The first request for a material creates its empty builder in the map.
  ShapeBuilder& Layer(MaterialKind kind) { return layers_[kind]; }

  // Adds one child per material used.
  void Finish() {
    for (auto& [kind, builder] : layers_) {
      if (builder.Empty()) continue;
      const std::string key = key_ + ":" + std::to_string(int(kind));
      // Parts are gathered on every build, because bounds and colliders are needed each time, but
      // the merge runs just for the first piece of a model. The key holds the model and the
      // material and no measures, so a model must come out in the same shape on each build.
      MeshPtr mesh = library_.CachedMesh(key, [&] { return builder.Build(); });
      auto* r = AddMeshChild(root_, kind == MaterialKind::Solid ? "Body" : "Body." + std::to_string(int(kind)), mesh,
                             library_.Material(kind));
      // Glass would otherwise throw the shadow of a solid panel, and glowing parts would darken
      // what they are meant to light.
      if (kind == MaterialKind::Glass || kind == MaterialKind::Frost || kind == MaterialKind::Glow) r->castShadows = false;
    }
    // With the layers gone, a second Finish would add nothing twice.
    layers_.clear();
  }

 private:
  GameObject& root_;
  ModelLibrary& library_;
  FurnitureAnchors& anchors_;
  std::string key_;
  std::map<MaterialKind, ShapeBuilder> layers_;
};

// A flat sign on the piece: a quad `size` at `centre` facing +Z, its own renderer.
void SignQuad(GameObject& parent, ModelLibrary& lib, const std::string& name, std::string_view text, const Vec2& size,
              const Vec3& centre, const SignStyle& style, const Quat& rot = Quat(1.f, 0.f, 0.f, 0.f)) {
  // The quad depends on its size alone, so signs of equal size share it across models; the words
  // live in the material. The aspect ratio handed to the material must be that of the quad, for
  // example 5 for a sign of 0.5 by 0.1, or the lettering is stretched.
  MeshPtr quad = lib.CachedMesh("quad:" + std::to_string(size.x) + "x" + std::to_string(size.y),
                                [&] { return std::make_shared<Mesh>(P::Quad(size.x, size.y)); });
  auto* r = AddMeshChild(parent, name, quad, SignMaterial(lib, text, size.x / size.y, style), centre, rot);
  r->castShadows = false;
}

SignStyle HeaderStyle(const Color& bg) {
  SignStyle s;
  s.background = bg;
  s.ink = Colors::White;
  s.glow = true;
  s.pixelHeight = 96;
  s.margin = 0.18f;
  return s;
}

// Slot heights from the catalogue, or the model's own default.
std::vector<DisplayHeight> SlotHeights(ModelLibrary& lib, std::string_view model) {
  const auto& table = lib.specs().furnitureSlots;
  // An empty list in the catalogue counts as missing and falls through to the defaults.
  if (auto it = table.find(model); it != table.end() && !it->second.empty()) return it->second;
  // Kept by value, because Defaults() returns a temporary and the iterator below needs a map that
  // is still alive. A model in neither table gives an empty list, and its piece is built without
  // slots.
  const auto defaults = ContentSpecs::Defaults().furnitureSlots;
  if (auto it = defaults.find(model); it != defaults.end()) return it->second;
  return {};
}

// Each slot's column within its height (left to right), and the number of columns.
std::vector<int> Columns(const std::vector<DisplayHeight>& heights, int& columns) {
  std::map<DisplayHeight, int> seen;
  std::vector<int> out;
  // Starts at 1 so that a piece with no slots still gets one bay and a sensible width.
  columns = 1;
  for (DisplayHeight h : heights) {
    // The count so far is the slot's column, and it goes up afterwards. LOW, LOW, MID, MID, HIGH,
    // HIGH gives 0, 1, 0, 1, 0, 1 and two columns. The height that occurs most often sets the
    // number of columns, so other heights may leave bays without a slot.
    out.push_back(seen[h]++);
    columns = std::max(columns, seen[h]);
  }
  return out;
}

// The clamp keeps the result a valid index into the three-entry `levels` arrays, whatever value
// the enum carries.
int LevelIndex(DisplayHeight h) { return std::clamp(static_cast<int>(h), 0, 2); }

// One slot: its object at the volume's centre, the product area on its floor, the tag at the
// front edge and the pricing view in front.
SlotAnchors AddSlot(PieceBuilder& pb, int index, DisplayHeight height, const Vec3& floorCentre, const Vec3& volume,
                    float frontZ, const Vec3& tagPosition, const Vec3& viewOffset) {
  SlotAnchors s;
  s.height = height;
  s.volumeSize = volume;
  // The slot's origin is the middle of the volume, so things on its floor are placed at minus half
  // the height. A floor at 0.13 with a clear height of 0.38 puts the origin at 0.32.
  const Vec3 centre = floorCentre + Vec3(0.f, volume.y * 0.5f, 0.f);
  GameObject* slot = AddChild(pb.root(), "Slot" + std::to_string(index), centre);
  s.slot = &slot->transform;
  // The aiming box reaches from the back of the volume to the piece's front.
  const float back = -volume.z * 0.5f, front = std::max(volume.z * 0.5f, frontZ - centre.z);
  // Relative to the slot's origin, not to the piece. On a shelf with depth 0.4 the volume ends at
  // 0.2 but the shelf's front is at 0.23, so the box reaches 0.23 and aiming at the rail or the
  // tag also hits the slot.
  s.target = {Vec3(-volume.x * 0.5f, -volume.y * 0.5f, back), Vec3(volume.x * 0.5f, volume.y * 0.5f, front)};
  s.productArea = &AddChild(*slot, "ProductArea", {0.f, -volume.y * 0.5f, 0.f})->transform;
  MeshPtr plate = pb.library().CachedMesh("slot:plate:" + std::to_string(volume.x) + "x" + std::to_string(volume.z), [&] {
    ShapeBuilder b;
    // Centred at half its thickness, so the plate rests on the slot's floor. The mesh depends on
    // width and depth alone and is shared by slots with the same footprint.
    b.Add(P::Box({volume.x * 0.98f, 0.003f, volume.z * 0.96f}), {0.f, 0.0015f, 0.f}, Color(0.94f, 0.95f, 0.96f, 1.f));
    return b.Build();
  });
  GameObject* highlight = AddChild(*slot, "Highlight", {0.f, -volume.y * 0.5f, 0.f});
  // The highlight has its own object and renderer, apart from the merged body, so it can be
  // switched for one slot.
  highlight->AddComponent<MeshRenderer>(plate, pb.library().Material(MaterialKind::Solid))->castShadows = false;
  s.highlight = highlight;
  GameObject* view = AddChild(*slot, "SetPriceView", viewOffset);
  // The offset is measured from the slot's centre, so its negative points back at the centre. It
  // must not be zero or straight up, or there is no usable view direction.
  view->transform.localRotation = glm::quatLookAt(glm::normalize(-viewOffset), Axis::Up);
  s.setPriceView = &view->transform;
  // tagPosition comes in the piece's space. Subtracting the centre is enough to convert it,
  // because the slot is neither rotated nor scaled.
  GameObject* tagAnchor = AddChild(*slot, "PriceTagAnchor", tagPosition - centre);
  s.priceTag = BuildPriceTag(*tagAnchor, pb.library());
  return s;
}

// ---- Shelves -----------------------------------------------------------------------------------

void BuildShelf(PieceBuilder& pb, FurnitureAnchors& a, std::string_view model, const char* header) {
  ModelLibrary& lib = pb.library();
  const SlotSpec spec = lib.specs().Slot(FurnitureType::Shelf);
  const auto heights = SlotHeights(lib, model);
  int cols = 1;
  const auto column = Columns(heights, cols);
  const float post = 0.04f, board = 0.025f;
  // One more post than there are bays, since neighbouring bays share one. Two bays of 0.8 give 1.6
  // + 3 * 0.04 = 1.72.
  const float W = float(cols) * spec.width + float(cols + 1) * post;
  const float zBack = -spec.depth * 0.5f - 0.04f, zFront = spec.depth * 0.5f + 0.03f;
  const float D = zFront - zBack, zMid = (zFront + zBack) * 0.5f;
  // Heights of the board tops, which are also the slot floors. With a clear height of 0.38 they
  // are 0.13, 0.58 and 1.03, and the shelf is 1.49 high. The extra 0.07 leaves room for the board
  // above.
  const std::array<float, 3> levels{0.13f, 0.13f + spec.height + 0.07f, 0.13f + 2.f * (spec.height + 0.07f)};
  const float H = levels[2] + spec.height + 0.08f;

  pb.Box({0.f, 0.05f, zMid + 0.01f}, {W - 0.01f, 0.1f, D - 0.02f}, C::Charcoal, true);
  for (int k = 0; k <= cols; ++k) {
    const float x = -W * 0.5f + post * 0.5f + float(k) * (spec.width + post);
    pb.Box({x, H * 0.5f, zMid}, {post, H, D}, C::Metal, true);
    // A darker front edge on each upright.
    pb.Box({x, H * 0.5f, zFront - 0.005f}, {post * 0.6f, H - 0.02f, 0.012f}, C::MetalDark);
  }
  pb.Box({0.f, H * 0.5f + 0.05f, zBack + 0.015f}, {W - 0.02f, H - 0.1f, 0.03f}, C::BrandLight, true);
  // Pegboard dots on the back panel.
  for (int k = 0; k < cols; ++k) {
    // The centre of bay k. Boards, rails and slots repeat this formula and must agree with it, or
    // products hang beside their boards. For two bays of 0.8 it gives -0.42 and 0.42.
    const float cx = -W * 0.5f + post + spec.width * 0.5f + float(k) * (spec.width + post);
    for (int lvl = 0; lvl < 3; ++lvl)
      pb.Box({cx, levels[std::size_t(lvl)] + spec.height * 0.8f, zBack + 0.031f}, {spec.width * 0.9f, 0.006f, 0.002f},
             Paint::Shade(C::BrandLight, 0.93f));
  }
  for (int lvl = 0; lvl < 3; ++lvl) {
    const float top = levels[std::size_t(lvl)];
    for (int k = 0; k < cols; ++k) {
      const float cx = -W * 0.5f + post + spec.width * 0.5f + float(k) * (spec.width + post);
      // The board hangs below its level so that its top is exactly the slot floor, and it runs
      // from the front of the back panel to the shelf's front.
      pb.Box({cx, top - board * 0.5f, (zFront + zBack + 0.03f) * 0.5f}, {spec.width, board, zFront - zBack - 0.03f},
             C::Metal, true);
      pb.Box({cx, top - 0.02f, zFront + 0.006f}, {spec.width, 0.035f, 0.012f}, C::Rail);
    }
  }
  pb.Box({0.f, H - 0.015f, zMid}, {W, 0.03f, D}, C::Metal, true);
  // The header board with the aisle's name.
  pb.Box({0.f, H + 0.11f, zBack + 0.05f}, {W, 0.22f, 0.03f}, C::Brand);
  // The sign is 1 mm in front of the header board, whose face is at zBack + 0.065.
  SignQuad(pb.root(), lib, "Header", header, {W * 0.92f, 0.18f}, {0.f, H + 0.11f, zBack + 0.066f}, HeaderStyle(C::Brand));
  // The back, seen from the next aisle when the shelf stands free: the store's name on a band.
  SignStyle back;
  back.background = C::Brand;
  back.ink = C::Cream;
  back.pixelHeight = 96;
  back.margin = 0.2f;
  SignQuad(pb.root(), lib, "Back", "TILLBROOK", {W * 0.8f, 0.3f}, {0.f, H * 0.62f, zBack - 0.002f}, back, Euler(0.f, 180.f));

  for (std::size_t i = 0; i < heights.size(); ++i) {
    const int lvl = LevelIndex(heights[i]);
    const float cx = -W * 0.5f + post + spec.width * 0.5f + float(column[i]) * (spec.width + post);
    const Vec3 floor(cx, levels[std::size_t(lvl)], 0.f);
    // The tag's centre is 0.014 beyond the front: 0.012 for the price rail plus half the tag's own
    // 0.004, so its back touches the rail. Slots are added in catalogue order, and that order
    // gives them their index and name.
    a.slots.push_back(AddSlot(pb, int(i), heights[i], floor, {spec.width, spec.height, spec.depth}, zFront,
                              {cx, levels[std::size_t(lvl)] - 0.02f, zFront + 0.014f}, {0.f, 0.32f, 0.85f}));
  }
  a.purchasePosition = &AddChild(pb.root(), "PurchasePosition", {0.f, 0.f, zFront + 0.55f})->transform;
}

// ---- Fridges and upright freezers --------------------------------------------------------------

// A glass door `width` wide hinged at its origin, extending along +x (mirrored: along -x).
void BuildDoor(PieceBuilder& pb, FurnitureAnchors& a, const std::string& name, const Vec3& hinge, float width,
               float height, bool mirrored, bool frosted) {
  ModelLibrary& lib = pb.library();
  // The object sits on the hinge line, so turning it about y swings the door. It is not made
  // through the piece builder, so the door adds neither colliders nor bounds to the piece.
  GameObject* door = AddChild(pb.root(), name, hinge);
  const float bar = 0.045f, t = 0.04f;
  // The height is not part of the key, so doors of one model with equal width and side must have
  // equal height. Frosting is left out because it changes the material and not the mesh.
  const std::string key = pb.key() + ":door:" + std::to_string(width) + (mirrored ? "m" : "");
  // A mirrored door is the same drawing flipped in x before the hinge offset applies, so its
  // handle also ends up on the free side.
  const Mat4 mirror = glm::scale(Mat4(1.f), {mirrored ? -1.f : 1.f, 1.f, 1.f});
  MeshPtr frame = lib.CachedMesh(key + ":frame", [&] {
    ShapeBuilder b;
    b.Add(P::Box({bar, height, t}), mirror * TRS({bar * 0.5f, height * 0.5f, 0.f}), C::Metal);
    b.Add(P::Box({bar, height, t}), mirror * TRS({width - bar * 0.5f, height * 0.5f, 0.f}), C::Metal);
    b.Add(P::Box({width - 2.f * bar, bar * 1.6f, t}), mirror * TRS({width * 0.5f, bar * 0.8f, 0.f}), C::Metal);
    b.Add(P::Box({width - 2.f * bar, bar, t}), mirror * TRS({width * 0.5f, height - bar * 0.5f, 0.f}), C::Metal);
    // The handle: a long bar on the free side, standing off the door.
    b.Add(P::Box({0.022f, height * 0.45f, 0.022f}), mirror * TRS({width - bar - 0.02f, height * 0.55f, t * 0.5f + 0.03f}),
          C::MetalDark);
    for (float y : {height * 0.34f, height * 0.76f})
      b.Add(P::Box({0.015f, 0.015f, 0.035f}), mirror * TRS({width - bar - 0.02f, y, t * 0.5f + 0.012f}), C::MetalDark);
    return b.Build();
  });
  MeshPtr pane = lib.CachedMesh(key + ":pane", [&] {
    ShapeBuilder b;
    // Fills the opening exactly: the bottom bar takes 1.6 bars and the top bar one, which leaves
    // height - 2.6 bars, with the centre 0.3 bar above the middle.
    b.Add(P::Box({width - 2.f * bar, height - bar * 2.6f, 0.008f}), mirror * TRS({width * 0.5f, height * 0.5f + bar * 0.3f, 0.f}),
          Colors::White);
    return b.Build();
  });
  AddMeshChild(*door, "Frame", frame, lib.Material(MaterialKind::Solid));
  auto* glass = AddMeshChild(*door, "Pane", pane, lib.Material(frosted ? MaterialKind::Frost : MaterialKind::Glass));
  glass->castShadows = false;
  a.doors.push_back(&door->transform);
}

// Each path must be the name of a door object directly under the animated root. The Close clip
// starts at the open angle and the Open clip at the shut one, so playing a clip on a door that is
// already at its end makes it jump back first.
std::shared_ptr<AnimationClip> DoorClip(bool opening, const std::vector<std::pair<std::string, float>>& doors) {
  auto clip = std::make_shared<AnimationClip>(opening ? "Open" : "Close");
  for (const auto& [path, angle] : doors) {
    const Vec3 shut(0.f), open(0.f, angle, 0.f);
    clip->AddRotationEuler(path, {{0.f, opening ? shut : open}, {kDoorSeconds, opening ? open : shut}},
                           Interpolation::Smooth);
  }
  clip->SetLength(kDoorSeconds);
  return clip;
}

// Serves fridges and upright freezers, which differ in slot measures, colours and header. The
// steps run from the measures through the shell, shelves and header to the doors with their clips,
// and end with the slots.
void BuildCabinet(PieceBuilder& pb, FurnitureAnchors& a, std::string_view model, FurnitureType type, const char* header) {
  ModelLibrary& lib = pb.library();
  const SlotSpec spec = lib.specs().Slot(type);
  const bool frozen = type == FurnitureType::Freezer;
  const auto heights = SlotHeights(lib, model);
  int cols = 1;
  const auto column = Columns(heights, cols);
  const float side = 0.07f, mullion = 0.05f;
  // Two bays of 0.8 give 1.6 + 0.14 for the side walls + 0.05 for one mullion = 1.79.
  const float W = float(cols) * spec.width + 2.f * side + float(cols - 1) * mullion;
  // The layers from back to front. For a depth of 0.4 the back is at -0.29, the lining at -0.23,
  // the frame at 0.26, the door's middle at 0.28 and its front at 0.30.
  const float zInner = -spec.depth * 0.5f - 0.03f, zBack = zInner - 0.06f;
  const float zFrame = spec.depth * 0.5f + 0.06f, zDoor = zFrame + 0.02f, zFront = zDoor + 0.02f;
  const float D = zFrame - zBack, zMid = (zFrame + zBack) * 0.5f;
  const float H = 2.f, base = 0.22f, floorY = 0.24f;
  const float gap = spec.height + 0.1f;
  const std::array<float, 3> levels{0.4f, 0.4f + gap, 0.4f + 2.f * gap};
  // The outer height is fixed at 2, so taller slots eat into the header above `top`. A clear
  // height of 0.38 gives levels 0.4, 0.88 and 1.36 and a top of 1.86, leaving 0.14; at 0.42 only
  // 0.02 is left, and larger values would give the header block no height. The lower limit of 1.7
  // keeps the header from growing beyond 0.3.
  const float top = std::max(levels[2] + spec.height + 0.12f, 1.7f);
  const Color shell = C::Cream, inside = frozen ? Color(0.8f, 0.9f, 0.97f, 1.f) : C::FridgeBlue;

  // Shell.
  pb.Box({0.f, base * 0.5f, zMid}, {W, base, D}, C::Charcoal, true);
  for (int g = 0; g < 5; ++g)
    pb.Box({0.f, 0.04f + 0.035f * float(g), zFrame + 0.003f}, {W * 0.8f, 0.012f, 0.006f}, C::Rail);
  pb.Box({-W * 0.5f + side * 0.5f, H * 0.5f, zMid}, {side, H, D}, shell, true);
  pb.Box({W * 0.5f - side * 0.5f, H * 0.5f, zMid}, {side, H, D}, shell, true);
  pb.Box({0.f, (top + H) * 0.5f, zMid}, {W, H - top, D}, shell, true);
  pb.Box({0.f, H * 0.5f, zBack + 0.03f}, {W, H, 0.06f}, shell, true);
  pb.Box({0.f, (base + floorY) * 0.5f, zMid}, {W - 2.f * side, floorY - base, D}, inside, true);
  // Interior lining and the light strip along the top.
  pb.Box({0.f, (floorY + top) * 0.5f, zInner - 0.005f}, {W - 2.f * side, top - floorY, 0.01f}, inside);
  pb.Box({0.f, top - 0.02f, zInner + 0.08f}, {W - 2.f * side - 0.04f, 0.02f, 0.04f}, C::Lamp, false, MaterialKind::Glow);
  for (int k = 1; k < cols; ++k) {
    // The middle of the gap between bay k - 1 and bay k; with two bays that is x = 0.
    const float x = -W * 0.5f + side + float(k) * spec.width + (float(k) - 0.5f) * mullion;
    pb.Box({x, (floorY + top) * 0.5f, zMid}, {mullion, top - floorY, D}, shell, true);
  }
  // Shelves with their price rails.
  for (int lvl = 0; lvl < 3; ++lvl)
    for (int k = 0; k < cols; ++k) {
      const float cx = -W * 0.5f + side + spec.width * 0.5f + float(k) * (spec.width + mullion);
      const float y = levels[std::size_t(lvl)];
      // The shelf stops 0.02 behind the frame, which leaves space for the price rail and the tags
      // behind the shut door.
      pb.Box({cx, y - 0.01f, (zInner + zFrame) * 0.5f - 0.01f}, {spec.width, 0.02f, zFrame - zInner - 0.02f},
             C::Metal, true);
      pb.Box({cx, y - 0.02f, zFrame - 0.02f}, {spec.width, 0.03f, 0.01f}, C::Rail);
    }
  // The lit header.
  SignQuad(pb.root(), lib, "Header", header, {W * 0.86f, (H - top) * 0.6f}, {0.f, (top + H) * 0.5f, zFrame + 0.002f},
           HeaderStyle(frozen ? Color(0.16f, 0.42f, 0.74f, 1.f) : C::Brand));

  // Doors, hinged on the outer sides.
  const float doorH = top - floorY + 0.02f;
  // More than one bay gives a pair of doors, each covering half the width, whatever the number of
  // bays.
  if (cols == 1) {
    BuildDoor(pb, a, "Door", {-W * 0.5f, floorY - 0.01f, zDoor}, W, doorH, false, false);
  } else {
    BuildDoor(pb, a, "DoorL", {-W * 0.5f, floorY - 0.01f, zDoor}, W * 0.5f, doorH, false, false);
    BuildDoor(pb, a, "DoorR", {W * 0.5f, floorY - 0.01f, zDoor}, W * 0.5f, doorH, true, false);
  }
  std::vector<std::pair<std::string, float>> doors;
  // The names must match those given to BuildDoor just above. The signs differ because the doors
  // extend in opposite directions from their hinges: -100 on the left and 100 on the right both
  // swing towards +Z, out of the cabinet.
  if (cols == 1) doors = {{"Door", -100.f}};
  else doors = {{"DoorL", -100.f}, {"DoorR", 100.f}};
  // The clips depend only on the door names and angles, and these follow from the number of
  // columns, so cabinets of different models share them.
  const std::string clipKey = "door:" + std::to_string(cols);
  // The component goes on the root because the clip paths are the names of the root's children.
  a.doorAnimation = pb.root().AddComponent<Animation>();
  a.doorAnimation->AddClip(lib.CachedClip(clipKey + ":Open", [&] { return DoorClip(true, doors); }));
  a.doorAnimation->AddClip(lib.CachedClip(clipKey + ":Close", [&] { return DoorClip(false, doors); }));
  a.animated = true;

  for (std::size_t i = 0; i < heights.size(); ++i) {
    const int lvl = LevelIndex(heights[i]);
    const float cx = -W * 0.5f + side + spec.width * 0.5f + float(column[i]) * (spec.width + mullion);
    // Moves the product volume 2 cm back from the middle of the interior, clear of the rail at the
    // front. The tags rest on that rail, behind the door's back face at zFrame.
    const float zc = (zInner + zFrame) * 0.5f - 0.02f;
    a.slots.push_back(AddSlot(pb, int(i), heights[i], {cx, levels[std::size_t(lvl)], zc},
                              {spec.width, spec.height, spec.depth}, zFrame,
                              {cx, levels[std::size_t(lvl)] - 0.02f, zFrame - 0.013f}, {0.f, 0.3f, 1.05f}));
  }
  a.purchasePosition = &AddChild(pb.root(), "PurchasePosition", {0.f, 0.f, zFront + 0.6f})->transform;
}

// ---- Chest freezer -----------------------------------------------------------------------------

void BuildChestFreezer(PieceBuilder& pb, FurnitureAnchors& a, std::string_view model) {
  ModelLibrary& lib = pb.library();
  const SlotSpec spec = lib.specs().Slot(FurnitureType::Freezer);
  const auto heights = SlotHeights(lib, model);
  // Slots lie side by side here, one bay for each entry whatever its height value, since a chest
  // has a single level. An empty list still gives one bay.
  const int n = std::max<int>(1, int(heights.size()));
  const float wall = 0.07f, divider = 0.04f;
  const float W = float(n) * spec.width + 2.f * wall + float(n - 1) * divider;
  const float D = spec.depth + 2.f * wall;
  // Measured down from the fixed rim: a clear height of 0.38 puts the floor at 0.40. It must stay
  // above 0.08, the top of the plinth, so the clear height has to be below 0.70.
  const float H = 0.86f, floorY = H - 0.06f - spec.height - 0.02f;
  const Color shell{0.95f, 0.96f, 0.97f, 1.f}, inside{0.78f, 0.88f, 0.96f, 1.f};

  pb.Box({0.f, 0.04f, 0.f}, {W - 0.04f, 0.08f, D - 0.04f}, C::Charcoal, true);
  pb.Box({0.f, (0.08f + floorY) * 0.5f, 0.f}, {W, floorY - 0.08f, D}, shell, true);
  pb.Box({0.f, floorY - 0.01f, 0.f}, {W - 2.f * wall, 0.02f, D - 2.f * wall}, inside);
  // The long sides are glass above a low bumper, so the stock shows from the aisle; the ends are solid.
  const float bumper = floorY + 0.06f, rail = 0.028f;
  for (float s : {-1.f, 1.f}) {
    pb.Box({0.f, (floorY + bumper) * 0.5f, s * (D * 0.5f - wall * 0.5f)}, {W, bumper - floorY, wall}, shell, true);
    // The visible pane is only 12 mm thick and is added as not solid; this box blocks the full
    // thickness of the wall in its place.
    pb.Collider({0.f, (bumper + H) * 0.5f, s * (D * 0.5f - wall * 0.5f)}, {W, H - bumper, wall});
    pb.Box({0.f, (bumper + H - rail) * 0.5f, s * (D * 0.5f - wall * 0.5f)}, {W - 2.f * wall, H - rail - bumper, 0.012f},
           Colors::White, false, MaterialKind::Glass);
    pb.Box({s * (W * 0.5f - wall * 0.5f), (floorY + H) * 0.5f, 0.f}, {wall, H - floorY, D - 2.f * wall}, shell, true);
    pb.Box({s * (W * 0.5f - wall - 0.003f), (floorY + H) * 0.5f - 0.02f, 0.f}, {0.006f, H - floorY - 0.04f, D - 2.f * wall},
           inside);
    // The rail round the top, a little proud of the walls.
    pb.Box({0.f, H - rail * 0.5f + 0.004f, s * (D * 0.5f - wall * 0.5f)}, {W + 0.01f, rail, wall + 0.01f}, C::Rail);
  }
  pb.Box({0.f, 0.3f, D * 0.5f + 0.002f}, {W * 0.98f, 0.12f, 0.004f}, Color(0.16f, 0.42f, 0.74f, 1.f));
  // Lies 1 mm in front of the blue band, which ends at D * 0.5 + 0.004.
  SignQuad(pb.root(), lib, "Header", "FROZEN", {0.5f, 0.1f}, {0.f, 0.3f, D * 0.5f + 0.005f},
           HeaderStyle(Color(0.16f, 0.42f, 0.74f, 1.f)));
  for (int k = 1; k < n; ++k) {
    const float x = -W * 0.5f + wall + float(k) * spec.width + (float(k) - 0.5f) * divider;
    // The divider stops 0.06 below the rim, so it stays under both lids.
    pb.Box({x, (floorY + H) * 0.5f - 0.03f, 0.f}, {divider, H - floorY - 0.06f, D - 2.f * wall}, shell, true);
  }
  // Two sliding frosted lids, one over each half.
  const float lidY = H - 0.028f;
  pb.Box({-W * 0.25f + 0.01f, lidY, 0.f}, {W * 0.5f - 0.04f, 0.01f, D - 2.f * wall + 0.02f}, Colors::White, false,
         MaterialKind::Glass);
  // This lid is 12 mm lower than the other, more than its thickness of 10 mm, so the two could
  // slide past each other. Neither lid is solid.
  pb.Box({W * 0.25f - 0.01f, lidY - 0.012f, 0.f}, {W * 0.5f - 0.04f, 0.01f, D - 2.f * wall + 0.02f}, Colors::White,
         false, MaterialKind::Glass);
  for (float s : {-1.f, 1.f})
    pb.Box({s * 0.02f, lidY + 0.006f, 0.f}, {0.02f, 0.012f, D * 0.5f}, C::MetalDark);

  for (std::size_t i = 0; i < heights.size(); ++i) {
    const float cx = -W * 0.5f + wall + spec.width * 0.5f + float(i) * (spec.width + divider);
    // Passing half the depth as the front keeps the aiming box from reaching out through the
    // glass. The pricing view is as far up as it is forward, 0.8 each, so it looks down into the
    // chest at 45 degrees.
    a.slots.push_back(AddSlot(pb, int(i), heights[i], {cx, floorY, 0.f}, {spec.width, spec.height, spec.depth},
                              spec.depth * 0.5f, {cx, H - 0.07f, D * 0.5f + 0.004f}, {0.f, 0.8f, 0.8f}));
  }
  // The aiming boxes reach up to the lids.
  for (SlotAnchors& s : a.slots) s.target.max.y = (H - floorY) - spec.height * 0.5f;
  a.purchasePosition = &AddChild(pb.root(), "PurchasePosition", {0.f, 0.f, D * 0.5f + 0.55f})->transform;
}

// ---- Decor -------------------------------------------------------------------------------------

void BuildPlant(PieceBuilder& pb) {
  pb.Add(P::Frustum(0.16f, 0.21f, 0.36f, 14), TRS({0.f, 0.18f, 0.f}), C::Terracotta);
  pb.Add(P::Cylinder(0.215f, 0.04f, 14), TRS({0.f, 0.36f, 0.f}), Paint::Shade(C::Terracotta, 0.85f));
  pb.Add(P::Cylinder(0.19f, 0.02f, 14), TRS({0.f, 0.37f, 0.f}), Color(0.3f, 0.2f, 0.13f, 1.f));
  // Fronds: long leaves leaning out all round.
  for (int i = 0; i < 9; ++i) {
    // Nine steps of 40 degrees close the circle. Lean and length repeat with periods of three and
    // four, so neighbours differ: leaf 5 has yaw 200, lean 52 and length 0.58.
    const float yaw = float(i) * 40.f, lean = 28.f + float(i % 3) * 12.f, len = 0.5f + 0.08f * float(i % 4);
    const Quat q = Euler(0.f, yaw) * Euler(lean, 0.f);
    // Half the leaf's length along its own axis. Adding it to the root point places the leaf's
    // centre, so the lower end stays at the pot wherever the leaf leans.
    const Vec3 tip = q * Vec3(0.f, len * 0.5f, 0.f);
    // A sphere of radius 0.5 is one unit across, so the scale gives the leaf's full width, length
    // and thickness directly.
    pb.Add(P::Sphere(0.5f, 8, 6), TRS(Vec3(0.f, 0.38f, 0.f) + tip, q, {0.11f, len, 0.03f}),
           i % 2 ? C::Leaf : C::LeafDark);
  }
  // As wide as the pot's rim, so leaves that lean out further don't block the way. They still
  // count for the bounds.
  pb.Collider({0.f, 0.3f, 0.f}, {0.42f, 0.6f, 0.42f});
}

void BuildCactus(PieceBuilder& pb) {
  const Color green{0.35f, 0.6f, 0.32f, 1.f};
  pb.Add(P::Frustum(0.15f, 0.18f, 0.3f, 12), TRS({0.f, 0.15f, 0.f}), Color(0.9f, 0.86f, 0.78f, 1.f));
  pb.Add(P::Cylinder(0.16f, 0.02f, 12), TRS({0.f, 0.3f, 0.f}), Color(0.76f, 0.62f, 0.42f, 1.f));
  pb.Add(P::Capsule(0.09f, 0.95f, 10, 6), TRS({0.f, 0.76f, 0.f}), green);
  pb.Add(P::Capsule(0.055f, 0.32f, 8, 6), TRS({0.16f, 0.86f, 0.f}), green);
  // Capsules turned by 90 degrees about z lie flat and join the upright arms to the stem.
  pb.Add(P::Capsule(0.05f, 0.16f, 8, 4), TRS({0.115f, 0.72f, 0.f}, Euler(0.f, 0.f, 90.f)), green);
  pb.Add(P::Capsule(0.05f, 0.26f, 8, 6), TRS({-0.15f, 0.72f, 0.f}), green);
  pb.Add(P::Capsule(0.045f, 0.14f, 8, 4), TRS({-0.1f, 0.62f, 0.f}, Euler(0.f, 0.f, 90.f)), green);
  pb.Add(P::Sphere(0.03f, 8, 6), TRS({0.f, 1.24f, 0.f}), Color(0.95f, 0.45f, 0.55f, 1.f));
  pb.Collider({0.f, 0.6f, 0.f}, {0.36f, 1.2f, 0.36f});
}

void BuildBench(PieceBuilder& pb) {
  const float W = 1.4f, D = 0.45f;
  for (float sx : {-1.f, 1.f}) {
    pb.Box({sx * (W * 0.5f - 0.08f), 0.22f, 0.f}, {0.05f, 0.44f, D - 0.05f}, C::Charcoal);
    pb.Box({sx * (W * 0.5f - 0.08f), 0.62f, -D * 0.5f + 0.03f}, {0.05f, 0.4f, 0.04f}, C::Charcoal);
  }
  // Slats are 0.09 deep at a pitch of 0.11, which leaves gaps of 2 cm.
  for (int i = 0; i < 4; ++i)
    pb.Box({0.f, 0.45f, -D * 0.5f + 0.06f + float(i) * 0.11f}, {W, 0.035f, 0.09f}, i % 2 ? C::Wood : C::WoodLight);
  for (int i = 0; i < 2; ++i)
    pb.Box({0.f, 0.62f + float(i) * 0.14f, -D * 0.5f + 0.05f}, {W, 0.1f, 0.03f}, C::Wood);
  // Two boxes, the seat down to the floor and the backrest, replace the legs and slats, which are
  // not solid themselves.
  pb.Collider({0.f, 0.23f, 0.f}, {W, 0.46f, D});
  pb.Collider({0.f, 0.65f, -D * 0.5f + 0.04f}, {W, 0.4f, 0.08f});
}

void BuildSignStand(PieceBuilder& pb) {
  // An A-frame board leaning both ways, with the offer printed on the front.
  const float W = 0.55f, H = 0.95f, lean = 14.f;
  for (float s : {-1.f, 1.f}) {
    // The boards lean against each other: half a height of 0.475 at 14 degrees shifts the upper
    // edge by about 0.115, which nearly cancels the 0.12 offset, so the tops meet under the wooden
    // cap.
    const Quat q = Euler(-s * lean, 0.f);
    pb.Add(P::Box({W, H, 0.025f}), TRS(Vec3(0.f, H * 0.48f, s * 0.12f), q), C::Charcoal);
  }
  pb.Box({0.f, H * 0.95f, 0.f}, {W + 0.02f, 0.04f, 0.06f}, C::Wood);
  SignStyle style;
  style.background = Color(0.16f, 0.19f, 0.2f, 1.f);
  style.ink = Colors::White;
  style.border = StoreColors::Accent;
  style.margin = 0.1f;
  style.pixelHeight = 256;
  // Uses the front board's lean, so the print lies parallel to the board, about 3 mm in front of
  // its face.
  SignQuad(pb.root(), pb.library(), "Board", "SPECIAL\nOFFERS\n\xE2\x86\x92", {W * 0.86f, H * 0.8f},
           Vec3(0.f, H * 0.47f, 0.138f), style, Euler(-lean, 0.f));
  pb.Collider({0.f, H * 0.5f, 0.f}, {W, H, 0.5f});
}

void BuildRug(PieceBuilder& pb) {
  const float W = 1.6f, D = 1.f;
  pb.Box({0.f, 0.006f, 0.f}, {W, 0.012f, D}, C::BrandDark);
  SignStyle style;
  style.background = C::Brand;
  style.ink = C::Cream;
  style.border = C::Cream;
  style.pixelHeight = 160;
  style.margin = 0.2f;
  // The pitch of -90 turns the quad's front upwards, and the height is half a millimetre above the
  // rug's top.
  SignQuad(pb.root(), pb.library(), "Mat", "WELCOME", {W - 0.08f, D - 0.08f}, {0.f, 0.0125f, 0.f}, style,
           Euler(-90.f, 0.f));
  pb.Collider({0.f, 0.006f, 0.f}, {W, 0.012f, D});
}

void BuildBasketStand(PieceBuilder& pb) {
  pb.Box({0.f, 0.015f, 0.f}, {0.5f, 0.03f, 0.4f}, C::Charcoal);
  for (float s : {-1.f, 1.f}) pb.Box({s * 0.22f, 0.35f, -0.17f}, {0.03f, 0.7f, 0.03f}, C::MetalDark);
  pb.Box({0.f, 0.69f, -0.17f}, {0.47f, 0.03f, 0.03f}, C::MetalDark);
  // A stack of baskets, each a tray with a handle.
  for (int i = 0; i < 6; ++i) {
    // Baskets are stacked 0.07 apart while their sides are 0.11 high, so each one sits partly
    // inside the one below, as real baskets do.
    const float y = 0.04f + float(i) * 0.07f;
    const Color red = i % 2 ? C::Red : Paint::Shade(C::Red, 0.9f);
    pb.Box({0.f, y + 0.005f, 0.f}, {0.4f, 0.01f, 0.3f}, red);
    for (float s : {-1.f, 1.f}) {
      pb.Box({0.f, y + 0.06f, s * 0.145f}, {0.4f, 0.11f, 0.012f}, red);
      pb.Box({s * 0.195f, y + 0.06f, 0.f}, {0.012f, 0.11f, 0.3f}, red);
    }
  }
  pb.Box({0.f, 0.58f, 0.f}, {0.03f, 0.02f, 0.28f}, C::Charcoal);
  pb.Collider({0.f, 0.35f, 0.f}, {0.5f, 0.7f, 0.4f});
}

void BuildFloorLamp(PieceBuilder& pb) {
  pb.Add(P::Cylinder(0.16f, 0.03f, 16), TRS({0.f, 0.015f, 0.f}), C::Charcoal);
  pb.Add(P::Cylinder(0.015f, 1.4f, 8), TRS({0.f, 0.72f, 0.f}), C::MetalDark);
  pb.Add(P::Frustum(0.22f, 0.14f, 0.28f, 16, false), TRS({0.f, 1.48f, 0.f}), C::Cream);
  // A slightly smaller glowing shade inside the cream one, so the lamp looks lit from within and
  // plain from outside.
  pb.Add(P::Frustum(0.21f, 0.13f, 0.27f, 16, false), TRS({0.f, 1.48f, 0.f}), C::AccentLight, MaterialKind::Glow);
  pb.Collider({0.f, 0.8f, 0.f}, {0.44f, 1.6f, 0.44f});
  GameObject* bulb = AddChild(pb.root(), "Lamp", {0.f, 1.42f, 0.f});
  // The light belongs to this one lamp and is not cached. It casts no shadows, as the shade around
  // it would block its own light.
  auto* light = bulb->AddComponent<Light>(LightType::Point);
  light->color = C::AccentLight;
  light->intensity = 0.8f;
  light->range = 3.5f;
  light->castShadows = false;
}

void BuildCrate(PieceBuilder& pb) {
  pb.Box({0.f, 0.25f, 0.f}, {0.6f, 0.5f, 0.6f}, C::Wood, true);
  for (float y : {0.1f, 0.25f, 0.4f})
    pb.Box({0.f, y, 0.f}, {0.62f, 0.04f, 0.62f}, C::WoodDark);
}

}  // namespace

// The span points at a constant array that lives as long as the program, so callers may keep it.
std::span<const std::string_view> FurnitureModelNames() { return kModels; }

bool HasFurnitureModel(std::string_view model) {
  return std::find(kModels.begin(), kModels.end(), model) != kModels.end();
}

// Every other name, decor and unknown names included, is reported as Shelf, so the type says
// something only for pieces whose `display` flag is set.
FurnitureType FurnitureTypeOfModel(std::string_view model) {
  if (model == "fridge" || model == "fridge_double") return FurnitureType::Fridge;
  if (model == "freezer" || model == "freezer_upright") return FurnitureType::Freezer;
  return FurnitureType::Shelf;
}

// A tag has two faces under one root: the card with price and count, and the grey EMPTY card. They
// occupy the same place, so exactly one should be active at a time. The card meshes are shared by
// all tags, whereas the texts belong to each tag.
PriceTagParts BuildPriceTag(GameObject& parent, ModelLibrary& library) {
  PriceTagParts p;
  p.root = AddChild(parent, "PriceTag");
  const float w = 0.1f, h = 0.048f, t = 0.004f;
  MeshPtr card = library.CachedMesh("pricetag:card", [&] {
    ShapeBuilder b;
    b.Add(P::Box({w, h, t}), {0.f, 0.f, 0.f}, Colors::White);
    // The yellow strip covers the top 22 percent of the card and is a tenth thicker, so it shows
    // in front of the white.
    b.Add(P::Box({w, h * 0.22f, t * 1.1f}), {0.f, h * 0.39f, 0.f}, Color(1.f, 0.84f, 0.2f, 1.f));
    return b.Build();
  });
  MeshPtr empty = library.CachedMesh("pricetag:empty", [&] {
    ShapeBuilder b;
    b.Add(P::Box({w, h, t}), {0.f, 0.f, 0.f}, Color(0.84f, 0.85f, 0.86f, 1.f));
    return b.Build();
  });
  p.productInfo = AddChild(*p.root, "ProductInfo");
  auto* r = p.productInfo->AddComponent<MeshRenderer>(card, library.Material(MaterialKind::Solid));
  r->castShadows = false;
  GameObject* price = AddChild(*p.productInfo, "Price", {0.f, -0.005f, t * 0.5f + 0.0008f});
  p.priceText = price->AddComponent<TextMesh>("$--.--", Colors::Red, 0.027f);
  p.priceText->bold = true;
  // The count lies on the thicker strip, so it starts from 0.55 of the thickness where the price
  // uses 0.5; both float 0.8 mm in front of their surface.
  GameObject* count = AddChild(*p.productInfo, "Count", {w * 0.45f, h * 0.39f, t * 0.55f + 0.0008f});
  p.countText = count->AddComponent<TextMesh>("0", Color(0.25f, 0.2f, 0.05f, 1.f), 0.0085f);
  p.countText->alignment = TextAlignment::Right;

  p.noProduct = AddChild(*p.root, "NoProduct");
  auto* e = p.noProduct->AddComponent<MeshRenderer>(empty, library.Material(MaterialKind::Solid));
  e->castShadows = false;
  GameObject* label = AddChild(*p.noProduct, "Label", {0.f, 0.f, t * 0.5f + 0.0008f});
  label->AddComponent<TextMesh>("EMPTY", Color(0.45f, 0.47f, 0.5f, 1.f), 0.013f)->bold = true;
  // A new tag shows EMPTY until a caller swaps the two faces.
  p.productInfo->SetActive(false);
  return p;
}

// Works for any name: unknown ones become a crate, though `model` keeps the name that was asked
// for. The root must be passed in by the caller, and the pieces are added to it as children.
FurnitureAnchors BuildFurnitureModel(GameObject& root, std::string_view model, ModelLibrary& library) {
  FurnitureAnchors a;
  a.model = std::string(model);
  a.furnitureType = FurnitureTypeOfModel(model);
  // Unknown names all use the crate's key, so they share one cached crate and don't add an entry
  // for each misspelt name.
  PieceBuilder pb(root, library, a, "furniture:" + std::string(HasFurnitureModel(model) ? model : "crate"));
  if (model == "shelf_small") BuildShelf(pb, a, model, "PANTRY");
  else if (model == "shelf_large") BuildShelf(pb, a, model, "GROCERY");
  else if (model == "fridge") BuildCabinet(pb, a, model, FurnitureType::Fridge, "CHILLED");
  else if (model == "fridge_double") BuildCabinet(pb, a, model, FurnitureType::Fridge, "DAIRY & DRINKS");
  else if (model == "freezer_upright") BuildCabinet(pb, a, model, FurnitureType::Freezer, "FROZEN");
  else if (model == "freezer") BuildChestFreezer(pb, a, model);
  else if (model == "plant") BuildPlant(pb);
  else if (model == "cactus") BuildCactus(pb);
  else if (model == "bench") BuildBench(pb);
  else if (model == "sign_stand") BuildSignStand(pb);
  else if (model == "rug") BuildRug(pb);
  else if (model == "basket_stand") BuildBasketStand(pb);
  else if (model == "floor_lamp") BuildFloorLamp(pb);
  else BuildCrate(pb);
  // Must come after the builder function, because the merged body does not exist until here.
  pb.Finish();
  // Follows from the slots and not from the name, so a shelf whose slot list came out empty is not
  // treated as a display.
  a.display = !a.slots.empty();
  return a;
}

}  // namespace tb
