// PlayEventRecorder: hands the game's anonymous play events to BankController, which keeps them
// only with the player's consent: each day's end (the new day's number), each level-up (the new
// level) and each purchase (an order on the computer, a licence, a section). No names, amounts of
// money or anything else about the player are recorded.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class PlayEventRecorder : public Component {
 public:
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
