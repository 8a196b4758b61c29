/*
 * Start-up callbacks queue until the next Tick answers them; event names are kept only once
 * start-up has succeeded and collection was requested after that.
 */
#include "platform/services/Analytics.h"

namespace tb {

void LocalAnalytics::InitializeServices(std::function<void(bool)> done) { waiting_.push_back(std::move(done)); }

void LocalAnalytics::StartDataCollection() {
  if (initialized_) collecting_ = true;
}

void LocalAnalytics::RecordEvent(std::string_view name) {
  if (collecting_) events.emplace_back(name);
}

void LocalAnalytics::Tick(float) {
  if (waiting_.empty()) return;
  std::vector<std::function<void(bool)>> now;
  // Emptied before the calls, so a callback that calls InitializeServices again waits for the next
  // Tick.
  now.swap(waiting_);
  if (initializeSucceeds) initialized_ = true;
  for (auto& done : now)
    if (done) done(initializeSucceeds);
}

}  // namespace tb
