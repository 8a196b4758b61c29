// Analytics consent and the local play-events file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "platform/services/PlatformServices.h"
#include "services/AdsManager.h"
#include "services/BankController.h"
#include "services/PlayEventLog.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
// Checks the play-event file first by itself, then behind the player's consent. The log tests
// append straight to a `PlayEventLog` and read the file back with the two helpers. `ConsentWorld`
// puts the bank controller on top of a save, the money and the services. Its tests set consent,
// step frames until the services have answered, and then record events. The same world serves the
// free offers, where an ad has to load and close before anything is paid.
constexpr float kFrame = 1.f / 60.f;

// Parsing runs with exceptions off, so a broken line becomes a discarded value and still counts in
// the size. A file that cannot be opened gives an empty list.
std::vector<nlohmann::json> Lines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line, nullptr, false));
  return out;
}

// Looks at the entry itself, not at what a link points to. The mask keeps the permission bits, so
// 0100600 gives 0600; a missing file gives 0.
unsigned Mode(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

TEST(PlayEventLog, MadeByTheFirstEventOwnerOnlyWithOneObjectALine) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "events.jsonl";
  PlayEventLog log(file, 4096);
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(log.Append({{"event", "day_end"}, {"day", 1}}));
  // The line break inside the value is escaped by the JSON writer, so this event still takes one
  // line of the file and reads back unchanged.
  ASSERT_TRUE(log.Append({{"event", "purchase"}, {"kind", "order\nwith a break"}}));
  EXPECT_EQ(Mode(file), 0600u);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["day"], 1);
  EXPECT_EQ(lines[1]["kind"], "order\nwith a break");
}

TEST(PlayEventLog, AtTheCapTheFileIsRotatedOnceSoNeitherOutgrowsIt) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "events.jsonl";
  const std::uintmax_t cap = 300;
  PlayEventLog log(file, cap);
  // Each line takes some 30 bytes, so a hundred need about 3000. That is far more than two files
  // of 300 hold, and rotation has to happen repeatedly.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(log.Append({{"event", "level_up"}, {"level", i}}));
  EXPECT_LE(fs::file_size(file), cap);
  EXPECT_LE(fs::file_size(log.rotatedFile()), cap);
  // A later rotation replaces the one rotated file instead of numbering further ones, which bounds
  // the total at two caps.
  EXPECT_FALSE(fs::exists(dir.path() / "events.jsonl.2"));
  // Nothing was lost between the two files' last lines: the newest is the last written.
  EXPECT_EQ(Lines(file).back()["level"], 99);
  // One event larger than the cap is dropped, never written.
  EXPECT_FALSE(log.Append({{"event", std::string(400, 'x')}}));
  EXPECT_LE(fs::file_size(file), cap);
}

TEST(PlayEventLog, ALinkPlantedInItsPlaceIsNotWrittenThrough) {
  testing_support::TempDir dir;
  const fs::path target = dir.path() / "elsewhere";
  { std::ofstream(target) << "keep\n"; }
  const fs::path file = dir.path() / "events.jsonl";
  fs::create_symlink(target, file);
  PlayEventLog log(file, 4096);
  // Append reports failure when its path is a symbolic link, and the text of the file behind the
  // link stays as it was.
  EXPECT_FALSE(log.Append({{"event", "day_end"}}));
  std::ifstream in(target);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "keep\n");
}

// The saved game, the services and the bank controller, with the services' start-up answering on
// the next frame.
struct ConsentWorld {
  ConsentWorld() {
    services = world.AddSystem<PlatformServices>(ServiceSettings{}, true);
    GameObject* game = world.CreateObject("[Game]");
    save = game->AddComponent<SaveController>(store);
    game->AddComponent<MoneyController>();
    game->AddComponent<AdsManager>();
    bank = game->AddComponent<BankController>();
    world.Start();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // `store` is built from `dir`, and both outlive the world, whose save controller was given the
  // store.
  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  World world;
  PlatformServices* services = nullptr;
  SaveController* save = nullptr;
  BankController* bank = nullptr;
};

TEST(Consent, WithoutItNothingIsRecordedAndTheFileIsNeverMade) {
  ConsentWorld w;
  w.Frames(3);
  ASSERT_FALSE(w.bank->AllowAnalytics());
  // Recording without consent is a harmless call: callers need not ask first, and no file appears.
  for (int i = 0; i < 5; ++i) w.bank->RecordPlayEvent("day_end", {{"day", i}});
  EXPECT_FALSE(w.bank->IsCollecting());
  EXPECT_FALSE(fs::exists(w.bank->PlayEventFile()));
  EXPECT_EQ(w.bank->PlayEventFile().parent_path(), w.dir.path());
}

TEST(Consent, AgreedBeforeTheServicesStartItRecordsOnceTheyHaveOneLineAnEventUnderTheCap) {
  ConsentWorld w;
  // The choice is stored in the save at once, although collecting cannot begin until the services
  // have started.
  w.bank->AllowAnalytics(true);  // the services answer on the first frame
  EXPECT_TRUE(w.save->Permissions.AllowAnalytics);
  // An event recorded too early is dropped, not queued: the file later holds just the three
  // `level_up` lines.
  w.bank->RecordPlayEvent("too_early");
  EXPECT_FALSE(fs::exists(w.bank->PlayEventFile()));
  w.Frames(2);
  ASSERT_TRUE(w.bank->IsCollecting());
  w.bank->playEventFileCap = 2000;
  for (int i = 0; i < 3; ++i) w.bank->RecordPlayEvent("level_up", {{"level", i + 2}});
  const auto lines = Lines(w.bank->PlayEventFile());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "level_up");
  EXPECT_EQ(lines[2]["level"], 4);
  EXPECT_EQ(Mode(w.bank->PlayEventFile()), 0600u);
}

TEST(BankController, TheFreeOffersPayTheirAmountsWhenTheAdCloses) {
  ConsentWorld w;
  // Two seconds of frames give the first ad time to load; an offer made with none ready would be
  // refused.
  w.Frames(120);
  const float cash = MoneyController::Instance->Money();
  const int energy = MoneyController::Instance->Energy();
  ASSERT_TRUE(w.bank->FreeCashAd());
  // The ad is closed as soon as it allows it. The limit of 1800 frames, 30 seconds, ends the loop
  // if it never closes.
  for (int i = 0; i < 60 * 30 && AdsManager::Instance->IsShowingAd(); ++i) {
    if (w.services->houseAds()->CanClose()) w.services->houseAds()->Close();
    w.Frames(1);
  }
  EXPECT_FLOAT_EQ(MoneyController::Instance->Money(), cash + 50.f);
  EXPECT_EQ(MoneyController::Instance->Energy(), energy);
  // The first ad is used up, so the next one gets two seconds to load before the energy offer.
  w.Frames(120);
  ASSERT_TRUE(w.bank->FreeEnergyAd());
  for (int i = 0; i < 60 * 30 && AdsManager::Instance->IsShowingAd(); ++i) {
    if (w.services->houseAds()->CanClose()) w.services->houseAds()->Close();
    w.Frames(1);
  }
  EXPECT_EQ(MoneyController::Instance->Energy(), energy + 10);
}

}  // namespace
}  // namespace tb
