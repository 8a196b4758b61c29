// PlatformServices: the outside services the game talks to, as one engine system.
//
//   auto* services = world.AddSystem<PlatformServices>(settings, /*recordAddresses=*/headless);
//   services->ads().ShowRewardedAd();
//
// It owns the rewarded-ad provider (the house ad unless replaced), the address opener (xdg-open,
// or a recorder for headless runs), the in-app review and analytics stand-ins, and ticks them at the
// start of every frame with real time, so their answers arrive on the main loop.
#pragma once

#include <memory>

#include "platform/core/World.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Analytics.h"
#include "platform/services/ReviewService.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/ServiceSettings.h"

namespace tb {

class PlatformServices : public WorldSystem {
 public:
  explicit PlatformServices(ServiceSettings settings = {}, bool recordAddresses = false);
  ~PlatformServices() override;

  const ServiceSettings& settings() const { return settings_; }
  ServiceSettings& settings() { return settings_; }

  RewardedAdProvider& ads() { return *ads_; }
  // The built-in provider, or nullptr after SetAds() replaced it.
  HouseAdProvider* houseAds() { return houseAds_; }
  AddressOpener& addresses() { return *addresses_; }
  ReviewService& review() { return *review_; }
  AnalyticsService& analytics() { return *analytics_; }

  // Replacements must be made before the components that use a service are created.
  void SetAds(std::unique_ptr<RewardedAdProvider> provider);
  void SetAddressOpener(std::unique_ptr<AddressOpener> opener);
  void SetReview(std::unique_ptr<ReviewService> review);
  void SetAnalytics(std::unique_ptr<AnalyticsService> analytics);

  // The game's page in the app market.
  std::string AppMarketPage() const { return settings_.appMarketAddress + settings_.applicationId; }

  void FrameBegin(World& world) override;

 private:
  ServiceSettings settings_;
  std::unique_ptr<RewardedAdProvider> ads_;
  HouseAdProvider* houseAds_ = nullptr;
  std::unique_ptr<AddressOpener> addresses_;
  std::unique_ptr<ReviewService> review_;
  std::unique_ptr<AnalyticsService> analytics_;
};

}  // namespace tb
