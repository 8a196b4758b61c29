// The store as the player sees it: rendered under SDL's offscreen driver from the entrance, the
// shelves, a checkout, the computer and the car park, with the shelves stocked and a few shoppers
// about. The pictures are written to $TB_SHOTS_DIR when it is set (scripts/store-shots.sh); the
// test itself checks that every view shows a lit, varied scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/models/BoxModels.h"
#include "content/models/ContentFixture.h"
#include "content/models/ProductModels.h"
#include "content/models/WalkerModels.h"
#include "content/store/StoreLayout.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PresentSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"

namespace tb::test {
namespace {

struct View {
  const char* name;
  Vec3 eye;
  Vec3 target;
  float fov = 60.f;
};

class StoreShots : public ::testing::Test {
 protected:
  void Open(int w, int h) {
    world.reset();
    window.reset();
    WindowDesc desc;
    desc.width = w;
    desc.height = h;
    desc.title = "store shots";
    std::string error;
    window = Window::Create(desc, &error);
    ASSERT_NE(window, nullptr) << error;
    world = std::make_unique<World>(7);
    render = world->AddSystem<RenderSystem>(*world, window.get());
    present = world->AddSystem<PresentSystem>(window.get());
    ASSERT_TRUE(render->lastError().empty()) << render->lastError();
    render->SetQualityLevel(2);
    models = std::make_unique<ModelLibrary>(ShippedSpecs());
    StoreContent content{models.get(), &ShippedCatalogue()};
    store = BuildStore(*world, content);
    Dress();
    GameObject* cam = world->CreateObject("ShotCamera");
    camera = cam->AddComponent<Camera>(60.f);
    camera->blendTime = 0.f;
  }

  void TearDown() override {
    world.reset();
    window.reset();
  }

  // Stocks the default displays (a product of the right kind on every slot, some slots part full),
  // prices the tags, lays a shopping on the first belt, leaves boxes at the delivery point and puts
  // shoppers and a cashier about.
  void Dress() {
    const Catalogue& cat = ShippedCatalogue();
    std::map<FurnitureType, std::vector<const ProductSO*>> byType;
    for (const ProductSO& p : cat.products) byType[p.furnitureType].push_back(&p);
    std::map<FurnitureType, std::size_t> next;
    int slotNo = 0;
    for (DisplayPlacement& d : store.defaultDisplays)
      for (SlotAnchors& s : d.anchors.slots) {
        auto& list = byType[d.anchors.furnitureType];
        if (list.empty()) continue;
        const ProductSO& p = *list[next[d.anchors.furnitureType]++ % list.size()];
        const int count = (slotNo++ % 4 == 3) ? p.gridLayoutInDisplay.productCount * 3 / 5 : p.gridLayoutInDisplay.productCount;
        for (int i = 0; i < count; ++i) {
          GameObject* unit = world->CreateObject("unit", s.productArea);
          unit->transform.localPosition = p.gridLayoutInDisplay.GetPositionFromIndex(i);
          unit->transform.localRotation = QuatFromEuler(p.gridLayoutInDisplay.productRotation);
          BuildProductModel(*unit, p, *models);
        }
        s.priceTag.productInfo->SetActive(true);
        s.priceTag.noProduct->SetActive(false);
        char price[32];
        std::snprintf(price, sizeof price, "$%.2f", p.marketPrice);
        s.priceTag.priceText->text = price;
        s.priceTag.priceText->color = Colors::Black;
        s.priceTag.countText->text = std::to_string(count);
      }
    // A shopping on the first counter's belt.
    CounterAnchors& counter = store.checkouts[0].counter;
    for (int i = 0; i < 7; ++i) {
      const ProductSO& p = cat.products[std::size_t(i * 5 % cat.products.size())];
      GameObject* unit = world->CreateObject("bought", counter.surface);
      unit->transform.localPosition = counter.grid.GetPositionFromIndex(i);
      unit->transform.localRotation = QuatFromYaw(float(i) * 47.f);
      unit->transform.localScale = Vec3(counter.grid.scaleMultiplier);
      BuildProductModel(*unit, p, *models);
    }
    counter.till.waitingSign->SetActive(false);
    counter.till.totalAmountText->gameObject().SetActive(true);
    counter.till.totalAmountText->text = "Total:  $18.40";
    // Boxes waiting at the delivery point, one of them open.
    const Vec3 drop = store.deliveryPoint->Position();
    const BoxSize sizes[] = {BoxSize::_30x20x20, BoxSize::_20x20x20, BoxSize::_20x20x10, BoxSize::_15x15x15};
    for (int i = 0; i < 4; ++i) {
      const Vec3 o = models->specs().Box(sizes[i]).outer;
      GameObject* box = world->CreateObject("box");
      box->transform.localPosition = Vec3(drop.x + 0.35f * float(i % 2), o.y * 0.5f + (i >= 2 ? 0.2f : 0.f), drop.z - 0.3f * float(i / 2));
      box->transform.localRotation = QuatFromYaw(float(i) * 23.f);
      const BoxAnchors a = BuildBoxModel(*box, sizes[i], *models);
      if (i == 1) {
        a.animation->Sample("Open", a.animation->Length("Open"));
        const ProductSO& p = cat.products[0];
        for (int k = 0; k < p.gridLayoutInBox.productCount && p.boxSize == sizes[i]; ++k) {
          GameObject* u = world->CreateObject("inbox", a.productArea);
          u->transform.localPosition = p.gridLayoutInBox.GetPositionFromIndex(k);
          BuildProductModel(*u, p, *models);
        }
      }
    }
    // Shoppers: two queueing, two browsing, one at the door; a cashier at the second counter.
    auto controller = MakeHumanoidController();
    std::vector<WalkerLook> looks = CustomerLooks();
    auto walker = [&](const WalkerLook& look, const Vec3& at, float yaw, const char* state) {
      GameObject* go = world->CreateObject("walker");
      go->transform.localPosition = at;
      go->transform.localRotation = QuatFromYaw(yaw);
      BuildWalkerModel(*go, look, *models);
      auto* anim = go->AddComponent<Animator>();
      anim->SetController(controller);
      anim->Play(state);
    };
    walker(looks[0], store.checkouts[0].queueSpots[0]->Position(), -90.f, "Idle1");
    walker(looks[1], store.checkouts[0].queueSpots[1]->Position(), 180.f, "Idle2");
    walker(looks[2], {-5.9f, 0.f, -4.3f}, 90.f, "Look");
    walker(looks[3], {-2.2f, 0.f, -4.3f}, 20.f, "Walk");
    walker(looks[5], {-0.6f, 0.f, -10.6f}, 0.f, "Idle1");
    walker(looks[6], {1.2f, 0.f, -4.2f}, 160.f, "Walk");
    walker(CashierLook(), store.checkouts[1].counter.cashierSpot->Position(), 90.f, "Idle1");
  }

  Image Shoot(const View& v) {
    camera->transform().localPosition = v.eye;
    camera->transform().LookAt(v.target);
    camera->fieldOfView = v.fov;
    present->RequestCapture();
    world->Step(1.f / 60.f);
    Image img = present->LastCapture();
    if (std::getenv("TB_SHOTS_STATS")) {
      const RenderStats& st = render->stats();
      std::printf("%-16s draws %4d (shadow %3d) instances %5d culled %5d triangles %7d lamps %d\n", v.name, st.drawCalls,
                  st.shadowDrawCalls, st.instances, st.culled, st.triangles, st.lampsLit);
    }
    if (const char* dir = std::getenv("TB_SHOTS_DIR")) {
      std::string error;
      EXPECT_TRUE(img.WritePng(std::string(dir) + "/" + v.name + ".png", &error)) << error;
    }
    return img;
  }

  // The picture is lit (not black, not blown out) and shows a scene (not one flat colour).
  static void ExpectReadable(const Image& img, const char* name) {
    ASSERT_FALSE(img.Empty()) << name;
    double sum = 0.0, sum2 = 0.0;
    int dark = 0, n = 0;
    for (int y = 0; y < img.height; y += 4)
      for (int x = 0; x < img.width; x += 4) {
        const Color c = img.At(x, y);
        const double l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        sum += l;
        sum2 += l * l;
        dark += l < 0.06;
        ++n;
      }
    const double mean = sum / n, sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    EXPECT_GT(mean, 0.25) << name << " is too dark";
    EXPECT_LT(mean, 0.85) << name << " is washed out";
    EXPECT_GT(sd, 0.07) << name << " shows next to nothing";
    EXPECT_LT(double(dark) / n, 0.1) << name << " has large black areas";
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<World> world;
  std::unique_ptr<ModelLibrary> models;
  RenderSystem* render = nullptr;
  PresentSystem* present = nullptr;
  Camera* camera = nullptr;
  StoreLayout store;
};

TEST_F(StoreShots, TheStoreReadsFromThePlayersPlaces) {
  Open(1280, 720);
  // Let the walkers settle into their poses.
  for (int i = 0; i < 20; ++i) world->Step(1.f / 60.f);
  const Transform& counterView = store.checkouts[0].viewCamera->transform;
  const Transform& pcView = store.computer.viewCamera->transform;
  const View views[] = {
      {"entrance", {0.4f, 1.62f, -0.5f}, {-1.8f, 1.05f, -7.5f}},
      {"shelves", {-4.5f, 1.6f, -5.6f}, {-6.8f, 0.95f, -3.9f}},
      {"aisle", {1.2f, 1.6f, -9.6f}, {-3.5f, 0.9f, -6.f}},
      {"chilled", {0.9f, 1.6f, -7.2f}, {-1.6f, 0.9f, -10.4f}},
      {"frozen", {-1.4f, 1.6f, -6.6f}, {-2.6f, 0.5f, -8.3f}},
      {"checkout", counterView.Position(), counterView.Position() + counterView.Forward(),
       store.checkouts[0].viewCamera->GetComponent<Camera>()->fieldOfView},
      {"computer", pcView.Position(), pcView.Position() + pcView.Forward(), 50.f},
      {"outside", {1.5f, 1.7f, 12.5f}, {0.f, 2.1f, 0.f}},
  };
  for (const View& v : views) ExpectReadable(Shoot(v), v.name);
}

TEST_F(StoreShots, AtNightTheLampsKeepTheStoreReadable) {
  Open(1280, 720);
  // What the day clock sets for the night: its sky, ambient and a faint moon; the lamps on.
  RenderSettings& rs = render->settings();
  store.skyMaterial->SetTexture("_Texture1", store.sky.night.texture);
  store.skyMaterial->SetTexture("_Texture2", store.sky.night.texture);
  rs.ambientColor = store.sky.night.ambient;
  store.sun->color = store.sky.night.light;
  store.sun->intensity = 0.05f;
  for (GameObject* lamp : store.lamps) lamp->SetActive(true);
  for (int i = 0; i < 5; ++i) world->Step(1.f / 60.f);
  ExpectReadable(Shoot({"night_entrance", {0.4f, 1.62f, -0.5f}, {-1.8f, 1.05f, -7.5f}}), "night_entrance");
  const Image outside = Shoot({"night_outside", {1.5f, 1.7f, 12.5f}, {0.f, 2.1f, 0.f}});
  // Outside is dark, but the lit sign and windows stand out.
  ASSERT_FALSE(outside.Empty());
  const Color sign = outside.At(outside.width / 2, int(outside.height * 0.41f));
  EXPECT_GT(sign.r + sign.g + sign.b, 0.6f) << "the lit sign reads at night";
}

TEST_F(StoreShots, AtNightTheWindowsShowTheDarkOutside) {
  Open(1280, 720);
  RenderSettings& rs = render->settings();
  // What the day clock sets at noon and at night (as above), the lamps on only at night.
  auto light = [&](const SkySet& sky, float sun, bool lamps) {
    store.skyMaterial->SetTexture("_Texture1", sky.texture);
    store.skyMaterial->SetTexture("_Texture2", sky.texture);
    rs.ambientColor = sky.ambient;
    store.sun->color = sky.light;
    store.sun->intensity = sun;
    for (GameObject* lamp : store.lamps) lamp->SetActive(lamps);
    for (int i = 0; i < 5; ++i) world->Step(1.f / 60.f);
  };
  // Mean brightness (luminance of the sRGB values) of a patch of the view that is all window:
  // the houses and the car park across the road, seen through the glass right of the door.
  auto throughWindow = [](const Image& img) {
    double sum = 0.0;
    int n = 0;
    for (int y = int(img.height * 0.42f); y < int(img.height * 0.62f); ++y)
      for (int x = int(img.width * 0.57f); x < int(img.width * 0.66f); ++x, ++n) {
        const Color c = img.At(x, y);
        sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
      }
    return n ? sum / n : 0.0;
  };
  const View view{"window", {1.5f, 1.6f, -5.5f}, {-0.5f, 1.9f, 0.f}};
  light(store.sky.day, 1.05f, false);
  const double day = throughWindow(Shoot({"window_day", view.eye, view.target}));
  light(store.sky.night, 0.05f, true);
  const double night = throughWindow(Shoot({"window_night", view.eye, view.target}));
  // The same night with the glass taken out: what the outside itself looks like.
  std::vector<GameObject*> glass;
  for (MeshRenderer* r : world->FindAll<MeshRenderer>())
    if (r->gameObject().name == "Windows") glass.push_back(&r->gameObject());
  ASSERT_FALSE(glass.empty());
  for (GameObject* g : glass) g->SetActive(false);
  world->Step(1.f / 60.f);
  const double open = throughWindow(Shoot({"window_night_open", view.eye, view.target}));
  std::printf("through the window: day %.3f, night %.3f, night without the glass %.3f\n", day, night, open);
  EXPECT_LT(night, 0.55 * day) << "the night through the glass reads as night, not grey haze";
  EXPECT_LT(night - open, 0.06) << "the lit glass adds little over the dark outside";
  EXPECT_GT(day, 0.3) << "the day outside stays bright through the glass";
}

TEST_F(StoreShots, WideScreenFromTheEntrance) {
  Open(2400, 1080);
  for (int i = 0; i < 10; ++i) world->Step(1.f / 60.f);
  ExpectReadable(Shoot({"entrance_wide", {0.4f, 1.62f, -0.5f}, {-1.8f, 1.05f, -7.5f}, 55.f}), "entrance_wide");
}

}  // namespace
}  // namespace tb::test
