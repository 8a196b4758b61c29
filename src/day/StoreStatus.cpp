/*
 * Stores the open state first, so that OnStatusChanged handlers already read the new value.
 */
#include "day/StoreStatus.h"

namespace tb {

void StoreStatus::SetIsOpen(bool open) {
  isOpen = open;
  OnStatusChanged.Raise();
}

}  // namespace tb
