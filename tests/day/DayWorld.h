// A small store for the day's tests: the saved game, cash, ads, the clock with its sign, the
// statistics (the managers made by the game's start-up, GameStartup) and the HUD screens, on fixed
// 1/60 s frames (or any frame the test asks for).
//
// Nothing else of the game is there: no player, customers or sections controller (the rent then
// comes from the fixture's own sections), so the day's code meets its neighbours' absence too.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/game/GameAssembly.h"
#include "core/Catalogue.h"
#include "core/Definitions.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "day/DailyStatisticsManager.h"
#include "day/DayInfoUI.h"
#include "day/DayNightManager.h"
#include "shell/DaySummaryUI.h"
#include "day/NightLight.h"
#include "day/SpeedUpTimeController.h"
#include "day/StoreStatus.h"
#include "day/StoreStatusSign.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Light.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "platform/script/ScriptSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UISystem.h"
#include "services/AdsManager.h"
#include "kit/FaderUI.h"
#include "shell/HouseAdUI.h"
#include "shell/LoadingUI.h"
#include "kit/NotificationController.h"
#include "kit/NotificationUI.h"
#include "shell/OverlayUI.h"
#include "shell/ResourcesUI.h"

namespace tb::testing {

constexpr float kFrame = 1.f / 60.f;

struct DayWorldOptions {
  AdMode ads = AdMode::Instant;
  bool script = false;      // a ScriptSystem first of all (its registry gets the queries)
  bool loading = false;     // a loading screen (it starts the first day by itself)
  Vec2 screen{1920.f, 1080.f};
  float baseDailyRent = 10.f;
  // The save folder; empty: a fresh one of the world's own (a second world may share a first's).
  std::filesystem::path saveDir{};
  // Called after the managers exist and before the start step (tune fields, add components).
  std::function<void(World&)> beforeStart{};
};

class DayWorld {
 public:
  explicit DayWorld(DayWorldOptions options = {}) : options_(std::move(options)) {
    if (options_.script) script = world.AddSystem<ScriptSystem>();
    EngineOptions engine;
    engine.screenSize = options_.screen;
    engine.pumpEvents = false;
    engine.serviceSettings.adMode = options_.ads;
    engine.recordAddresses = true;
    engine.physics = false;
    engine.navigation = false;
    engine.audio = false;
    engine.render = false;
    const EngineSystems systems = AddEngineSystems(world, engine);
    input = systems.input;
    services = systems.services;
    ui = systems.ui;

    // Two sections with daily rents of 15 and 25 on top of the base rent.
    catalogue.sections = {SectionSO{1, "Back Room", 1, -1, 100.f, 15.f}, SectionSO{2, "Garden", 2, 1, 300.f, 25.f}};
    catalogue.baseDailyRent = options_.baseDailyRent;
    // Light over the day: a ramp of intensity, blue at night and yellow by day.
    catalogue.lightPreset.DayLightIntensity.keys = {{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}};
    catalogue.lightPreset.DayFillColor.keys = {{0.f, Color(0.f, 0.f, 1.f, 1.f)}, {0.5f, Color(1.f, 1.f, 0.f, 1.f)}};

    GameStartup startup(world, store, &catalogue, {},
                        {GamePart::Notifications, GamePart::Ads, GamePart::Day, GamePart::SpeedUp});
    startup.AddManagers();
    save = SaveController::Instance;
    ids = IDManager::Instance;
    money = MoneyController::Instance;
    notifications = NotificationController::Instance;
    ads = AdsManager::Instance;
    status = StoreStatus::Instance;
    clock = DayNightManager::Instance;
    stats = DailyStatisticsManager::Instance;
    speedUp = SpeedUpTimeController::Instance;

    GameObject* sunObject = world.CreateObject("Sun");
    sun = sunObject->AddComponent<Light>(LightType::Directional);
    clock->directionalLight = sun;

    sign = world.CreateObject("StoreSign")->AddComponent<StoreStatusSign>();
    clock->storeStatusSign = sign;

    fader = world.CreateObject("FaderUI")->AddComponent<FaderUI>();
    clock->faderUI = fader;
    dayInfo = world.CreateObject("DayInfoUI")->AddComponent<DayInfoUI>();
    summary = world.CreateObject("DaySummaryUI")->AddComponent<DaySummaryUI>();
    overlay = world.CreateObject("OverlayUI")->AddComponent<OverlayUI>();
    resources = world.CreateObject("ResourcesUI")->AddComponent<ResourcesUI>();
    notificationUI = world.CreateObject("NotificationUI")->AddComponent<NotificationUI>();
    houseAd = world.CreateObject("HouseAdUI")->AddComponent<HouseAdUI>();
    if (options_.loading) loading = world.CreateObject("LoadingUI")->AddComponent<LoadingUI>();

    if (options_.beforeStart) options_.beforeStart(world);
    world.Start();
  }

  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  void Seconds(float s, float dt = kFrame) { Frames(int(s / dt + 0.5f), dt); }
  // Runs frames until `done` holds (at most `limit` frames); true when it held.
  bool RunUntil(const std::function<bool()>& done, int limit = 100000, float dt = kFrame) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world.Step(dt);
    }
    return done();
  }

  // The morning of a new day, with the fader's black moment passed.
  void StartMorning() {
    clock->StartNewDay();
    Seconds(DayNightManager::NEW_DAY_DELAY + 0.05f);
  }
  void OpenStore() {
    if (!status->IsOpen()) sign->Interact();
    Seconds(StoreStatusSign::TURN_TIME + 0.05f);
  }
  // Runs the open store up to the day's end.
  bool RunToDayEnd(float dt = 0.5f) {
    return RunUntil([&] { return clock->DayEnded(); }, 10000, dt);
  }

  // Taps the on-screen button with this label.
  void Press(const std::string& label) {
    Frames(1);
    const auto p = ui->FindButton(label);
    ASSERT_TRUE(p.has_value()) << "no button " << label;
    input->Scripted().Tap(*p);
    Frames(4);
  }
  bool HasButton(const std::string& label) const { return ui->FindButton(label).has_value(); }

  DayWorldOptions options_;
  testing_support::TempDir dir;
  SaveStore store{options_.saveDir.empty() ? dir.path() : options_.saveDir};
  Catalogue catalogue;
  World world{7};

  ScriptSystem* script = nullptr;
  InputSystem* input = nullptr;
  PlatformServices* services = nullptr;
  UISystem* ui = nullptr;
  SaveController* save = nullptr;
  IDManager* ids = nullptr;
  MoneyController* money = nullptr;
  NotificationController* notifications = nullptr;
  AdsManager* ads = nullptr;
  StoreStatus* status = nullptr;
  DayNightManager* clock = nullptr;
  DailyStatisticsManager* stats = nullptr;
  SpeedUpTimeController* speedUp = nullptr;
  Light* sun = nullptr;
  StoreStatusSign* sign = nullptr;
  FaderUI* fader = nullptr;
  DayInfoUI* dayInfo = nullptr;
  DaySummaryUI* summary = nullptr;
  OverlayUI* overlay = nullptr;
  ResourcesUI* resources = nullptr;
  NotificationUI* notificationUI = nullptr;
  HouseAdUI* houseAd = nullptr;
  LoadingUI* loading = nullptr;
};

}  // namespace tb::testing
