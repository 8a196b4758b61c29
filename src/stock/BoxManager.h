// BoxManager: the registry of the player's boxes and the saved list of their records
// (ProgressionContainer.BoxDataList itself). At creation it rebuilds every saved box through the
// BoxGenerator; create it after SaveController, IDManager and BoxGenerator.
#pragma once

#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "core/SavedRecord.h"
#include "platform/core/Event.h"

namespace tb {

class Box;

class BoxManager : public SingletonComponent<BoxManager> {
 public:
  BoxManager();

  // Appends the box's record to the saved list (its record from then on) and the box to the list.
  void AddBox(Box* box);
  // Takes the box's record out of the saved list and the box out of the list.
  void RemoveBox(Box* box);
  // The registered boxes, in registration order (a copy: callers may discard while walking it).
  std::vector<Box*> GetBoxList() const { return boxList; }
  int BoxCount() const { return static_cast<int>(boxList.size()); }
  // The saved list (the container's own list).
  std::vector<BoxData>& BoxDataList() { return records_.Data(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  friend class Box;
  RecordList<BoxData>& Records() { return records_; }

  RecordList<BoxData> records_;
  std::vector<Box*> boxList;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
