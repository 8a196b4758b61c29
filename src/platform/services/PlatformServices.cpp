/*
 * Builds a default for each service, lets the setters swap them, and passes each frame's unscaled
 * time to ads, review and analytics. The setters ignore null, so the pointers FrameBegin
 * dereferences stay set.
 */
#include "platform/services/PlatformServices.h"

namespace tb {

PlatformServices::PlatformServices(ServiceSettings settings, bool recordAddresses)
    : settings_(std::move(settings)),
      review_(std::make_unique<LocalReviewService>()),
      analytics_(std::make_unique<LocalAnalytics>()) {
  // Reads settings_ because the settings parameter has already been moved from.
  auto house = std::make_unique<HouseAdProvider>(settings_.adMode);
  // Taken before the move empties house; ads_ is the owner.
  houseAds_ = house.get();
  ads_ = std::move(house);
  if (recordAddresses)
    addresses_ = std::make_unique<RecordingAddressOpener>();
  else
    addresses_ = std::make_unique<SystemAddressOpener>();
}

PlatformServices::~PlatformServices() = default;

void PlatformServices::SetAds(std::unique_ptr<RewardedAdProvider> provider) {
  if (!provider) return;
  ads_ = std::move(provider);
  // The old provider is gone by now, so this must be refreshed: null unless the new one is a
  // HouseAdProvider.
  houseAds_ = dynamic_cast<HouseAdProvider*>(ads_.get());
}

void PlatformServices::SetAddressOpener(std::unique_ptr<AddressOpener> opener) {
  if (opener) addresses_ = std::move(opener);
}

void PlatformServices::SetReview(std::unique_ptr<ReviewService> review) {
  if (review) review_ = std::move(review);
}

void PlatformServices::SetAnalytics(std::unique_ptr<AnalyticsService> analytics) {
  if (analytics) analytics_ = std::move(analytics);
}

void PlatformServices::FrameBegin(World& world) {
  const float dt = world.time().unscaledDeltaTime;
  ads_->Tick(dt);
  review_->Tick(dt);
  analytics_->Tick(dt);
}

}  // namespace tb
