/*
 * Builds the checkout counter under a given root and returns the anchors that the rest of the game
 * works with. Everything that stays still is merged into one cached body mesh. The laser glow, the
 * lane signs and the till's screen are separate children, because they need other materials or
 * must be switched on and off. Plain child objects then mark the places for products, cash, cards,
 * people and the camera. Their positions repeat numbers used in the body mesh, so a part and its
 * anchor must be moved together, and the hand-written collider boxes with them.
 */
#include "content/models/CounterModels.h"

#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/Palette.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/Signs.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

namespace tb {

namespace {

namespace P = Primitives;
namespace C = StoreColors;

// Length runs along z and width along x. kHeight is the upper face of the counter top: the slab is
// 0.04 thick and centred at 0.88, so it ends at 0.9, and parts lying on the counter are placed
// from kHeight upwards.
constexpr float kLength = 2.4f, kWidth = 0.7f, kHeight = 0.9f;
const Color kTop{0.86f, 0.86f, 0.84f, 1.f};
const Color kRubber{0.13f, 0.13f, 0.14f, 1.f};
const Color kScreen{0.07f, 0.12f, 0.2f, 1.f};

// Banknote colours in the drawer, by denomination: 1, 5, 10, 20, 50.
const Color kNoteColors[5] = {{0.55f, 0.75f, 0.5f, 1.f}, {0.45f, 0.6f, 0.85f, 1.f}, {0.9f, 0.62f, 0.35f, 1.f},
                              {0.72f, 0.5f, 0.78f, 1.f}, {0.9f, 0.45f, 0.45f, 1.f}};

// Makes a child holding one text and returns the component rather than the object, so the caller
// can store it in the anchors and change the text later.
TextMesh* Text(GameObject& parent, const std::string& name, const char* text, const Vec3& at, float size,
               const Color& color, TextAlignment align = TextAlignment::Center, bool bold = false) {
  GameObject* go = AddChild(parent, name, at);
  auto* t = go->AddComponent<TextMesh>(text, color, size);
  t->alignment = align;
  t->bold = bold;
  return t;
}

// The waiting sign, the running total, the cash panel and the card panel share the same screen
// area, so they are four alternatives. They are all built here, but the sign alone is left active;
// whoever drives the till must hide one before showing another.
void BuildTill(GameObject& root, ModelLibrary& lib, CounterAnchors& a) {
  // The screen faces the cashier (+x), leaning back a little, on a pole at the height of the
  // customer's shoulders: from the till it is seen beside the customer, above the counter.
  const float sw = 0.34f, sh = 0.22f;
  GameObject* screen = AddChild(root, "TillScreen", {0.22f, 1.45f, 0.38f}, Euler(-5.f, 110.f));
  MeshPtr face = lib.CachedMesh("till:face", [&] {
    ShapeBuilder b;
    b.Add(P::Quad(sw, sh), TRS({0.f, 0.f, 0.f}), kScreen);
    return b.Build();
  });
  MeshPtr bezel = lib.CachedMesh("till:bezel", [&] {
    ShapeBuilder b;
    // The bezel is 0.04 thick and centred at -0.021, so its front ends at -0.001, a millimetre
    // behind the face quad at 0. Level surfaces would flicker.
    b.Add(P::RoundedBox({sw + 0.04f, sh + 0.04f, 0.04f}, 0.012f, 2), TRS({0.f, 0.f, -0.021f}), C::Charcoal);
    return b.Build();
  });
  AddMeshChild(*screen, "Bezel", bezel, lib.Material(MaterialKind::Glossy));
  AddMeshChild(*screen, "Face", face, lib.Material(MaterialKind::Glow))->castShadows = false;
  a.till.screen = screen;
  // Texts float 2 mm in front of the face so that they don't fight with it for depth.
  const float z = 0.002f;
  const Color white{0.95f, 0.97f, 1.f, 1.f}, dim{0.6f, 0.7f, 0.8f, 1.f}, brand{0.45f, 0.9f, 0.8f, 1.f};

  GameObject* waiting = AddChild(*screen, "WaitingSign", {0.f, 0.f, z});
  Text(*waiting, "Title", "TILLBROOK", {0.f, 0.045f, 0.f}, 0.05f, brand, TextAlignment::Center, true);
  Text(*waiting, "Line", "Next customer, please", {0.f, -0.035f, 0.f}, 0.022f, white);
  a.till.waitingSign = waiting;

  a.till.totalAmountText = Text(*screen, "TotalText", "", {0.f, 0.f, z}, 0.045f, white, TextAlignment::Center, true);
  a.till.totalAmountText->gameObject().SetActive(false);

  GameObject* cash = AddChild(*screen, "CashPanel", {0.f, 0.f, z});
  const char* labels[4] = {"Received", "Total", "Change", "Given"};
  // Entry i receives the text made for labels[i], so the two arrays must keep the same order.
  TextMesh** values[4] = {&a.till.cashReceivedAmountText, &a.till.cashTotalAmountText, &a.till.cashChangeAmountText,
                          &a.till.cashGiveAmountText};
  for (int i = 0; i < 4; ++i) {
    // The four rows land at 0.075, 0.025, -0.025 and -0.075, inside the screen's half height of
    // 0.11.
    const float y = 0.075f - 0.05f * float(i);
    Text(*cash, std::string(labels[i]) + "Label", labels[i], {-sw * 0.43f, y, 0.f}, 0.026f, dim, TextAlignment::Left);
    *values[i] = Text(*cash, std::string(labels[i]) + "Amount", "$0.00", {sw * 0.43f, y, 0.f}, 0.03f, white,
                      TextAlignment::Right, true);
  }
  cash->SetActive(false);
  a.till.cashPanel = cash;

  GameObject* card = AddChild(*screen, "CardPanel", {0.f, 0.f, z});
  Text(*card, "Label", "CARD PAYMENT", {0.f, 0.06f, 0.f}, 0.026f, dim, TextAlignment::Center, true);
  a.till.cardTotalAmountText = Text(*card, "Amount", "$0.00", {0.f, -0.02f, 0.f}, 0.045f, white, TextAlignment::Center, true);
  card->SetActive(false);
  a.till.cardPanel = card;
}

}  // namespace

CounterAnchors BuildCheckoutCounter(GameObject& root, ModelLibrary& lib) {
  CounterAnchors a;
  const float hl = kLength * 0.5f, hw = kWidth * 0.5f;
  // The key is fixed, so the shape must not depend on anything that differs between two counters:
  // later counters get the mesh made for the first one.
  MeshPtr body = lib.CachedMesh("counter:body", [&] {
    ShapeBuilder b;
    b.Add(P::Box({kWidth - 0.06f, 0.08f, kLength - 0.06f}), {0.f, 0.04f, 0.f}, C::Charcoal);
    b.Add(P::Box({kWidth, kHeight - 0.12f, kLength}), {0.f, 0.08f + (kHeight - 0.12f) * 0.5f, 0.f}, C::Cream);
    // The customer side: the brand panel with an orange stripe.
    b.Add(P::Box({0.012f, kHeight - 0.16f, kLength - 0.04f}), {-hw - 0.006f, 0.1f + (kHeight - 0.16f) * 0.5f, 0.f},
          C::Brand);
    // The stripe is 2 mm thicker than the brand panel, which makes it stand proud of the panel
    // instead of sharing its surface.
    b.Add(P::Box({0.014f, 0.05f, kLength - 0.04f}), {-hw - 0.007f, 0.62f, 0.f}, C::Accent);
    b.Add(P::Box({kWidth + 0.06f, 0.04f, kLength + 0.04f}), {0.f, kHeight - 0.02f, 0.f}, kTop);
    // The belt with its rollers, and the divider before the scanner.
    b.Add(P::Box({0.46f, 0.012f, 1.0f}), {-0.05f, kHeight + 0.006f, -0.65f}, kRubber);
    // The belt is 1.0 long and centred at z -0.65, so its ends, where the rollers go, are at -1.15
    // and -0.15.
    for (float zr : {-1.15f, -0.15f})
      b.Add(P::Cylinder(0.012f, 0.46f, 10), TRS({-0.05f, kHeight + 0.008f, zr}, Euler(0.f, 0.f, 90.f)), C::MetalDark);
    for (float s : {-1.f, 1.f})
      b.Add(P::Box({0.02f, 0.035f, 1.04f}), {-0.05f + s * 0.245f, kHeight + 0.0175f, -0.65f}, C::MetalDark);
    b.Add(P::Box({0.5f, 0.03f, 0.03f}), {-0.05f, kHeight + 0.015f, -0.08f}, C::Accent);
    // The scanner: a dark glass window in the top and a tower on the cashier's side.
    b.Add(P::Box({0.3f, 0.006f, 0.16f}), {-0.05f, kHeight + 0.003f, 0.03f}, Color(0.1f, 0.12f, 0.14f, 1.f));
    b.Add(P::Box({0.06f, 0.18f, 0.2f}), {0.16f, kHeight + 0.09f, 0.03f}, C::Charcoal);
    // The till's pole, behind the screen (it ends inside the screen's back).
    b.Add(P::Box({0.05f, 0.5f, 0.05f}), {0.173f, kHeight + 0.25f, 0.397f}, C::MetalDark);
    b.Add(P::Box({0.2f, 0.02f, 0.2f}), {0.22f, kHeight + 0.01f, 0.38f}, C::Charcoal);
    // The cash drawer, pulled out on the cashier's side, with note trays and coin cups.
    b.Add(P::Box({0.3f, 0.08f, 0.44f}), {hw + 0.1f, 0.78f, 0.28f}, C::Charcoal);
    // One tray for each entry of kNoteColors. The last one is centred at z 0.44 and ends at 0.475,
    // inside the drawer, which ends at 0.5.
    for (int i = 0; i < 5; ++i) {
      const float zz = 0.1f + 0.085f * float(i);
      b.Add(P::Box({0.13f, 0.012f, 0.07f}), {hw + 0.05f, 0.825f, zz}, kNoteColors[i]);
      b.Add(P::Cylinder(0.025f, 0.01f, 10), {hw + 0.19f, 0.825f, zz}, i % 2 ? Color(0.85f, 0.7f, 0.35f, 1.f) : Color(0.75f, 0.76f, 0.78f, 1.f));
    }
    // A change dish on the customer's side.
    b.Add(P::Frustum(0.07f, 0.09f, 0.015f, 16), {-0.24f, kHeight + 0.0075f, 0.4f}, C::MetalDark);
    // The card terminal standing on the customer's side.
    b.Add(P::RoundedBox({0.085f, 0.025f, 0.16f}, 0.008f, 2), TRS({-0.26f, kHeight + 0.03f, 0.72f}, Euler(-25.f, 90.f)),
          C::Charcoal);
    b.Add(P::Box({0.06f, 0.002f, 0.05f}), TRS({-0.26f, kHeight + 0.045f, 0.72f}, Euler(-25.f, 90.f) * Euler(0.f, 0.f)),
          Color(0.5f, 0.85f, 0.7f, 1.f));
    // A "lane" lamp post at the bagging end.
    b.Add(P::Cylinder(0.018f, 1.1f, 8), {hw - 0.05f, kHeight + 0.55f, hl - 0.08f}, C::MetalDark);
    b.Add(P::RoundedBox({0.06f, 0.2f, 0.2f}, 0.02f, 2), {hw - 0.05f, kHeight + 1.15f, hl - 0.08f}, C::Brand);
    return b.Build();
  });
  AddMeshChild(root, "Body", body, lib.Material(MaterialKind::Solid));
  MeshPtr laser = lib.CachedMesh("counter:laser", [&] {
    ShapeBuilder b;
    // The line floats half a millimetre above the scanner's glass, and the second box lies on the
    // tower's face at x 0.13.
    b.Add(P::Box({0.26f, 0.002f, 0.006f}), {-0.05f, kHeight + 0.0075f, 0.03f}, Color(1.f, 0.2f, 0.15f, 1.f));
    b.Add(P::Box({0.004f, 0.12f, 0.12f}), {0.128f, kHeight + 0.1f, 0.03f}, Color(1.f, 0.3f, 0.25f, 1.f));
    return b.Build();
  });
  AddMeshChild(root, "ScannerGlow", laser, lib.Material(MaterialKind::Glow))->castShadows = false;
  SignStyle lane;
  lane.background = C::Brand;
  lane.ink = Colors::White;
  lane.glow = true;
  lane.pixelHeight = 96;
  // One sign on each side of the lamp box, 1 mm off its faces (0.031 against a half thickness of
  // 0.03). The yaw of plus or minus 90 turns the quad's +Z outwards, and the aspect ratio passed
  // to the sign is the quad's own, so the words are not stretched.
  for (float s : {-1.f, 1.f}) {
    MeshPtr q = lib.CachedMesh("counter:lanequad", [] { return std::make_shared<Mesh>(P::Quad(0.18f, 0.16f)); });
    auto* r = AddMeshChild(root, s < 0 ? "LaneSignL" : "LaneSignR", q, SignMaterial(lib, "PAY\nHERE", 0.18f / 0.16f, lane),
                           {hw - 0.05f + s * 0.031f, kHeight + 1.15f, hl - 0.08f}, Euler(0.f, s * 90.f));
    r->castShadows = false;
  }
  BuildTill(root, lib, a);

  // The height is the top of the belt, 0.012 above the counter.
  GameObject* surface = AddChild(root, "ProductPlacement", {-0.05f, kHeight + 0.012f, -0.65f}, Euler(0.f, 180.f));
  surface->transform.localScale = Vec3(kCounterSurfaceScale);
  a.surface = &surface->transform;
  a.grid.productCount = 12;
  a.grid.dimension = {3, 4};
  a.grid.layers = 1;
  // Spacing and offset are in surface units, which the scale halves: 0.28 and 0.46 become gaps of
  // 0.14 m and 0.23 m, and the offset lifts units 0.06 m. If the surface scale changes these need
  // new values, whereas scaleMultiplier follows by itself.
  a.grid.spacing = {0.28f, 0.f, 0.46f};
  a.grid.offset = {0.f, 0.12f, 0.f};
  a.grid.productRotation = Vec3(0.f);
  a.grid.scaleMultiplier = 1.f / kCounterSurfaceScale;

  a.cashDrawer = &AddChild(root, "CashDrawer", {hw + 0.1f, 0.84f, 0.28f})->transform;
  a.changePoint = &AddChild(root, "ChangePoint", {-0.24f, kHeight + 0.018f, 0.4f})->transform;
  a.scanner = &AddChild(root, "Scanner", {-0.05f, kHeight + 0.02f, 0.03f})->transform;
  a.cardTerminal = &AddChild(root, "CardTerminal", {-0.26f, kHeight + 0.05f, 0.72f})->transform;
  a.bagPoint = &AddChild(root, "BagPoint", {-0.55f, 1.0f, -0.6f})->transform;
  // Both floor spots look along their local -Z: a yaw of -90 turns it to +x for the customer, and
  // 90 turns it to -x for the cashier.
  a.customerSpot = &AddChild(root, "CustomerSpot", {-0.78f, 0.f, -0.45f}, Euler(0.f, -90.f))->transform;
  a.cashierSpot = &AddChild(root, "CashierSpot", {0.8f, 0.f, 0.2f}, Euler(0.f, 90.f))->transform;
  // The serving view, from behind the till: the customer's face beside the till's screen in the
  // upper half (clear of the cash panel under it), the belt below them.
  GameObject* view = AddChild(root, "CounterView", {1.35f, 1.65f, 0.45f});
  // Both points are in the root's space, which suits a local rotation. quatLookAt needs a
  // direction of length one, hence the normalize.
  view->transform.localRotation = glm::quatLookAt(glm::normalize(Vec3(-0.9f, 0.95f, 0.f) - view->transform.localPosition), Axis::Up);
  a.counterView = &view->transform;

  // The boxes are the counter itself, the pulled-out drawer and the till. The till's box ends at
  // 1.58, the screen's centre at 1.45 plus half the bezel's 0.26. The lamp post above the counter
  // top has no box.
  a.colliders = {
      {{-hw - 0.02f, 0.f, -hl - 0.02f}, {hw + 0.03f, kHeight, hl + 0.02f}},
      {{hw - 0.05f, 0.f, 0.06f}, {hw + 0.25f, 0.82f, 0.5f}},
      {{0.1f, kHeight, 0.18f}, {0.34f, kHeight + 0.68f, 0.58f}},
  };
  // Reaches out to the open drawer on the +x side and up to the top of the lamp box, kHeight +
  // 1.25. The floor spots lie outside it.
  a.bounds = {{-hw - 0.02f, 0.f, -hl - 0.02f}, {hw + 0.25f, kHeight + 1.25f, hl + 0.02f}};
  return a;
}

}  // namespace tb
