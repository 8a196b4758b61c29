/*
 * Describes the shoppers and staff as WalkerLook values and turns a look into a jointed figure.
 * BuildWalkerModel scales the humanoid dimensions, builds the rig from them, then hangs one mesh
 * on each body joint, fetched from the library's mesh cache. Colours are baked into the vertices,
 * so the parts share one solid material. The figure faces -Z, which is why faces, aprons, cap
 * brims and toes have negative z offsets. Last come the attachment points, which need the finished
 * rig.
 */
#include "content/models/WalkerModels.h"

#include <functional>

#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/Palette.h"
#include "content/models/ShapeBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

namespace {

namespace P = Primitives;

using J = HumanoidJoint;

// Leaves apron, waistcoat and uniform at their defaults; the staff looks set those afterwards.
WalkerLook Look(std::string name, float height, float build, Color skin, Color hair, HairStyle style, Color top,
                bool longSleeves, Color bottom, bool skirt, Color shoes) {
  WalkerLook l;
  l.name = std::move(name);
  l.height = height;
  l.build = build;
  l.skin = skin;
  l.hair = hair;
  l.hairStyle = style;
  l.top = top;
  l.longSleeves = longSleeves;
  l.bottom = bottom;
  l.skirt = skirt;
  l.shoes = shoes;
  return l;
}

// Skin tones and hair colours used by the looks.
const Color kSkin[6] = {{0.96f, 0.8f, 0.68f, 1.f}, {0.9f, 0.7f, 0.55f, 1.f}, {0.78f, 0.57f, 0.42f, 1.f},
                        {0.62f, 0.43f, 0.3f, 1.f}, {0.45f, 0.3f, 0.2f, 1.f},  {0.98f, 0.86f, 0.76f, 1.f}};
const Color kBlack{0.1f, 0.09f, 0.09f, 1.f}, kBrown{0.36f, 0.22f, 0.12f, 1.f}, kBlond{0.86f, 0.72f, 0.42f, 1.f},
    kGrey{0.72f, 0.72f, 0.72f, 1.f}, kAuburn{0.6f, 0.26f, 0.14f, 1.f};

// The extra 0.6 radius adds 0.3 radius at each end, so neighbouring limbs overlap and a bent elbow
// or knee shows no gap.
Mesh Limb(float radius, float length, int seg = 10) {
  // A capsule hanging from the joint along -y.
  Mesh m = P::Capsule(radius, length + radius * 0.6f, seg, 6);
  // Moves the middle to half the length below the joint, so the limb turns about its upper end.
  // The vertices are edited directly, hence the new bounds afterwards.
  for (Vec3& p : m.positions) p.y -= length * 0.5f;
  m.RecalculateBounds();
  return m;
}

}  // namespace

std::vector<WalkerLook> CustomerLooks() {
  return {
      Look("shopper.coral", 1.68f, 0.95f, kSkin[1], kBrown, HairStyle::Long, Hex("#E76F51"), false, Hex("#264653"), false,
           Hex("#F4F1DE")),
      Look("shopper.denim", 1.82f, 1.1f, kSkin[0], kBlond, HairStyle::Short, Hex("#F4A261"), true, Hex("#2A4D7A"), false,
           Hex("#3D2B1F")),
      Look("shopper.sage", 1.64f, 0.9f, kSkin[3], kBlack, HairStyle::Bun, Hex("#8AB17D"), true, Hex("#5C4D7D"), true,
           Hex("#2B2D42")),
      Look("shopper.grey", 1.74f, 1.15f, kSkin[5], kGrey, HairStyle::Bald, Hex("#A8DADC"), true, Hex("#6B705C"), false,
           Hex("#5E503F")),
      Look("shopper.plum", 1.7f, 0.95f, kSkin[4], kBlack, HairStyle::Short, Hex("#9B5DE5"), false, Hex("#F1FAEE"), false,
           Hex("#E63946")),
      Look("shopper.sun", 1.6f, 0.9f, kSkin[2], kAuburn, HairStyle::Long, Hex("#FFD166"), false, Hex("#118AB2"), true,
           Hex("#FFFFFF")),
      Look("shopper.navy", 1.86f, 1.05f, kSkin[2], kBrown, HairStyle::Short, Hex("#1D3557"), true, Hex("#C9B79C"), false,
           Hex("#222222")),
      Look("shopper.rose", 1.72f, 1.f, kSkin[0], kBrown, HairStyle::Bun, Hex("#F28482"), true, Hex("#3D405B"), false,
           Hex("#F2CC8F")),
  };
}

WalkerLook RestockerLook() {
  WalkerLook l = Look("staff.restocker", 1.78f, 1.08f, kSkin[2], kBrown, HairStyle::Cap, StoreColors::Brand, false,
                      Hex("#2F3640"), false, Hex("#1E1E1E"));
  l.apron = true;
  l.uniform = StoreColors::Accent;
  return l;
}

WalkerLook CashierLook() {
  WalkerLook l = Look("staff.cashier", 1.7f, 0.95f, kSkin[1], kBlack, HairStyle::Bun, Hex("#F5F5F0"), true,
                      Hex("#2F3640"), false, Hex("#1E1E1E"));
  l.waistcoat = true;
  l.uniform = StoreColors::Brand;
  return l;
}

WalkerParts BuildWalkerModel(GameObject& root, const WalkerLook& look, ModelLibrary& lib) {
  WalkerParts parts;
  HumanoidDimensions d = HumanoidDimensions::ForHeight(look.height);
  // Build must widen the dimensions before the rig is made from them, so that the arm and leg
  // joints move out with the wider body.
  d.shoulderWidth *= look.build;
  d.hipWidth *= look.build;
  parts.rig = BuildHumanoidRig(root, d);
  // Sizes below are for a 1.75 m figure: a height of 1.82 gives s = 1.04. Build (b) widens the
  // pelvis and chest but leaves their depth alone.
  const float s = look.height / 1.75f, b = look.build;
  // Colours and clothes are not in the key, so two looks with the same name, height and build
  // would share meshes even if they are dressed differently.
  const std::string key = "walker:" + look.name + ":" + std::to_string(look.height) + ":" + std::to_string(look.build);
  const MaterialPtr& mat = lib.Material(MaterialKind::Solid);
  auto part = [&](J joint, const char* name, const std::function<void(ShapeBuilder&)>& draw) {
    // The key holds the part name but not the joint, so the left and right limbs share one mesh. A
    // draw function must therefore not depend on the side.
    MeshPtr mesh = lib.CachedMesh(key + ":" + name, [&] {
      ShapeBuilder sb;
      draw(sb);
      return sb.Build();
    });
    AddMeshChild(parts.rig.joint(joint)->gameObject(), name, mesh, mat);
  };

  part(J::Hips, "Pelvis", [&](ShapeBuilder& sb) {
    sb.Add(P::RoundedBox({0.34f * s * b, 0.2f * s, 0.21f * s}, 0.06f * s, 2), {0.f, 0.0f, 0.f}, look.bottom);
    if (look.skirt)
      sb.Add(P::Frustum(0.2f * s * b, 0.15f * s * b, 0.3f * s, 12), {0.f, -0.12f * s, 0.f}, look.bottom);
  });
  part(J::Torso, "Chest", [&](ShapeBuilder& sb) {
    const float w = 0.38f * s * b, h = d.shoulderHeight + 0.04f * s, dep = 0.22f * s;
    // Spans from 0.04 s below the torso joint, sunk into the pelvis to hide the seam, up to
    // exactly shoulderHeight.
    sb.Add(P::RoundedBox({w, h, dep}, 0.07f * s, 3), {0.f, h * 0.5f - 0.04f * s, 0.f}, look.top);
    sb.Add(P::Cylinder(0.05f * s, 0.1f * s, 8), {0.f, d.torsoLength - 0.03f * s, 0.f}, look.skin);
    if (look.apron) {
      // The panel's back lies 2 mm inside the chest and its front 10 mm outside, so no faces
      // coincide and flicker. The darker band after it stands out 5 mm further.
      sb.Add(P::Box({w * 0.78f, h * 0.92f, 0.012f}), {0.f, h * 0.44f - 0.06f * s, -dep * 0.5f - 0.004f}, look.uniform);
      sb.Add(P::Box({w * 0.5f, 0.05f * s, 0.014f}), {0.f, h * 0.45f - 0.08f * s, -dep * 0.5f - 0.008f},
             Paint::Shade(look.uniform, 0.8f));
    }
    if (look.waistcoat) {
      for (float x : {-1.f, 1.f})
        sb.Add(P::Box({w * 0.34f, h * 0.86f, dep + 0.012f}), {x * w * 0.32f, h * 0.43f - 0.04f * s, 0.f}, look.uniform);
      sb.Add(P::Box({0.06f * s, 0.03f * s, 0.01f}), {-w * 0.28f, h * 0.62f, -dep * 0.5f - 0.01f}, Colors::White);
    }
  });
  part(J::Head, "Head", [&](ShapeBuilder& sb) {
    const float r = d.headSize * 0.5f;
    const Vec3 c(0.f, r + 0.02f * s, 0.f);
    sb.Add(P::Sphere(1.f, 14, 10), TRS(c, {}, {r * 0.92f, r * 1.05f, r}), look.skin);
    // Face: eyes, nose, a hint of a smile, ears.
    for (float x : {-1.f, 1.f}) {
      // At this x and y the head's surface lies at about z = -0.92 r, so the eye is centred almost
      // on it and roughly half of it bulges out.
      sb.Add(P::Sphere(1.f, 6, 4), TRS(c + Vec3(x * r * 0.34f, r * 0.1f, -r * 0.93f), {}, Vec3(r * 0.075f)), kBlack);
      sb.Add(P::Sphere(1.f, 6, 4), TRS(c + Vec3(x * r * 0.93f, 0.f, 0.f), {}, {r * 0.12f, r * 0.22f, r * 0.16f}), look.skin);
    }
    sb.Add(P::Box({r * 0.12f, r * 0.2f, r * 0.12f}), c + Vec3(0.f, -r * 0.12f, -r * 0.99f), Paint::Shade(look.skin, 0.92f));
    sb.Add(P::Box({r * 0.34f, r * 0.05f, r * 0.06f}), c + Vec3(0.f, -r * 0.45f, -r * 0.86f), Paint::Shade(look.skin, 0.65f));
    // The hair is an ellipsoid slightly larger or shifted against the head. For Short, the top
    // reaches 1.12 r, above the scalp's 1.05 r, while the front stops at -0.92 r, behind the face
    // at -r, so the face stays clear.
    switch (look.hairStyle) {
      case HairStyle::Short:
        sb.Add(P::Sphere(1.f, 12, 8), TRS(c + Vec3(0.f, r * 0.22f, r * 0.1f), {}, {r * 1.0f, r * 0.9f, r * 1.02f}), look.hair);
        break;
      case HairStyle::Long:
        sb.Add(P::Sphere(1.f, 12, 8), TRS(c + Vec3(0.f, r * 0.2f, r * 0.12f), {}, {r * 1.04f, r * 0.95f, r * 1.04f}), look.hair);
        sb.Add(P::RoundedBox({r * 2.0f, r * 1.7f, r * 0.9f}, r * 0.4f, 2), c + Vec3(0.f, -r * 0.6f, r * 0.55f), look.hair);
        break;
      case HairStyle::Bun:
        sb.Add(P::Sphere(1.f, 12, 8), TRS(c + Vec3(0.f, r * 0.22f, r * 0.1f), {}, {r * 1.0f, r * 0.88f, r * 1.02f}), look.hair);
        sb.Add(P::Sphere(r * 0.45f, 10, 8), c + Vec3(0.f, r * 0.7f, r * 0.75f), look.hair);
        break;
      case HairStyle::Bald:
        // Its top is only 0.45 r above the head's centre, so the crown stays bare and the hair
        // forms a fringe round the sides and back.
        sb.Add(P::Sphere(1.f, 12, 6), TRS(c + Vec3(0.f, -r * 0.05f, r * 0.3f), {}, {r * 0.98f, r * 0.5f, r * 0.8f}), look.hair);
        break;
      case HairStyle::Cap:
        // Only the uniform's alpha counts here: above 0 the dome takes the brand colour, otherwise
        // the hair colour.
        sb.Add(P::Sphere(1.f, 12, 8), TRS(c + Vec3(0.f, r * 0.3f, 0.f), {}, {r * 1.03f, r * 0.8f, r * 1.03f}), look.uniform.a > 0.f ? StoreColors::Brand : look.hair);
        // Reaches from -0.65 r, inside the head, to -1.55 r, well in front of the face.
        sb.Add(P::Box({r * 1.5f, r * 0.08f, r * 0.9f}), c + Vec3(0.f, r * 0.42f, -r * 1.1f), StoreColors::BrandDark);
        break;
    }
  });
  const Color sleeve = look.top;
  const Color fore = look.longSleeves ? look.top : look.skin;
  for (bool left : {true, false}) {
    part(left ? J::UpperArmL : J::UpperArmR, "UpperArm", [&](ShapeBuilder& sb) {
      Mesh m = Limb(0.052f * s, d.upperArm);
      sb.Add(std::move(m), TRS({}), sleeve);
    });
    part(left ? J::ForeArmL : J::ForeArmR, "ForeArm", [&](ShapeBuilder& sb) { sb.Add(Limb(0.043f * s, d.foreArm), TRS({}), fore); });
    part(left ? J::HandL : J::HandR, "Hand", [&](ShapeBuilder& sb) {
      sb.Add(P::Sphere(1.f, 8, 6), TRS({0.f, -0.035f * s, 0.f}, {}, {0.04f * s, 0.055f * s, 0.03f * s}), look.skin);
    });
    part(left ? J::UpperLegL : J::UpperLegR, "UpperLeg", [&](ShapeBuilder& sb) {
      // The square root softens the effect of build: 1.15 thickens the thigh by only about 7%.
      // Lower legs and arms ignore build.
      sb.Add(Limb(0.072f * s * std::sqrt(b), d.upperLeg), TRS({}), look.skirt ? look.skin : look.bottom);
    });
    part(left ? J::LowerLegL : J::LowerLegR, "LowerLeg", [&](ShapeBuilder& sb) {
      sb.Add(Limb(0.056f * s, d.lowerLeg), TRS({}), look.skirt ? look.skin : look.bottom);
    });
    part(left ? J::FootL : J::FootR, "Foot", [&](ShapeBuilder& sb) {
      // With this height and offset the sole lies exactly ankleHeight below the joint, and the top
      // rises 0.02 s above it into the shin. Along z, 0.8 of the length is in front of the ankle
      // and 0.2 behind.
      sb.Add(P::RoundedBox({0.1f * s, d.ankleHeight + 0.02f * s, d.footLength}, 0.025f * s, 2),
             {0.f, -d.ankleHeight * 0.5f + 0.01f * s, -d.footLength * 0.3f}, look.shoes);
    });
  }
  // Hung on the root rather than on a joint, so a carried box does not sway with the animated
  // body; payPoint is a child of the right hand and follows it.
  parts.holdPoint = &AddChild(root, "HoldPoint", {0.f, d.hipHeight() + 0.12f * s, -0.38f * s})->transform;
  parts.payPoint = &AddChild(parts.rig.joint(J::HandR)->gameObject(), "PayPoint", {0.f, -0.06f * s, -0.03f * s})->transform;
  // The 0.28 clearance is not scaled, so bubbles float equally far above short and tall walkers.
  parts.headTop = &AddChild(root, "HeadTop", {0.f, look.height + 0.28f, 0.f})->transform;
  return parts;
}

}  // namespace tb
