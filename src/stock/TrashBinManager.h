// TrashBinManager: knows the store's trash bin (restockers take their empty boxes to it).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class TrashBin;

class TrashBinManager : public SingletonComponent<TrashBinManager> {
 public:
  explicit TrashBinManager(TrashBin* bin = nullptr) : trashBin(bin) {}
  TrashBin* trashBin = nullptr;
  TrashBin* GetAvailableTrashBin() const { return trashBin; }

  // A box went into a bin (raised by the bin).
  Event<> OnBoxRecycled;
};

}  // namespace tb
