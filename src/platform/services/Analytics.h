// Platform services start-up and analytics.
//
// The services start asynchronously (the answer comes on the main loop, from Tick()); data
// collection starts only when asked to, which the game does only with the player's consent and
// only once the services have started. LocalAnalytics sends nothing anywhere: it keeps the events
// recorded while collecting, for tests and automation.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Starts the platform services; `done(ok)` follows on the main loop.
  virtual void InitializeServices(std::function<void(bool)> done) = 0;
  virtual bool IsInitialized() const = 0;
  // Ignored until the services have started.
  virtual void StartDataCollection() = 0;
  virtual bool IsCollecting() const = 0;
  // Dropped unless collecting.
  virtual void RecordEvent(std::string_view name) = 0;
  virtual void Tick(float realDeltaSeconds) {}
};

class LocalAnalytics : public AnalyticsService {
 public:
  void InitializeServices(std::function<void(bool)> done) override;
  bool IsInitialized() const override { return initialized_; }
  void StartDataCollection() override;
  bool IsCollecting() const override { return collecting_; }
  void RecordEvent(std::string_view name) override;
  void Tick(float realDeltaSeconds) override;

  bool initializeSucceeds = true;
  std::vector<std::string> events;

 private:
  std::vector<std::function<void(bool)>> waiting_;
  bool initialized_ = false;
  bool collecting_ = false;
};

}  // namespace tb
