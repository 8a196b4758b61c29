/*
 * Offers free cash and energy for watching an ad, and gates play events behind the player's
 * consent. Rewards go through AdsManager and reach MoneyController when the ad closes. Analytics
 * starts once the service is ready and consent is given, in either order, and RecordPlayEvent then
 * feeds both the service and a local log.
 */
#include "services/BankController.h"

#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/save/SaveStore.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/services/PlatformServices.h"
#include "services/AdsManager.h"
#include "services/PlayEventLog.h"

namespace tb {

namespace {
constexpr const char* kPlayEventFileName = "play-events.jsonl";
}

BankController::BankController() = default;
// Defined here, where PlayEventLog is a complete type, as destroying the log requires.
BankController::~BankController() = default;

void BankController::Awake() {
  if (auto* services = world().GetSystem<PlatformServices>()) {
    analytics_ = &services->analytics();
    // The game goes on meanwhile; a failure leaves analytics off.
    analytics_->InitializeServices([this](bool ok) {
      if (ok) InitializeAnalytics();
    });
  }
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("analytics", [this](const auto&) {
      return nlohmann::json{{"allowed", AllowAnalytics()}, {"collecting", IsCollecting()}, {"file", PlayEventFile().string()}};
    }));
  }
}

void BankController::OnDestroy() {
  script_.clear();
  // The services outlive this component; their pending answer must not reach it.
  analytics_ = nullptr;
}

bool BankController::FreeCashAd() {
  AdsManager* ads = AdsManager::Instance;
  if (!ads) return false;
  // Copied into the callback, which therefore needs nothing from this object when the ad closes
  // later.
  const float amount = FreeCashAmount;
  return ads->ShowRewardedAd([amount] {
    if (MoneyController::Instance) MoneyController::Instance->UpdateMoney(amount);
  });
}

bool BankController::FreeEnergyAd() {
  AdsManager* ads = AdsManager::Instance;
  if (!ads) return false;
  const int amount = FreeEnergyAmount;
  return ads->ShowRewardedAd([amount] {
    if (MoneyController::Instance) MoneyController::Instance->UpdateEnergy(amount);
  });
}

bool BankController::AllowAnalytics() const {
  return SaveController::Instance && SaveController::Instance->Permissions.AllowAnalytics;
}

void BankController::AllowAnalytics(bool allow) {
  if (!SaveController::Instance) return;
  SaveController::Instance->Permissions.AllowAnalytics = allow;
  // Withdrawing consent needs no call here for recording to stop, since IsCollecting tests the
  // permission each time.
  if (allow) InitializeAnalytics();
}

void BankController::InitializeAnalytics() {
  // Called both when the service is ready and when consent is given; whichever comes first fails
  // this test, and the second starts the collection.
  if (analytics_ && analytics_->IsInitialized() && AllowAnalytics()) analytics_->StartDataCollection();
}

bool BankController::IsCollecting() const { return analytics_ && analytics_->IsCollecting() && AllowAnalytics(); }

std::filesystem::path BankController::PlayEventFile() const {
  // An empty path means there is no save folder to name yet; callers test for it.
  if (!SaveController::Instance) return {};
  return SaveController::Instance->store().directory() / kPlayEventFileName;
}

void BankController::RecordPlayEvent(std::string_view name, nlohmann::json fields) {
  if (!IsCollecting()) return;
  // The service gets only the name; the fields go to the local file.
  analytics_->RecordEvent(name);
  // The log is created by the first event that passes the consent test, and it keeps that path
  // from then on.
  if (!log_) {
    std::filesystem::path file = PlayEventFile();
    if (file.empty()) return;
    log_ = std::make_unique<PlayEventLog>(std::move(file), playEventFileCap);
  }
  nlohmann::json line = nlohmann::json::object();
  // For "day_end" with day 3 the line holds event "day_end" and day 3. The fields are merged
  // afterwards, so one called "event" would replace the name.
  line["event"] = std::string(name);
  if (fields.is_object())
    for (auto& [key, value] : fields.items()) line[key] = value;
  log_->Append(line);
}

}  // namespace tb
