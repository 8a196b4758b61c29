// BankController: the two free offers of the computer's bank page, the player's analytics consent
// and the start-up of the platform services.
//
//   BankController::Instance->FreeCashAd();    // + FreeCashAmount cash once a rewarded ad closes
//   BankController::Instance->AllowAnalytics(true);
//   BankController::Instance->RecordPlayEvent("day_end", {{"day", 3}});
//
// The platform services start asynchronously when the controller is created; the game does not wait.
// Collection starts once they have started and only while the player has agreed. Play events go
// to a local file in the save folder (PlayEventLog): nothing leaves the machine. Without consent
// nothing is recorded and the file is never created.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class AnalyticsService;
class PlayEventLog;

class BankController : public SingletonComponent<BankController> {
 public:
  float FreeCashAmount = 50.f;
  int FreeEnergyAmount = 10;

  // The events file's cap in bytes; at the cap the file is rotated once (".1") and started anew.
  std::uintmax_t playEventFileCap = 256 * 1024;

  BankController();
  ~BankController() override;

  // Ask for a rewarded ad; its reward is the free cash / energy. False when no ad was ready.
  bool FreeCashAd();
  bool FreeEnergyAd();

  // The player's consent (saved). Setting it to true also starts collection if it can.
  bool AllowAnalytics() const;
  void AllowAnalytics(bool allow);
  // Starts collection when the platform services have started and the player has agreed.
  void InitializeAnalytics();
  bool IsCollecting() const;

  // Records one anonymous play event while collecting; otherwise does nothing at all.
  void RecordPlayEvent(std::string_view name, nlohmann::json fields = nlohmann::json::object());
  // Where the events file lives (in the save folder); empty without a saved game.
  std::filesystem::path PlayEventFile() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  AnalyticsService* analytics_ = nullptr;
  std::unique_ptr<PlayEventLog> log_;
  std::vector<Subscription> script_;
};

}  // namespace tb
