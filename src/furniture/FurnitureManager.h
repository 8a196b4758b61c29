// FurnitureManager: the saved records of every piece that is not a display
// (ProgressionContainer.FurnitureDataList itself). On a new game it records the scene's default
// pieces; on a saved game it takes them out and rebuilds every saved piece. Create it after
// SaveController, IDManager and FurnitureGenerator, with the default pieces:
//   game->AddComponent<FurnitureManager>(std::vector<Furniture*>{plant, bench});
#pragma once

#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "core/SavedRecord.h"
#include "platform/core/Event.h"

namespace tb {

class Furniture;

class FurnitureManager : public SingletonComponent<FurnitureManager> {
 public:
  explicit FurnitureManager(std::vector<Furniture*> defaultFurniture = {});

  std::vector<Furniture*> defaultFurnitureArray;

  // Appends the piece's record to the saved list (its record from then on).
  void AddFurniture(Furniture& furniture);
  // Takes the piece's record out of the saved list; nothing when it is not in it.
  void RemoveFurniture(Furniture& furniture);
  std::vector<FurnitureData>& FurnitureDataList() { return records_.Data(); }
  // The piece whose record is entry `index`, or null.
  Furniture* FurnitureAt(int index) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  friend class Furniture;
  RecordList<FurnitureData> records_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
