// The counter, money, props and walkers: the anchors the game's components need are where the
// game expects them.
#include <gtest/gtest.h>

#include "content/models/ContentFixture.h"
#include "content/models/CounterModels.h"
#include "content/models/MoneyModels.h"
#include "content/models/PropModels.h"
#include "content/models/WalkerModels.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

namespace tb::test {
namespace {

// Builds the counter, money, props and walkers in a throwaway world and checks their geometry:
// where anchors sit, which way they face and how far meshes reach. Each test makes its own World
// and ModelLibrary, lets a builder fill an empty object, and reads the anchors, parts or renderer
// it returns. Pointers that later lines dereference are mostly asserted first, so a missing anchor
// ends the test with a message. Positions are compared with the objects left where they were
// created, so moving one before the checks would upset them.
TEST(CounterModelTest, UnitsLandOnTheBeltAndTheScanSlideKeepsThemOnTheCounter) {
  World world;
  ModelLibrary lib;
  GameObject* go = world.CreateObject("counter");
  const CounterAnchors a = BuildCheckoutCounter(*go, lib);
  ASSERT_TRUE(a.surface && a.cashDrawer && a.changePoint && a.cashierSpot && a.customerSpot && a.counterView);
  // The first collider stands for the counter top here, so the builder has to keep it at the front
  // of the list.
  const Bounds top = a.colliders.front();
  ASSERT_GE(a.grid.productCount, 12) << "a full shopping list (4 products x 3 units) fits";
  for (int i = 0; i < a.grid.productCount; ++i) {
    const Vec3 local = a.grid.GetPositionFromIndex(i);
    // Checks both ends of the slide only. The path between them is straight and the counter top is
    // a box, so if both ends are inside, every point between is too.
    for (const Vec3& slide : {Vec3(0.f), Vec3(0.f, 0.f, -1.9f)}) {
      // The slide is added before the transform, so -1.9 is measured in the surface's own scaled
      // space, not in world units.
      const Vec3 p = a.surface->TransformPoint(local + slide);
      // Tests the unit's position, not its full extent; the 0.05 keeps that point clear of the
      // edge.
      EXPECT_GT(p.x, top.min.x + 0.05f) << i;
      EXPECT_LT(p.x, top.max.x - 0.05f) << i;
      EXPECT_GT(p.z, top.min.z + 0.05f) << i;
      EXPECT_LT(p.z, top.max.z - 0.05f) << i;
      EXPECT_GT(p.y, top.max.y) << i;
    }
  }
  // A unit of scale 1 on the scaled surface is its own size in the world.
  EXPECT_NEAR(a.surface->LossyScale().x * a.grid.scaleMultiplier, 1.f, 1e-5f);
  // The customer stands at the -x side facing the counter, the cashier at +x facing it.
  EXPECT_LT(a.customerSpot->Position().x, top.min.x);
  // For unit vectors the dot product is the cosine of the angle between them, so 0.99 allows about
  // 8 degrees off the axis.
  EXPECT_GT(glm::dot(a.customerSpot->Forward(), Axis::Right), 0.99f);
  EXPECT_GT(a.cashierSpot->Position().x, top.max.x);
  EXPECT_GT(glm::dot(a.cashierSpot->Forward(), -Axis::Right), 0.99f);
  // The serving view looks down at the belt from the cashier's side.
  EXPECT_GT(a.counterView->Position().x, top.max.x);
  // Forward has length 1, so a y below -0.2 means looking down by at least about 11.5 degrees.
  EXPECT_LT(a.counterView->Forward().y, -0.2f);
  // The till shows its waiting sign, with every text in place.
  ASSERT_TRUE(a.till.waitingSign && a.till.cashPanel && a.till.cardPanel);
  // A new till starts with the waiting sign on and both payment panels off, so the three never
  // overlap before the first payment.
  EXPECT_TRUE(a.till.waitingSign->activeSelf());
  EXPECT_FALSE(a.till.cashPanel->activeSelf());
  EXPECT_FALSE(a.till.cardPanel->activeSelf());
  for (TextMesh* t : {a.till.totalAmountText, a.till.cashReceivedAmountText, a.till.cashTotalAmountText,
                      a.till.cashChangeAmountText, a.till.cashGiveAmountText, a.till.cardTotalAmountText})
    ASSERT_NE(t, nullptr);
}

TEST(MoneyModelTest, NotesLieFlatCoinsStandAndEveryDenominationLooksItsOwn) {
  World world;
  ModelLibrary lib;
  // Holds addresses, so two notes sharing one material would count once and the final size would
  // fall below 5.
  std::set<const Material*> notes;
  for (int i = 0; i < 5; ++i) {
    GameObject* n = world.CreateObject("note");
    MeshRenderer* r = BuildBanknoteModel(*n, i, lib);
    const Vec3 size = r->mesh->bounds().Size();
    EXPECT_LT(size.y, 0.005f);
    // The long side of a note runs along x, which anything that lays out or turns notes has to
    // expect.
    EXPECT_GT(size.x, size.z);
    notes.insert(r->material.get());
    GameObject* c = world.CreateObject("coin");
    const Vec3 cs = BuildCoinModel(*c, i, lib)->mesh->bounds().Size();
    EXPECT_LT(cs.z, 0.005f) << "a coin stands facing +z";
    // The width is the diameter, which ties the mesh to CoinRadius: changing one without the other
    // fails here.
    EXPECT_NEAR(cs.x, 2.f * CoinRadius(i), 1e-3f);
    // Turned 90 degrees about x, as the till lays it down, it lies flat.
    const Vec3 flat = Transformed(BuildCoinModel(*world.CreateObject("c"), i, lib)->mesh->bounds(),
                                  glm::mat4_cast(QuatFromEuler({90.f, 0.f, 0.f}))).Size();
    // The quarter turn swaps the y and z extents, so the thickness checked along z above is now
    // the height.
    EXPECT_LT(flat.y, 0.005f);
  }
  EXPECT_EQ(notes.size(), 5u);
  // Out-of-range denominations are clamped, not a crash.
  EXPECT_NE(BuildBanknoteModel(*world.CreateObject("n"), 99, lib), nullptr);
  EXPECT_NE(BuildCoinModel(*world.CreateObject("c"), -3, lib), nullptr);
}

TEST(PropModelTest, BinLidSignAndComputerHaveTheirAnchors) {
  World world;
  ModelLibrary lib;
  const TrashBinAnchors bin = BuildTrashBin(*world.CreateObject("bin"), lib);
  ASSERT_TRUE(bin.cap && bin.discard && bin.trash);
  EXPECT_FLOAT_EQ(bin.cap->localPosition.y, kBinCapClosedHeight);
  // The two points lie on either side of the lid: discard is above the whole bin, trash below the
  // height of the closed cap.
  EXPECT_GT(bin.discard->localPosition.y, bin.bounds.max.y);
  EXPECT_LT(bin.trash->localPosition.y, kBinCapClosedHeight);

  const StoreSignAnchors sign = BuildStoreSign(*world.CreateObject("sign"), lib);
  ASSERT_TRUE(sign.board);
  // Both faces are children of the board, so turning the board turns them together.
  EXPECT_TRUE(sign.board->Find("Closed") && sign.board->Find("Open"));
  EXPECT_GT(sign.board->Find("Closed")->localPosition.z, 0.f) << "closed faces +z";

  const ComputerAnchors pc = BuildComputerDesk(*world.CreateObject("pc"), lib);
  ASSERT_TRUE(pc.monitor && pc.screen && pc.view);
  // Compares the view's direction with the line from the view to the screen, so moving either one
  // means aiming the view again. The two must not coincide, or there is no direction to normalize.
  EXPECT_GT(glm::dot(pc.view->Forward(), glm::normalize(pc.screen->Position() - pc.view->Position())), 0.99f);

  const NewspaperAnchors paper = BuildNewspaperStand(*world.CreateObject("paper"), lib);
  ASSERT_TRUE(paper.frontPage);
  // With two pages or more there is always another one to change to; the stand starts on page 0.
  EXPECT_GE(paper.frontPages.size(), 2u);
  EXPECT_EQ(paper.frontPage->material, paper.frontPages[0]);

  MeshRenderer* arrow = BuildInstructionArrow(*world.CreateObject("arrow"), lib);
  // The origin is at the tip, give or take 0.03, so placing the arrow at a point makes it point
  // there.
  EXPECT_LT(arrow->mesh->bounds().min.y, 0.f + 0.03f);
  EXPECT_GT(arrow->mesh->bounds().max.y, 0.3f) << "the arrow stands above its tip";
}

TEST(WalkerModelTest, EveryJointCarriesItsPartAndLooksDiffer) {
  World world;
  ModelLibrary lib;
  std::vector<WalkerLook> looks = CustomerLooks();
  looks.push_back(RestockerLook());
  looks.push_back(CashierLook());
  std::set<std::string> names;
  for (const WalkerLook& look : looks) {
    SCOPED_TRACE(look.name);
    names.insert(look.name);
    GameObject* go = world.CreateObject("walker");
    const WalkerParts w = BuildWalkerModel(*go, look, lib);
    for (Transform* j : w.rig.joints) {
      ASSERT_NE(j, nullptr);
      // The search includes descendants, so a part may hang on a child of the joint instead of the
      // joint itself.
      EXPECT_NE(j->gameObject().GetComponentInChildren<MeshRenderer>(), nullptr) << j->gameObject().name;
    }
    ASSERT_TRUE(w.holdPoint && w.payPoint && w.headTop);
    // The anchor lies above the nominal height, which leaves room over the head for whatever is
    // attached there.
    EXPECT_GT(w.headTop->Position().y, look.height);
    EXPECT_LT(w.holdPoint->localPosition.z, 0.f) << "in front (the walker faces -z)";
    // The head is about where the look's height says.
    const Transform* head = w.rig.joint(HumanoidJoint::Head);
    auto* r = head->gameObject().GetComponentInChildren<MeshRenderer>();
    // Mesh bounds are local, so they are taken to world space first. The walker stands at the
    // origin, which makes the world y its height above the floor.
    const float top = Transformed(r->mesh->bounds(), r->transform().LocalToWorld()).max.y;
    // For a look of height 1.7 the top of the head may lie anywhere from 1.62 to 1.78.
    EXPECT_NEAR(top, look.height, 0.08f);
  }
  // A repeated name would collapse in the set, so equal sizes mean that every look, staff
  // included, has its own.
  EXPECT_EQ(names.size(), looks.size());
}

}  // namespace
}  // namespace tb::test
