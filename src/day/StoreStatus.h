// StoreStatus: whether the store is open. Every start of the game begins with it closed.
//
// Setting IsOpen stores the value and then raises OnStatusChanged, also when the value did not
// change. Customers read it; the clock only runs while it is true.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class StoreStatus : public SingletonComponent<StoreStatus> {
 public:
  bool IsOpen() const { return isOpen; }
  void SetIsOpen(bool open);

  Event<> OnStatusChanged;
  // The player turned the store sign (raised by the sign).
  Event<> OnSignTurned;

 private:
  bool isOpen = false;
};

}  // namespace tb
