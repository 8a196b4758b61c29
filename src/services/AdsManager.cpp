/*
 * Keeps one rewarded ad loading or ready and ties each shown ad to one reward. Awake finds and
 * initializes the provider, OnEnable listens to its events, and ShowRewardedAd stores the reward
 * until Closed runs it.
 */
#include "services/AdsManager.h"

#include "platform/core/World.h"
#include "platform/services/PlatformServices.h"

namespace tb {

AdsManager::AdsManager(RewardedAdProvider& provider, std::string applicationKey)
    : provider_(&provider), applicationKey_(std::move(applicationKey)) {}

void AdsManager::Awake() {
  // A provider given to the constructor is kept, with its key.
  if (!provider_) {
    if (auto* services = world().GetSystem<PlatformServices>()) {
      provider_ = &services->ads();
      applicationKey_ = services->settings().adApplicationKey;
    }
  }
  if (provider_) provider_->Initialize(applicationKey_);
}

void AdsManager::OnEnable() {
  if (!provider_) return;
  initialized_ = provider_->OnInitialized.Scoped([this] { Load(); });
  failedToLoad_ = provider_->OnRewardedAdFailedToLoad.Scoped([this] { Load(); });
  failedToShow_ = provider_->OnRewardedAdFailedToShow.Scoped([this] {
    // The ad never showed, so its reward is void.
    showing_ = false;
    rewardCallback = nullptr;
    Load();
  });
  closed_ = provider_->OnRewardedAdClosed.Scoped([this] { Closed(); });
  // The provider may have been initialized before this subscription, in which case OnInitialized
  // cannot be relied on to start the first load.
  if (provider_->IsInitialized() && !provider_->IsRewardedAdReady()) Load();
}

void AdsManager::OnDisable() {
  initialized_.Reset();
  failedToLoad_.Reset();
  failedToShow_.Reset();
  closed_.Reset();
}

void AdsManager::OnApplicationPause(bool paused) {
  if (provider_) provider_->SetPaused(paused);
}

bool AdsManager::ShowRewardedAd(std::function<void()> callBack) {
  if (!provider_) return false;
  if (showing_) return false;  // the ad on screen keeps its reward
  if (provider_->IsRewardedAdReady()) {
    rewardCallback = std::move(callBack);
    // Set before the provider is called, so a close or failure reported during that call finds the
    // state ready.
    showing_ = true;
    provider_->ShowRewardedAd();
    return true;
  }
  rewardCallback = nullptr;
  Load();
  return false;
}

void AdsManager::Load() {
  if (provider_) provider_->LoadRewardedAd();
}

void AdsManager::Closed() {
  // Cleared before the reward runs, or a further ad requested by it would be refused.
  showing_ = false;
  Load();
  // Taken out first: the reward may itself ask for another ad.
  std::function<void()> reward = std::move(rewardCallback);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  rewardCallback = nullptr;
  if (reward) reward();
}

}  // namespace tb
