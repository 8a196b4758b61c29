/*
 * Builds small store props from primitive shapes and paints the newspaper's front pages. Fixed
 * parts are merged into coloured meshes that the ModelLibrary keeps under a string key, so a
 * second prop of a kind reuses them; parts that callers handle by themselves become child objects.
 * Printed faces are thin quads laid about a millimetre or two in front of a solid part, with a
 * sign or page material. Apart from the arrow, each builder returns anchors holding the colliders,
 * the bounds and any parts a caller needs. Those boxes are typed in by hand in the root's space,
 * so a change to a mesh must be repeated there.
 */
#include "content/models/PropModels.h"

#include <algorithm>
#include <cmath>

#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/Palette.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/Signs.h"
#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

namespace {

namespace P = Primitives;
namespace C = StoreColors;

// Turns a centre and a full size into the min and max corners that Bounds holds. The desk's {0,
// 0.375, 0} with height 0.75 becomes y from 0 to 0.75, standing on the floor. Unlike P::Box this
// makes no geometry.
Bounds Box(const Vec3& centre, const Vec3& size) { return {centre - size * 0.5f, centre + size * 0.5f}; }

// Hangs a flat printed rectangle on `parent`. Unrotated it faces +Z, so callers place it slightly
// in front of the surface it belongs to; level with that surface, the two would flicker through
// each other.
MeshRenderer* Quad(GameObject& parent, ModelLibrary& lib, const std::string& name, const Vec2& size, MaterialPtr mat,
                   const Vec3& at, const Quat& rot = Quat(1.f, 0.f, 0.f, 0.f)) {
  // The key is made from the size alone, so quads of equal size share one mesh whatever their
  // material. std::to_string keeps six decimals: the store sign's two faces both ask for
  // "quad:0.620000x0.400000".
  MeshPtr q = lib.CachedMesh("quad:" + std::to_string(size.x) + "x" + std::to_string(size.y),
                             [&] { return std::make_shared<Mesh>(P::Quad(size.x, size.y)); });
  auto* r = AddMeshChild(parent, name, q, std::move(mat), at, rot);
  r->castShadows = false;
  return r;
}

}  // namespace

// A front page on a 4:5 sheet, `scale` times 256 x 320 pixels: the masthead with its rules and
// dateline, the day's headline in large type, a photo block (sky, sun or a shop front) with its
// caption, and columns of print. The headline is sized to read on a phone at the stand's distance.
TexturePtr PaintFrontPage(int index, const Font* font, int scale) {
  // Keeps zero or negative scales from giving an empty image and caps the memory used: 2 paints
  // 512 x 640 pixels, 8 paints 2048 x 2560. Below, positions are written for the 256 x 320 sheet
  // and multiplied by `k`.
  scale = std::clamp(scale, 1, 8);
  const float k = float(scale);
  const int w = 256 * scale, h = 320 * scale;
  // Wraps any index, negative ones too, into the page range. C++'s % keeps the sign of the left
  // side, hence the second step: with three pages, -1 % 3 is -1, plus 3 is 2, so -1 gives the last
  // page and 3 gives the first.
  const int i = ((index % kFrontPageCount) + kFrontPageCount) % kFrontPageCount;
  Image img(w, h, Color(0.96f, 0.95f, 0.91f, 1.f));
  Paint::Grain(img, {0.f, 0.f, float(w), float(h)}, 0.03f, std::uint32_t(77 + i));
  const Color ink{0.12f, 0.12f, 0.13f, 1.f}, grey{0.6f, 0.6f, 0.58f, 1.f}, red{0.72f, 0.12f, 0.12f, 1.f};
  static const char* const kHeadlines[kFrontPageCount] = {"NEW STORE\nOPENS IN TOWN", "PRICES FALL\nON MAIN STREET",
                                                          "SUNNY WEEK\nAHEAD"};
  static const char* const kCaptions[kFrontPageCount] = {"Doors open at six", "Shoppers fill their baskets",
                                                         "Blue skies all week"};
  static const char* const kDatelines[kFrontPageCount] = {"MORNING EDITION", "LATE EDITION", "WEEKEND EDITION"};
  static const Color kPictures[kFrontPageCount] = {
      {0.5f, 0.72f, 0.82f, 1.f}, {0.9f, 0.72f, 0.45f, 1.f}, {0.98f, 0.84f, 0.38f, 1.f}};
  const Color pic = kPictures[i];
  // Masthead and rules.
  Paint::FillRect(img, {10.f * k, 46.f * k, float(w) - 20.f * k, 3.f * k}, ink);
  // The masthead's rules cover 46 to 49 and 62 to 63, which leaves the strip between them for the
  // dateline, printed from 50 to 60.
  Paint::FillRect(img, {10.f * k, 62.f * k, float(w) - 20.f * k, 1.f * k}, ink);
  // Without a font the page is still painted, with its rules, picture and grey print, but carries
  // no words.
  if (font) {
    Paint::Text(img, *font, "THE DAILY TILL", {12.f * k, 6.f * k, float(w) - 24.f * k, 38.f * k}, ink);
    Paint::TextStyle left;
    left.alignLeft = true;
    Paint::Text(img, *font, kDatelines[i], {12.f * k, 50.f * k, 120.f * k, 10.f * k}, red, left);
    Paint::Text(img, *font, "TILLBROOK  25c", {150.f * k, 50.f * k, 94.f * k, 10.f * k}, ink);
    Paint::Text(img, *font, kHeadlines[i], {12.f * k, 68.f * k, float(w) - 24.f * k, 60.f * k}, ink);
  }
  // The photo block: a scene per page, framed, with its caption below.
  const Paint::Rect photo{12.f * k, 134.f * k, 140.f * k, 92.f * k};
  // The frame is a filled dark rectangle one unit larger on each side. The photo must be painted
  // after it, so that just a thin border stays visible.
  Paint::FillRect(img, {photo.x - 1.f * k, photo.y - 1.f * k, photo.w + 2.f * k, photo.h + 2.f * k}, ink);
  Paint::FillGradient(img, photo, Paint::Shade(pic, 1.25f), pic);
  if (i == 0) {  // a shop front with an awning
    Paint::FillRect(img, {photo.x + 20.f * k, photo.y + 36.f * k, 100.f * k, 56.f * k}, Color(0.85f, 0.82f, 0.74f, 1.f));
    // Five stripes of 20 units span the 100-unit shop front exactly, starting and ending in green.
    // They are painted after the wall because they overlap its top by 4 units.
    for (int s = 0; s < 5; ++s)
      Paint::FillRect(img, {photo.x + (20.f + 20.f * float(s)) * k, photo.y + 28.f * k, 20.f * k, 12.f * k},
                      s % 2 ? Colors::White : Color(0.2f, 0.55f, 0.35f, 1.f));
    Paint::FillRect(img, {photo.x + 60.f * k, photo.y + 56.f * k, 20.f * k, 36.f * k}, Color(0.3f, 0.25f, 0.2f, 1.f));
    Paint::FillRect(img, {photo.x + 28.f * k, photo.y + 50.f * k, 24.f * k, 18.f * k}, Color(0.55f, 0.75f, 0.85f, 1.f));
    Paint::FillRect(img, {photo.x + 88.f * k, photo.y + 50.f * k, 24.f * k, 18.f * k}, Color(0.55f, 0.75f, 0.85f, 1.f));
  } else if (i == 1) {  // a price tag with a falling arrow
    Paint::FillRoundedRect(img, {photo.x + 18.f * k, photo.y + 20.f * k, 70.f * k, 50.f * k}, 6.f * k, Colors::White);
    if (font) Paint::Text(img, *font, "$1", {photo.x + 22.f * k, photo.y + 26.f * k, 62.f * k, 38.f * k}, red);
    Paint::FillRect(img, {photo.x + 104.f * k, photo.y + 14.f * k, 12.f * k, 48.f * k}, red);
    // The arrowhead is built from twelve rows, each starting one unit further in and two units
    // narrower than the last. The first runs from 98 to 122 and the last from 109 to 111, so the
    // centre stays at 110, in line with the shaft above.
    for (int r = 0; r < 12; ++r)
      Paint::FillRect(img, {photo.x + (98.f + float(r)) * k, photo.y + (62.f + float(r)) * k, (24.f - 2.f * float(r)) * k, 1.f * k}, red);
  } else {  // sun over hills
    Paint::FillCircle(img, {photo.x + 100.f * k, photo.y + 30.f * k}, 18.f * k, Color(1.f, 0.93f, 0.55f, 1.f));
    // Two hills, cut off at the photo's edges.
    auto hill = [&](float cx, float cy, float r, const Color& c) {
      // Fills a circle one pixel row at a time, clamping rows and columns to the photo since
      // FillRect alone would paint over the frame and the text. The step is one pixel, not one
      // `k`, so larger scales give a smoother curve. The first hill, centred at 110 with radius
      // 50, begins at 60 and is cut at the photo's lower edge, 92.
      for (float y = std::max(photo.y, cy - r); y < std::min(photo.y + photo.h, cy + r); y += 1.f) {
        // Half the circle's width at this row, by Pythagoras. The max keeps rounding at the
        // circle's edge from passing a negative number to sqrt.
        const float half = std::sqrt(std::max(0.f, r * r - (y - cy) * (y - cy)));
        const float x0 = std::max(photo.x, cx - half), x1 = std::min(photo.x + photo.w, cx + half);
        if (x1 > x0) Paint::FillRect(img, {x0, y, x1 - x0, 1.f}, c);
      }
    };
    // The darker hill comes second, so it lies in front where the two overlap.
    hill(photo.x + 30.f * k, photo.y + 110.f * k, 50.f * k, Color(0.35f, 0.62f, 0.32f, 1.f));
    hill(photo.x + 115.f * k, photo.y + 120.f * k, 52.f * k, Color(0.28f, 0.52f, 0.27f, 1.f));
  }
  if (font) {
    Paint::TextStyle left;
    left.alignLeft = true;
    Paint::Text(img, *font, kCaptions[i], {photo.x, photo.y + photo.h + 3.f * k, photo.w, 9.f * k}, ink, left);
  }
  // Print beside the photo and in three columns below.
  for (int line = 0; line < 13; ++line) {
    // Thirteen lines, 7 units apart, run from 136 to 223 and so stay level with the photo, which
    // spans 134 to 226. Every fifth line is cut short like the end of a paragraph.
    const float y = (136.f + float(line) * 7.f) * k;
    Paint::FillRect(img, {160.f * k, y, (line % 5 == 4 ? 50.f : 84.f) * k, 3.f * k}, grey);
  }
  Paint::FillRect(img, {12.f * k, 242.f * k, float(w) - 24.f * k, 1.f * k}, ink);
  for (int col = 0; col < 3; ++col)
    for (int line = 0; line < 10; ++line) {
      // Columns start at 12, 92 and 172 and are 72 wide, leaving gaps of 8 and ending at 244, the
      // same right margin as the headline. The tenth line ends at 314, inside the 320-unit sheet.
      const float y = (248.f + float(line) * 7.f) * k;
      Paint::FillRect(img, {(12.f + float(col) * 80.f) * k, y, (line % 4 == 3 ? 40.f : 72.f) * k, 3.f * k}, grey);
    }
  return Texture::FromImage(std::move(img));
}

// Builds the desk with its origin on the floor under the middle of the top, the user's side
// towards +Z. Desk, clutter and chair are one mesh; the monitor is a child object, returned
// together with a point on its screen and a viewpoint in front of it.
ComputerAnchors BuildComputerDesk(GameObject& root, ModelLibrary& lib) {
  ComputerAnchors a;
  const float W = 1.3f, D = 0.65f, H = 0.75f;
  // The lambda fills the cache under a fixed key, so the shape may depend on constants alone. A
  // size that varied from desk to desk would have to be part of the key, or later desks would get
  // the first one's mesh.
  MeshPtr desk = lib.CachedMesh("computer:desk", [&] {
    ShapeBuilder b;
    b.Add(P::Box({W, 0.035f, D}), {0.f, H - 0.0175f, 0.f}, C::WoodLight);
    for (float sx : {-1.f, 1.f})
      b.Add(P::Box({0.04f, H - 0.035f, D - 0.06f}), {sx * (W * 0.5f - 0.04f), (H - 0.035f) * 0.5f, 0.f}, C::Charcoal);
    b.Add(P::Box({W - 0.12f, 0.25f, 0.02f}), {0.f, H - 0.16f, -D * 0.5f + 0.04f}, C::Charcoal);
    // A drawer unit on the right.
    b.Add(P::Box({0.38f, 0.55f, D - 0.08f}), {W * 0.5f - 0.26f, 0.3f, 0.f}, C::Cream);
    // Drawer fronts are 0.15 high at a pitch of 0.18, leaving 3 cm gaps. They start at the unit's
    // front face, z = 0.285, and stand 1 cm proud of it, with the handles further out again.
    for (int k = 0; k < 3; ++k) {
      b.Add(P::Box({0.34f, 0.15f, 0.01f}), {W * 0.5f - 0.26f, 0.1f + 0.18f * float(k), D * 0.5f - 0.035f},
            Paint::Shade(C::Cream, 0.95f));
      b.Add(P::Box({0.1f, 0.015f, 0.015f}), {W * 0.5f - 0.26f, 0.15f + 0.18f * float(k), D * 0.5f - 0.025f}, C::MetalDark);
    }
    // The tower under the desk on the left.
    b.Add(P::Box({0.2f, 0.45f, 0.45f}), {-W * 0.5f + 0.22f, 0.23f, -0.02f}, C::Charcoal);
    b.Add(P::Box({0.02f, 0.02f, 0.01f}), {-W * 0.5f + 0.22f, 0.4f, 0.21f}, Color(0.3f, 0.9f, 0.5f, 1.f));
    // Keyboard and mouse.
    b.Add(P::RoundedBox({0.44f, 0.02f, 0.15f}, 0.006f, 2), {0.f, H + 0.01f, 0.14f}, C::Charcoal);
    // The keyboard's top is at H + 0.02 and each row of keys spans H + 0.019 to H + 0.023. Sinking
    // them a millimetre avoids two faces in the same plane.
    for (int row = 0; row < 4; ++row)
      b.Add(P::Box({0.4f, 0.004f, 0.022f}), {0.f, H + 0.021f, 0.09f + 0.032f * float(row)}, Color(0.35f, 0.37f, 0.4f, 1.f));
    b.Add(P::RoundedBox({0.06f, 0.03f, 0.1f}, 0.012f, 2), {0.32f, H + 0.015f, 0.15f}, C::Charcoal);
    b.Add(P::Box({0.2f, 0.003f, 0.2f}), {0.32f, H + 0.0015f, 0.15f}, C::Brand);
    // A mug and a plant pot for company.
    b.Add(P::Cylinder(0.04f, 0.1f, 12), {-0.45f, H + 0.05f, 0.12f}, C::Accent);
    b.Add(P::Frustum(0.05f, 0.065f, 0.1f, 12), {0.52f, H + 0.05f, -0.2f}, C::Terracotta);
    b.Add(P::Sphere(0.08f, 10, 8), TRS({0.52f, H + 0.15f, -0.2f}, {}, {1.f, 0.8f, 1.f}), C::Leaf);
    // The chair in front.
    const Vec3 chair(0.f, 0.f, D * 0.5f + 0.42f);
    b.Add(P::Cylinder(0.26f, 0.03f, 12), chair + Vec3(0.f, 0.05f, 0.f), C::Charcoal);
    b.Add(P::Cylinder(0.03f, 0.4f, 8), chair + Vec3(0.f, 0.25f, 0.f), C::MetalDark);
    b.Add(P::RoundedBox({0.46f, 0.08f, 0.44f}, 0.03f, 2), chair + Vec3(0.f, 0.48f, 0.f), C::BrandDark);
    // The backrest is on the side away from the desk, so the chair faces the monitor.
    b.Add(P::RoundedBox({0.44f, 0.46f, 0.07f}, 0.03f, 2), chair + Vec3(0.f, 0.78f, 0.21f), C::BrandDark);
    return b.Build();
  });
  AddMeshChild(root, "Desk", desk, lib.Material(MaterialKind::Solid));

  // The monitor: its own object, so it can be outlined and tapped.
  GameObject* monitor = AddChild(root, "Monitor", {0.f, H, -0.12f});
  MeshPtr frame = lib.CachedMesh("computer:monitor", [&] {
    ShapeBuilder b;
    b.Add(P::Box({0.26f, 0.015f, 0.18f}), {0.f, 0.0075f, 0.f}, C::Charcoal);
    b.Add(P::Box({0.05f, 0.2f, 0.03f}), {0.f, 0.11f, -0.03f}, C::Charcoal);
    b.Add(P::RoundedBox({0.62f, 0.38f, 0.035f}, 0.01f, 2), {0.f, 0.36f, 0.f}, C::Charcoal);
    return b.Build();
  });
  AddMeshChild(*monitor, "Frame", frame, lib.Material(MaterialKind::Glossy));
  SignStyle screenStyle;
  screenStyle.background = Color(0.1f, 0.36f, 0.4f, 1.f);
  screenStyle.ink = Colors::White;
  screenStyle.glow = true;
  screenStyle.border = Color(0.3f, 0.75f, 0.7f, 1.f);
  screenStyle.pixelHeight = 180;
  screenStyle.margin = 0.22f;
  // The frame's front is at z = 0.0175, so the screen sits 1 mm before it. The sign gets the
  // quad's own width over height, about 1.71, to keep its letters from being stretched.
  Quad(*monitor, lib, "Screen", {0.58f, 0.34f}, SignMaterial(lib, "TILLBROOK\nSUPPLY", 0.58f / 0.34f, screenStyle),
       {0.f, 0.36f, 0.0185f});
  a.monitor = monitor;
  a.screen = &AddChild(*monitor, "ScreenCentre", {0.f, 0.36f, 0.02f})->transform;
  GameObject* view = AddChild(root, "ComputerView", {0.f, H + 0.42f, 0.52f});
  // Looks from the viewpoint, 0.42 above the desk top, at the screen's centre: 0.06 down over 0.62
  // forward, about 5.5 degrees. The target is written in the root's space, which works because the
  // view is a direct child of the root. Move the monitor and this target must move too.
  view->transform.localRotation =
      glm::quatLookAt(glm::normalize(Vec3(0.f, H + 0.36f, -0.1f) - view->transform.localPosition), Axis::Up);
  a.view = &view->transform;

  // Desk, monitor and chair, in that order. The desk's box is solid from the floor up, legroom
  // included.
  a.colliders = {Box({0.f, H * 0.5f, 0.f}, {W, H, D}), Box({0.f, H + 0.2f, -0.12f}, {0.62f, 0.42f, 0.18f}),
                 Box({0.f, 0.45f, D * 0.5f + 0.42f}, {0.5f, 0.9f, 0.5f})};
  // The depth reaches past the desk to take in the chair: the front limit is 1.025, and the
  // chair's round base ends at 1.005.
  a.bounds = {{-W * 0.5f, 0.f, -D * 0.5f}, {W * 0.5f, H + 0.56f, D * 0.5f + 0.7f}};
  return a;
}

// Builds the radio as a single mesh with its underside at y = 0, so the root can be placed
// directly on a counter or shelf. Nothing on it moves, so the anchors carry just the colliders and
// bounds.
PropAnchors BuildRadio(GameObject& root, ModelLibrary& lib) {
  PropAnchors a;
  MeshPtr mesh = lib.CachedMesh("radio", [&] {
    ShapeBuilder b;
    const Color body{0.85f, 0.32f, 0.26f, 1.f};
    b.Add(P::RoundedBox({0.3f, 0.17f, 0.11f}, 0.025f, 3), {0.f, 0.095f, 0.f}, body);
    b.Add(P::Box({0.26f, 0.02f, 0.1f}), {0.f, 0.01f, 0.f}, C::Charcoal);
    // Speaker grille and dial on the front.
    b.Add(P::Cylinder(0.055f, 0.01f, 18), TRS({-0.06f, 0.1f, 0.055f}, Euler(90.f, 0.f)), C::Cream);
    for (int k = -2; k <= 2; ++k)
      b.Add(P::Box({0.09f, 0.006f, 0.004f}), {-0.06f, 0.1f + 0.016f * float(k), 0.061f}, Paint::Shade(C::Cream, 0.7f));
    b.Add(P::Box({0.09f, 0.04f, 0.01f}), {0.075f, 0.125f, 0.055f}, Color(0.95f, 0.88f, 0.6f, 1.f));
    b.Add(P::Box({0.003f, 0.035f, 0.004f}), {0.085f, 0.125f, 0.061f}, Colors::Red);
    for (float x : {0.05f, 0.1f})
      b.Add(P::Cylinder(0.014f, 0.016f, 10), TRS({x, 0.06f, 0.058f}, Euler(90.f, 0.f)), C::Charcoal);
    // Handle and aerial.
    b.Add(P::Box({0.2f, 0.012f, 0.02f}), {0.f, 0.2f, 0.f}, C::Charcoal);
    for (float x : {-0.09f, 0.09f}) b.Add(P::Box({0.012f, 0.03f, 0.02f}), {x, 0.19f, 0.f}, C::Charcoal);
    // The aerial leans towards +X and its lower end is buried in the body. Its tip reaches about x
    // = 0.163, y = 0.436, which is why the bounds below are wider on the right and far taller than
    // the collider.
    b.Add(P::Cylinder(0.003f, 0.3f, 6), TRS({0.1f, 0.3f, -0.03f}, Euler(0.f, 0.f, -25.f)), C::MetalDark);
    return b.Build();
  });
  AddMeshChild(root, "Body", mesh, lib.Material(MaterialKind::Glossy));
  a.colliders = {Box({0.f, 0.1f, 0.f}, {0.3f, 0.2f, 0.12f})};
  a.bounds = {{-0.15f, 0.f, -0.06f}, {0.17f, 0.45f, 0.07f}};
  return a;
}

// Builds the rack, one material per front page and the sheet on display, which starts with page 0.
// The materials are returned in PaintFrontPage's index order beside the sheet's renderer. The
// sheet is 0.34 x 0.425, the page's 4:5 shape, and its -62 degree turn is flat (-90) plus the
// board's 28 degree slope; change one angle and the other must follow.
NewspaperAnchors BuildNewspaperStand(GameObject& root, ModelLibrary& lib) {
  NewspaperAnchors a;
  const float W = 0.5f, D = 0.38f;
  MeshPtr rack = lib.CachedMesh("newspaper:rack", [&] {
    ShapeBuilder b;
    for (float sx : {-1.f, 1.f}) b.Add(P::Box({0.03f, 0.9f, D}), {sx * (W * 0.5f - 0.015f), 0.45f, 0.f}, C::Brand);
    b.Add(P::Box({W, 0.03f, D}), {0.f, 0.05f, 0.f}, C::Brand);
    b.Add(P::Box({W, 0.03f, D}), {0.f, 0.45f, 0.f}, C::Brand);
    // The slanted display board on top.
    b.Add(P::Box({W, 0.02f, D + 0.04f}), TRS({0.f, 0.93f, 0.f}, Euler(28.f, 0.f)), C::BrandDark);
    // Stacks of papers on the shelves.
    for (float y : {0.065f, 0.465f})
      for (int k = 0; k < 6; ++k)
        b.Add(P::Box({W - 0.1f, 0.012f, D - 0.08f}), {0.f, y + 0.01f + 0.013f * float(k), 0.f},
              k % 2 ? Color(0.95f, 0.94f, 0.9f, 1.f) : Color(0.88f, 0.87f, 0.83f, 1.f));
    return b.Build();
  });
  AddMeshChild(root, "Rack", rack, lib.Material(MaterialKind::Solid));
  for (int i = 0; i < kFrontPageCount; ++i) {
    a.frontPages.push_back(lib.CachedMaterial("newspaper:page:" + std::to_string(i), [&] {
      // Cloned because the Solid material is shared: setting a texture on it directly would print
      // the page on other props as well.
      auto m = lib.Material(MaterialKind::Solid)->Clone();
      // The painting runs after this loop step has ended, so `i` is captured by value and the
      // library by pointer. The library must therefore outlive the pending paint. The font is
      // looked up when the page is painted, not when the stand is built.
      m->texture = ModelLibrary::PaintLater([i, models = &lib] { return PaintFrontPage(i, models->LabelFont(), 2); });
      return m;
    }));
  }
  // The paper on display lies on the slanted board, facing the reader.
  a.frontPage = Quad(root, lib, "FrontPage", {0.34f, 0.425f}, a.frontPages[0], {0.f, 0.945f, 0.005f}, Euler(-62.f, 0.f));
  SignStyle style;
  style.background = C::Accent;
  style.ink = Colors::White;
  style.pixelHeight = 64;
  Quad(root, lib, "Label", {W - 0.04f, 0.09f}, SignMaterial(lib, "POST AN AD", (W - 0.04f) / 0.09f, style),
       {0.f, 0.74f, D * 0.5f + 0.002f});
  a.colliders = {Box({0.f, 0.5f, 0.f}, {W, 1.f, D})};
  a.bounds = {{-W * 0.5f, 0.f, -D * 0.5f - 0.05f}, {W * 0.5f, 1.05f, D * 0.5f + 0.05f}};
  return a;
}

// Builds a floor stand with a two-sided board. The board is its own object, with CLOSED facing +Z
// and OPEN facing -Z, so half a turn of the returned transform about Y swaps the word seen from
// the front.
StoreSignAnchors BuildStoreSign(GameObject& root, ModelLibrary& lib) {
  StoreSignAnchors a;
  MeshPtr stand = lib.CachedMesh("storesign:stand", [&] {
    ShapeBuilder b;
    b.Add(P::Cylinder(0.22f, 0.04f, 18), {0.f, 0.02f, 0.f}, C::Charcoal);
    b.Add(P::Cylinder(0.02f, 1.25f, 8), {0.f, 0.66f, 0.f}, C::MetalDark);
    return b.Build();
  });
  AddMeshChild(root, "Stand", stand, lib.Material(MaterialKind::Glossy));
  GameObject* board = AddChild(root, "Board", {0.f, 1.2f, 0.f});
  const float w = 0.62f, h = 0.4f;
  MeshPtr frame = lib.CachedMesh("storesign:frame", [&] {
    ShapeBuilder b;
    b.Add(P::RoundedBox({w + 0.04f, h + 0.04f, 0.03f}, 0.015f, 2), {0.f, 0.f, 0.f}, C::Charcoal);
    return b.Build();
  });
  AddMeshChild(*board, "Frame", frame, lib.Material(MaterialKind::Solid));
  SignStyle closed;
  closed.background = Color(0.78f, 0.16f, 0.16f, 1.f);
  closed.ink = Colors::White;
  closed.border = Color(1.f, 0.85f, 0.85f, 1.f);
  closed.glow = true;
  closed.pixelHeight = 160;
  closed.margin = 0.2f;
  // Copies the finished style and changes just the two colours, so size, margin and glow match on
  // both sides. Settings added to `closed` must come before this line to reach `open`.
  SignStyle open = closed;
  open.background = Color(0.12f, 0.62f, 0.3f, 1.f);
  open.border = Color(0.85f, 1.f, 0.88f, 1.f);
  Quad(*board, lib, "Closed", {w, h}, SignMaterial(lib, "CLOSED", w / h, closed), {0.f, 0.f, 0.016f});
  // Turned by 180 degrees so that it faces backwards and its text reads the right way round from
  // behind, instead of being mirrored.
  Quad(*board, lib, "Open", {w, h}, SignMaterial(lib, "OPEN", w / h, open), {0.f, 0.f, -0.016f}, Euler(0.f, 180.f));
  a.board = &board->transform;
  // The board's box is fixed in the root's space and thin in z, matching the board at rest;
  // turning the board's transform does not change it. The second box stands for the pole.
  a.colliders = {Box({0.f, 1.2f, 0.f}, {w + 0.04f, h + 0.04f, 0.05f}), Box({0.f, 0.5f, 0.f}, {0.12f, 1.f, 0.12f})};
  a.bounds = {{-0.33f, 0.f, -0.22f}, {0.33f, 1.42f, 0.22f}};
  return a;
}

// Builds the bin with a separate lid, plus two empty points for callers: one 0.45 above the closed
// lid's height and one inside the body, at 45% of that height.
TrashBinAnchors BuildTrashBin(GameObject& root, ModelLibrary& lib) {
  TrashBinAnchors a;
  const float H = kBinCapClosedHeight;
  MeshPtr body = lib.CachedMesh("trashbin:body", [&] {
    ShapeBuilder b;
    const Color green{0.16f, 0.5f, 0.3f, 1.f};
    // The tapered body stops 4 cm below H and the darker rim band fills the rest, so the rim ends
    // exactly where the cap's origin sits.
    b.Add(P::Frustum(0.23f, 0.27f, H - 0.04f, 18), {0.f, (H - 0.04f) * 0.5f, 0.f}, green);
    b.Add(P::Frustum(0.275f, 0.285f, 0.04f, 18, false), {0.f, H - 0.02f, 0.f}, Paint::Shade(green, 0.7f));
    b.Add(P::Cylinder(0.235f, 0.03f, 18), {0.f, 0.015f, 0.f}, C::Charcoal);
    // The dark inside, seen when the lid lifts.
    b.Add(P::Cylinder(0.25f, 0.01f, 18), {0.f, H - 0.06f, 0.f}, Color(0.08f, 0.1f, 0.09f, 1.f));
    // The foot pedal.
    b.Add(P::Box({0.12f, 0.025f, 0.08f}), {0.f, 0.04f, 0.26f}, C::MetalDark);
    return b.Build();
  });
  AddMeshChild(root, "Body", body, lib.Material(MaterialKind::Solid));
  SignStyle sticker;
  sticker.background = Color(0.93f, 0.96f, 0.93f, 1.f);
  sticker.ink = Color(0.16f, 0.5f, 0.3f, 1.f);
  sticker.pixelHeight = 96;
  sticker.border = Color(0.16f, 0.5f, 0.3f, 1.f);
  Quad(root, lib, "Sticker", {0.26f, 0.14f}, SignMaterial(lib, "RECYCLE", 0.26f / 0.14f, sticker), {0.f, 0.45f, 0.262f},
       Euler(-2.9f, 0.f));
  // The cap's origin is at the rim and its mesh is built upwards from there, so its closed pose is
  // a local height of H and raising the transform lifts the lid. Its 0.295 radius overhangs the
  // rim's 0.285 by 1 cm.
  GameObject* cap = AddChild(root, "Cap", {0.f, H, 0.f});
  MeshPtr lid = lib.CachedMesh("trashbin:cap", [&] {
    ShapeBuilder b;
    b.Add(P::Frustum(0.295f, 0.27f, 0.04f, 18), {0.f, 0.02f, 0.f}, Color(0.2f, 0.58f, 0.36f, 1.f));
    b.Add(P::Box({0.16f, 0.03f, 0.04f}), {0.f, 0.055f, 0.f}, C::Charcoal);
    return b.Build();
  });
  AddMeshChild(*cap, "Lid", lid, lib.Material(MaterialKind::Glossy));
  a.cap = &cap->transform;
  a.discard = &AddChild(root, "DiscardPosition", {0.f, H + 0.45f, 0.f})->transform;
  a.trash = &AddChild(root, "TrashPosition", {0.f, H * 0.45f, 0.f})->transform;
  a.colliders = {Box({0.f, (H + 0.06f) * 0.5f, 0.f}, {0.56f, H + 0.06f, 0.56f})};
  a.bounds = {{-0.3f, 0.f, -0.3f}, {0.3f, H + 0.09f, 0.3f}};
  return a;
}

// Puts the renderer on `root` itself, not on a child. The arrow's tip is the root's origin, so
// placing the root at a spot makes the arrow point at it from above.
MeshRenderer* BuildInstructionArrow(GameObject& root, ModelLibrary& lib) {
  MeshPtr mesh = lib.CachedMesh("arrow", [&] {
    ShapeBuilder b;
    // A fat arrow pointing down: the head's tip at the origin.
    const std::vector<Vec2> outline{{0.f, 0.f},     {0.17f, 0.17f}, {0.07f, 0.17f}, {0.07f, 0.4f},
                                    {-0.07f, 0.4f}, {-0.07f, 0.17f}, {-0.17f, 0.17f}};
    b.Add(P::Extrude(outline, 0.06f), TRS({0.f, 0.f, 0.f}), C::Accent);
    // A white rim just behind, a little larger, so the arrow reads against any wall.
    std::vector<Vec2> rim;
    // Scaling happens about the origin, which is the tip, so by itself it would leave no white
    // below the point. The shift of -0.02 adds it there: the tip moves to y = -0.02 and the
    // shaft's top from 0.4 to 0.436.
    for (const Vec2& p : outline) rim.push_back(p * 1.14f + Vec2(0.f, -0.02f));
    b.Add(P::Extrude(rim, 0.03f), TRS({0.f, 0.f, -0.02f}), Colors::White);
    return b.Build();
  });
  auto* r = root.AddComponent<MeshRenderer>(mesh, lib.Material(MaterialKind::Glossy));
  return r;
}

}  // namespace tb
