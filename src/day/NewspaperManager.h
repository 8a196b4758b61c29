// NewspaperManager: the newspaper advertisement. Posting it (the reward of a rewarded ad, from the
// paper in the store or the newspaper screen) raises OnAdPosted, on which the customer side
// switches to its rush values until the next day end or level-up, and says "Expect more customers
// today!".
//
// The newspaper screen pops up by itself when the store is opened in the first game hour
// (minutes 360 to 419) of an even day other than day 0; closing and reopening the store within
// that hour offers it again.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class Screen;

class NewspaperManager : public SingletonComponent<NewspaperManager> {
 public:
  static constexpr const char* AD_POSTED = "Expect more customers today!";
  static constexpr int OFFER_FROM_TIME = 360;
  static constexpr int OFFER_UNTIL_TIME = 420;  // exclusive

  Screen* newspaperUI = nullptr;  // set by the scene; may stay unset

  // The advertisement is posted: more customers, sooner, for the rest of the day.
  void PostAd();
  // Whether opening the store on `day` at `minute` pops the newspaper screen up.
  static bool OffersPaperAt(int day, int minute);

  // Raised by PostAd, before the message; the customer controller listens.
  Event<> OnAdPosted;

  void Start() override;
  void OnDestroy() override;

 private:
  void StatusChanged();

  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
