#include "content/models/BoxModels.h"

#include <algorithm>
#include <cmath>

#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/ShapeBuilder.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

namespace {

namespace P = Primitives;

const Color kCardboard{0.78f, 0.6f, 0.4f, 1.f};
const Color kCardboardInside{0.66f, 0.5f, 0.33f, 1.f};
const Color kTape{0.9f, 0.8f, 0.58f, 1.f};
const Color kInk{0.32f, 0.2f, 0.12f, 1.f};

const char* const kFlapNames[4] = {"FlapFront", "FlapBack", "FlapLeft", "FlapRight"};

// One printed face: the store's mark, the size and "this way up" arrows, undistorted for a face
// `aspect` wide per unit of height.
Image PaintPrint(BoxSize size, float aspect, const Font* font) {
  const int h = 110;
  const int w = std::clamp(int(std::lround(float(h) * aspect)), 40, 600);
  Image img(w, h, kCardboard);
  const float fw = float(w), fh = float(h);
  Paint::Grain(img, {0.f, 0.f, fw, fh}, 0.05f, std::uint32_t(w * 7 + int(size)));
  // Corrugation shadow along the top and bottom edges.
  Paint::FillRect(img, {0.f, 0.f, fw, fh * 0.05f}, Paint::Shade(kCardboard, 0.9f));
  Paint::FillRect(img, {0.f, fh * 0.95f, fw, fh * 0.05f}, Paint::Shade(kCardboard, 0.9f));
  if (!font) return img;
  const float pad = fw * 0.08f;
  Paint::Text(img, *font, "TILLBROOK", {pad, fh * 0.14f, fw - 2.f * pad, fh * 0.3f}, kInk);
  // The size in a stamped box.
  const Paint::Rect stamp{fw * 0.2f, fh * 0.52f, fw * 0.6f, fh * 0.34f};
  Paint::FillRoundedRect(img, stamp, fh * 0.05f, Paint::Shade(kInk, 1.0f));
  Paint::FillRoundedRect(img, {stamp.x + 3.f, stamp.y + 3.f, stamp.w - 6.f, stamp.h - 6.f}, fh * 0.04f,
                         Paint::Shade(kCardboard, 1.08f));
  Paint::Text(img, *font, BoxSizeText(size), {stamp.x + 6.f, stamp.y + 5.f, stamp.w - 12.f, stamp.h - 10.f}, kInk);
  return img;
}

// The print texture of a size: the long faces on the left half, the short faces on the right.
TexturePtr PaintBoxTexture(BoxSize size, const BoxSizeSpec& spec, const Font* font) {
  Image atlas(LabelAtlas::kWidth, LabelAtlas::kHeight, Colors::White);
  const int top = LabelAtlas::kWhiteRows, h = LabelAtlas::kHeight - top, half = LabelAtlas::kWidth / 2;
  const float wallH = std::max(spec.outer.y - 2.f * spec.wall, 1e-3f);
  Paint::Blit(atlas, PaintPrint(size, spec.outer.x / wallH, font), 0, top, half, h);
  Paint::Blit(atlas, PaintPrint(size, spec.outer.z / wallH, font), half, top, half, h);
  return Texture::FromImage(std::move(atlas));
}

// Flap swing keys: three keys so the rotation takes the long way round (out and down).
AnimationClip::VectorKeys Swing(float t0, float t1, const Vec3& closed, const Vec3& open, bool opening) {
  const Vec3 a = opening ? closed : open, b = opening ? open : closed;
  return {{t0, a}, {(t0 + t1) * 0.5f, (a + b) * 0.5f}, {t1, b}};
}

std::shared_ptr<AnimationClip> MakeClip(bool opening) {
  auto clip = std::make_shared<AnimationClip>(opening ? "Open" : "Close");
  const float T = kBoxLidSeconds;
  // Top flaps first when opening, last when closing.
  const float topFrom = opening ? 0.f : T * 0.3f, topTo = opening ? T * 0.7f : T;
  const float sideFrom = opening ? T * 0.3f : 0.f, sideTo = opening ? T : T * 0.7f;
  clip->AddRotationEuler("FlapFront", Swing(topFrom, topTo, {0, 0, 0}, {200, 0, 0}, opening), Interpolation::Smooth);
  clip->AddRotationEuler("FlapBack", Swing(topFrom, topTo, {0, 0, 0}, {-200, 0, 0}, opening), Interpolation::Smooth);
  clip->AddRotationEuler("FlapLeft", Swing(sideFrom, sideTo, {0, 0, 0}, {0, 0, 200}, opening), Interpolation::Smooth);
  clip->AddRotationEuler("FlapRight", Swing(sideFrom, sideTo, {0, 0, 0}, {0, 0, -200}, opening), Interpolation::Smooth);
  clip->SetLength(T);
  return clip;
}

}  // namespace

std::string BoxSizeText(BoxSize size) {
  std::string name(EnumName(size));
  if (name.empty()) return "?";
  if (name[0] == '_') name.erase(0, 1);
  std::string out;
  for (char c : name) {
    if (c == 'x') out += "\xC3\x97";  // ×
    else out += c;
  }
  return out;
}

std::shared_ptr<const AnimationClip> BoxOpenClip(ModelLibrary& library) {
  return library.CachedClip("box:Open", [] { return MakeClip(true); });
}

std::shared_ptr<const AnimationClip> BoxCloseClip(ModelLibrary& library) {
  return library.CachedClip("box:Close", [] { return MakeClip(false); });
}

BoxAnchors BuildBoxModel(GameObject& root, BoxSize size, ModelLibrary& library) {
  BoxAnchors out;
  out.size = library.specs().Box(size);
  const Vec3 o = out.size.outer;
  const float w = std::clamp(out.size.wall, 0.001f, std::min({o.x, o.y, o.z}) * 0.2f);
  out.colliderSize = o;
  const std::string key = "box:" + std::string(EnumName(size));

  MaterialPtr printed = library.CachedMaterial(key, [&] {
    auto m = library.Material(MaterialKind::Solid)->Clone();
    m->texture = ModelLibrary::PaintLater([size, extent = out.size, lib = &library] { return PaintBoxTexture(size, extent, lib->LabelFont()); });
    m->smoothness = 0.05f;
    return m;
  });

  // The body: an open tray whose walls stop below the two layers of flaps.
  const float wallTop = o.y * 0.5f - 2.f * w, y0 = -o.y * 0.5f, wallH = wallTop - y0;
  MeshPtr body = library.CachedMesh(key + ":body", [&] {
    ShapeBuilder b;
    const float e = 0.0004f;  // the print sits on the wall's outer face
    b.Add(P::Box({o.x - 2.f * e, w, o.z - 2.f * e}), {0.f, y0 + w * 0.5f, 0.f}, kCardboardInside);
    for (float side : {-1.f, 1.f}) {
      b.Add(P::Box({o.x - 2.f * e, wallH, w - e}), {0.f, y0 + wallH * 0.5f, side * (o.z * 0.5f - w * 0.5f - e * 0.5f)},
            kCardboardInside);
      b.Add(P::Box({w - e, wallH, o.z - 2.f * w}), {side * (o.x * 0.5f - w * 0.5f - e * 0.5f), y0 + wallH * 0.5f, 0.f},
            kCardboardInside);
    }
    // Printed outer faces: long faces from the left half of the texture, short ones from the right.
    const float vTop = LabelAtlas::LabelTopV();
    const Vec2 longMin{0.f, 0.f}, longMax{0.5f, vTop}, shortMin{0.5f, 0.f}, shortMax{1.f, vTop};
    const float yc = y0 + wallH * 0.5f;
    b.AddMapped(P::Quad(o.x, wallH), TRS({0.f, yc, o.z * 0.5f}), Colors::White, longMin, longMax);
    b.AddMapped(P::Quad(o.x, wallH), TRS({0.f, yc, -o.z * 0.5f}, Euler(0.f, 180.f)), Colors::White, longMin, longMax);
    b.AddMapped(P::Quad(o.z, wallH), TRS({o.x * 0.5f, yc, 0.f}, Euler(0.f, 90.f)), Colors::White, shortMin, shortMax);
    b.AddMapped(P::Quad(o.z, wallH), TRS({-o.x * 0.5f, yc, 0.f}, Euler(0.f, -90.f)), Colors::White, shortMin, shortMax);
    return b.Build();
  });
  AddMeshChild(root, "Body", body, printed);

  // Flaps, each hinged on its edge. The top flaps meet in the middle, taped; the side flaps lie
  // under them.
  const float tape = std::min(0.045f, o.x * 0.3f);
  MeshPtr topFlap = library.CachedMesh(key + ":flapTop", [&] {
    ShapeBuilder b;
    b.Add(P::Box({o.x, w * 0.8f, o.z * 0.5f}), {0.f, w * 0.4f, -o.z * 0.25f}, kCardboard);
    b.Add(P::Box({tape, w * 0.2f, o.z * 0.5f}), {0.f, w * 0.9f, -o.z * 0.25f}, kTape);
    return b.Build();
  });
  MeshPtr sideFlap = library.CachedMesh(key + ":flapSide", [&] {
    ShapeBuilder b;
    b.Add(P::Box({o.x * 0.42f, w, o.z - 2.f * w}), {o.x * 0.21f, w * 0.5f, 0.f}, Paint::Shade(kCardboard, 0.95f));
    return b.Build();
  });
  const MaterialPtr& plain = library.Material(MaterialKind::Solid);
  const float topHinge = o.y * 0.5f - w, sideHinge = o.y * 0.5f - 2.f * w;
  struct FlapDef {
    Vec3 hinge;
    Quat meshTurn;  // turns the flap's mesh (built extending towards -z or +x) to face inwards
    bool top;
  };
  const FlapDef defs[4] = {
      {{0.f, topHinge, o.z * 0.5f}, Quat(1.f, 0.f, 0.f, 0.f), true},
      {{0.f, topHinge, -o.z * 0.5f}, Euler(0.f, 180.f), true},
      {{-o.x * 0.5f, sideHinge, 0.f}, Quat(1.f, 0.f, 0.f, 0.f), false},
      {{o.x * 0.5f, sideHinge, 0.f}, Euler(0.f, 180.f), false},
  };
  for (int i = 0; i < 4; ++i) {
    GameObject* hinge = AddChild(root, kFlapNames[i], defs[i].hinge);
    AddMeshChild(*hinge, "Flap", defs[i].top ? topFlap : sideFlap, plain, Vec3(0.f), defs[i].meshTurn);
    out.flaps[std::size_t(i)] = &hinge->transform;
  }

  GameObject* area = AddChild(root, "ProductArea", {0.f, y0 + w, 0.f});
  out.productArea = &area->transform;

  out.animation = root.AddComponent<Animation>();
  out.animation->AddClip(BoxOpenClip(library));
  out.animation->AddClip(BoxCloseClip(library));
  return out;
}

}  // namespace tb
