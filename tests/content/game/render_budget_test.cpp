// What a Medium frame of the stocked store costs the renderer, counted on the CPU (no GPU needed):
// the largest store (every section open) with every display slot full and 500 boxes in the back,
// seen from the player's places. Triangles and draw calls are machine-independent, so they stay
// within the frame's budget here; times are the benchmarks' (bench/game, bench/render).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "automation/GameRig.h"
#include "automation/StockedStore.h"
#include "core/SaveController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace tb::test {
namespace {

using bench::GameRig;
using bench::RigOptions;
using bench::ScratchDir;

constexpr int kMaxTriangles = 200000;
constexpr int kMaxDraws = 80;

struct Pose {
  const char* name;
  Vec3 eye;
  Vec3 target;
};

TEST(RenderBudget, AMediumFrameOfTheStockedStoreStaysWithinItsTrianglesAndDraws) {
  ScratchDir dir("render_budget");
  std::string why;
  ASSERT_TRUE(MakeStockedSave(dir.path, why)) << why;
  RigOptions o;
  o.saveDir = dir.path;
  GameRig rig(o);
  ASSERT_TRUE(rig.ok) << rig.error;
  rig.Frames(10);
  int units = 0;
  for (const DisplayData& d : SaveController::Instance->Progression.DisplayDataList)
    for (const DisplayProductQuantity& q : d.displayProductQuantityList) units += q.Quantity();
  ASSERT_GT(units, 2000) << "the store did not load stocked";
  rig.render->SetQualityLevel(int(QualityLevel::Medium));

  // The player's own view first, then a camera of ours at the places a player stands.
  RenderStats own = rig.render->CountFrame();
  std::printf("player view: triangles %d draws %d instances %d texts %d\n", own.triangles, own.drawCalls, own.instances,
              own.texts);
  EXPECT_LE(own.triangles, kMaxTriangles);
  EXPECT_LE(own.drawCalls, kMaxDraws);
  EXPECT_GT(own.instances, 0);

  GameObject* go = rig.world->CreateObject("BudgetCamera");
  auto* cam = go->AddComponent<Camera>(60.f);
  cam->blendTime = 0.f;
  cam->priority = 100;
  const Pose poses[] = {
      {"entrance", {0.f, 1.6f, -12.f}, {0.f, 1.f, 0.f}},
      {"aisles", {-4.f, 1.6f, -5.f}, {4.f, 1.f, 4.f}},
      {"shelves close", {-2.f, 1.6f, -1.f}, {0.f, 1.f, 1.f}},
      {"from the back", {0.f, 1.6f, 9.f}, {0.f, 1.f, -6.f}},
  };
  for (const Pose& p : poses) {
    go->transform.localPosition = p.eye;
    go->transform.LookAt(p.target);
    rig.Frames(1);
    const RenderStats st = rig.render->CountFrame();
    std::printf("%s: triangles %d draws %d instances %d texts %d\n", p.name, st.triangles, st.drawCalls, st.instances,
                st.texts);
    EXPECT_LE(st.triangles, kMaxTriangles) << p.name;
    EXPECT_LE(st.drawCalls, kMaxDraws) << p.name;
    EXPECT_GT(st.instances, 100) << p.name << " shows next to nothing";
  }
}

}  // namespace
}  // namespace tb::test
