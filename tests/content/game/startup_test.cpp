// The game's start-up asked for a part of the game: each part alone, on the saved game, the
// catalogue and the cash, makes its managers and no others', starts and plays a few seconds
// without its neighbours; and the store without a sound device, screens or player still runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <functional>
#include <memory>
#include <string>

#include "checkout/CheckoutManager.h"
#include "content/game/GameAssembly.h"
#include "content/sound/SoundBank.h"
#include "content/models/ContentFixture.h"
#include "core/Catalogue.h"
#include "core/SaveController.h"
#include "customers/Customer.h"
#include "customers/CustomerController.h"
#include "day/DayNightManager.h"
#include "day/SpeedUpTimeController.h"
#include "furniture/FurnitureGenerator.h"
#include "furniture/FurnitureManager.h"
#include "ordering/ComputerStoreController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "progression/StoreLevelController.h"
#include "progression/TutorialManager.h"
#include "staff/RestockerManager.h"
#include "services/AdsManager.h"
#include "settings/SettingsController.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "stock/AnimationUtility.h"
#include "stock/BoxManager.h"
#include "stock/DisplayManager.h"
#include "stock/TrashBinManager.h"

namespace tb::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

// The shipped catalogue with the game's models, sounds and templates, made once for the program.
struct Shipped {
  Catalogue catalogue;
  std::unique_ptr<GameAssets> assets;
  Shipped() {
    std::string error;
    EXPECT_TRUE(LoadCatalogue(CataloguePath(), catalogue, error)) << error;
    assets = std::make_unique<GameAssets>(catalogue, ShippedSpecs());
  }
};
Shipped& Game() {
  static Shipped shipped;
  return shipped;
}

// A headless world: no window, no sound device.
EngineOptions Headless() {
  EngineOptions o;
  o.pumpEvents = false;
  o.recordAddresses = true;
  o.audioSettings.headless = true;
  return o;
}

// What a part makes, told by one manager (or object) of it.
struct PartCase {
  const char* name;
  GamePart part;
  std::function<bool(GameStartup&)> made;
};

const PartCase kParts[] = {
    {"Notifications", GamePart::Notifications, [](GameStartup&) { return NotificationController::Instance != nullptr; }},
    {"Ads", GamePart::Ads, [](GameStartup&) { return AdsManager::Instance != nullptr; }},
    {"Sound", GamePart::Sound, [](GameStartup&) { return SoundController::Instance != nullptr; }},
    {"Settings", GamePart::Settings, [](GameStartup&) { return SettingsController::Instance != nullptr; }},
    {"Day", GamePart::Day, [](GameStartup&) { return DayNightManager::Instance != nullptr; }},
    {"SpeedUp", GamePart::SpeedUp, [](GameStartup&) { return SpeedUpTimeController::Instance != nullptr; }},
    {"Animations", GamePart::Animations, [](GameStartup&) { return AnimationUtility::Instance != nullptr; }},
    {"Generators", GamePart::Generators, [](GameStartup&) { return FurnitureGenerator::Instance != nullptr; }},
    {"Prices", GamePart::Prices, [](GameStartup&) { return PriceController::Instance != nullptr; }},
    {"Store", GamePart::Store, [](GameStartup& s) { return s.scene().parts.computer != nullptr; }},
    {"Displays", GamePart::Displays, [](GameStartup&) { return DisplayManager::Instance != nullptr; }},
    {"Boxes", GamePart::Boxes, [](GameStartup&) { return BoxManager::Instance != nullptr; }},
    {"Furniture", GamePart::Furniture, [](GameStartup&) { return FurnitureManager::Instance != nullptr; }},
    {"TrashBin", GamePart::TrashBin, [](GameStartup&) { return TrashBinManager::Instance != nullptr; }},
    {"Progression", GamePart::Progression, [](GameStartup&) { return StoreLevelController::Instance != nullptr; }},
    {"Tutorial", GamePart::Tutorial, [](GameStartup&) { return TutorialManager::Instance != nullptr; }},
    {"Ordering", GamePart::Ordering, [](GameStartup&) { return ComputerStoreController::Instance != nullptr; }},
    {"Checkout", GamePart::Checkout, [](GameStartup&) { return CheckoutManager::Instance != nullptr; }},
    {"Customers", GamePart::Customers, [](GameStartup&) { return CustomerController::Instance != nullptr; }},
    {"Player", GamePart::Player, [](GameStartup&) { return PlayerController::Instance != nullptr; }},
    {"Screens", GamePart::Screens, [](GameStartup& s) { return s.scene().screens != nullptr; }},
    {"Staff", GamePart::Staff, [](GameStartup&) { return RestockerManager::Instance != nullptr; }},
};

TEST(GameStartup, EachPartAloneMakesItsManagersOnlyAndPlaysWithoutItsNeighbours) {
  Shipped& shipped = Game();
  for (const PartCase& c : kParts) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    SaveStore store(dir.path());
    World world(1);
    AddEngineSystems(world, Headless());
    GameStartup startup(world, store, &shipped.catalogue, ContentOf(*shipped.assets, {}), {c.part}, shipped.assets.get());
    startup.AddManagers();
    startup.AddStoreManagers();
    startup.AddPlayerAndScreens();
    ASSERT_TRUE(SaveController::Instance);
    EXPECT_TRUE(c.made(startup));
    for (const PartCase& other : kParts) {
      if (other.part == c.part) continue;
      EXPECT_FALSE(other.made(startup)) << other.name << " was made too";
    }
    world.Start();
    for (int i = 0; i < 180; ++i) world.Step(kFrame);
    EXPECT_EQ(SaveController::Instance, startup.scene().game->GetComponent<SaveController>());
  }
}

TEST(GameStartup, TheStoreWithoutSoundScreensOrPlayerStartsAndItsFirstCustomerWalksIn) {
  Shipped& shipped = Game();
  testing_support::TempDir dir;
  SaveStore store(dir.path());
  World world(1);
  EngineOptions engine = Headless();
  engine.audio = false;
  engine.ui = false;
  AddEngineSystems(world, engine);
  GameStartup startup(world, store, &shipped.catalogue, ContentOf(*shipped.assets, {}),
                      GameParts::All().Without(GamePart::Sound).Without(GamePart::Screens).Without(GamePart::Player),
                      shipped.assets.get());
  startup.AddManagers();
  startup.AddStoreManagers();
  startup.AddPlayerAndScreens();
  ASSERT_FALSE(SoundController::Instance);
  ASSERT_FALSE(PlayerController::Instance);
  ASSERT_FALSE(world.GetSystem<AudioSystem>());
  ASSERT_TRUE(startup.scene().parts.computer);
  world.Start();
  // The first customer comes at once and walks into the store.
  world.Step(kFrame);
  const auto customers = world.FindAll<Customer>();
  ASSERT_FALSE(customers.empty());
  const Vec3 from = customers.front()->transform().Position();
  for (int i = 0; i < 600; ++i) world.Step(kFrame);
  EXPECT_GT(glm::length(customers.front()->transform().Position() - from), 1.f);
}

// The whole game's sounds without a sound device (headless) and with SDL's dummy one. Each run has
// its own sounds, so what one made does not show in the other.
class GameSounds : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(HeadlessAndDevice, GameSounds, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Headless" : "Device"; });

TEST_P(GameSounds, WithoutADeviceNothingIsMadeYetEverySoundIsPlayedAndWithOneMusicIsOnlyStreamed) {
  const bool headless = GetParam();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Shipped& shipped = Game();
  GameAssets assets(shipped.catalogue, ShippedSpecs());
  testing_support::TempDir dir;
  SaveStore store(dir.path());
  World world(1);
  EngineOptions engine = Headless();
  engine.audioSettings.headless = headless;
  AddEngineSystems(world, engine);
  GameStartup startup(world, store, &shipped.catalogue, ContentOf(assets, {}), GameParts::All(), &assets);
  startup.AddManagers();
  startup.AddStoreManagers();
  startup.AddPlayerAndScreens();
  world.Start();
  const AudioSystem* audio = world.GetSystem<AudioSystem>();
  ASSERT_TRUE(audio);
  if (!headless && !audio->hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open: " << audio->deviceError();
  // Frames paced as a player's are, until the effects are made (with a device) and for at least a
  // second; the loading screen lasts 3.2 s.
  int frames = 0;
  for (auto next = std::chrono::steady_clock::now(); frames < 192 && (frames < 60 || audio->preloadsLeft() > 0); ++frames) {
    world.Step(kFrame);
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  SoundController& sound = *SoundController::Instance;
  for (int i = 0; i < kAudioNameCount; ++i) sound.PlayAudioClip(static_cast<AudioName>(i));
  world.Step(kFrame);

  // Every effect asked for is on a voice, as tests and script queries see it, device or none.
  for (int i = 0; i < kAudioNameCount; ++i) {
    const AudioClip* clip = sound.Clip(static_cast<AudioName>(i)).get();
    int voices = 0;
    for (const VoiceInfo& v : audio->Voices()) voices += v.clip == clip ? 1 : 0;
    EXPECT_EQ(voices, 1) << clip->name();
  }
  for (const auto& track : sound.Sounds().musicAudioClipArray) EXPECT_FALSE(track->loaded()) << track->name();
  int made = 0;
  for (const auto& clip : sound.Sounds().soundAudioClipArray) made += clip->loaded() ? 1 : 0;
  if (headless) {
    EXPECT_EQ(made, 0);  // not one effect made
    EXPECT_FALSE(assets.sounds->WalkLoop()->loaded());
    EXPECT_EQ(audio->streamsOpened(), 0);
    EXPECT_EQ(audio->streamedBytes(), 0u);
  } else {
    // Made on a worker behind the loading screen, before anything asked for them.
    EXPECT_EQ(audio->preloadsLeft(), 0);
    EXPECT_LT(frames, 192);
    EXPECT_EQ(made, kAudioNameCount);
    EXPECT_GE(audio->streamsOpened(), 1);  // the first track, streamed
    EXPECT_LE(audio->streamedBytes(), 16u << 20);
  }
}

}  // namespace
}  // namespace tb::test
