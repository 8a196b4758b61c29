/*
 * Keeps the saved list of furniture records in step with the pieces in the world. Awake either
 * fills the list from the scene's pieces or spawns pieces from the list, and records_ ties the two
 * together afterwards. Start then offers the list to scripts as a query, and OnDestroy withdraws
 * it. AddFurniture and RemoveFurniture change the list through the record each piece holds.
 */
#include "furniture/FurnitureManager.h"

#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "furniture/Furniture.h"
#include "furniture/FurnitureGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/script/ScriptRegistry.h"

namespace tb {

FurnitureManager::FurnitureManager(std::vector<Furniture*> defaultFurniture)
    : defaultFurnitureArray(std::move(defaultFurniture)) {}

void FurnitureManager::Awake() {
  SaveController* save = SaveController::Instance;
  std::vector<FurnitureData>* saved = save ? &save->Progression.FurnitureDataList : nullptr;
  const bool isNew = save ? save->Progression.IsNew : true;
  if (isNew) {
    // Emptied before records_ attaches, so a new game's list starts with just the pieces added
    // below.
    if (saved) saved->clear();
    records_.Attach(saved);
    for (Furniture* piece : defaultFurnitureArray) {
      if (!piece || piece->IsDisplayFurniture()) continue;
      piece->GetFurnitureData().isThrown = false;
      AddFurniture(*piece);
    }
    return;
  }
  records_.Attach(saved);
  std::vector<FurnitureData>& list = records_.Data();
  // A store first saved with a catalogue that lacked its own pieces recorded them with no piece
  // (-1), in the scene's order: they get back the piece the scene's one at that place is.
  for (std::size_t i = 0; i < list.size() && i < defaultFurnitureArray.size(); ++i) {
    // Filled in before the spawn loop, which looks pieces up by this ID: entry 2 with -1 takes the
    // ID of defaultFurnitureArray[2].
    const Furniture* piece = defaultFurnitureArray[i];
    if (list[i].furnitureID == -1 && piece && piece->furnitureID != -1) list[i].furnitureID = piece->furnitureID;
  }
  // The loop above still reads these pieces, so they go back to the pool after it; left in place
  // they would stand beside their rebuilt copies.
  for (Furniture* piece : defaultFurnitureArray)
    if (piece) world().pool().Return(&piece->gameObject());
  FurnitureGenerator* generator = FurnitureGenerator::Instance;
  for (std::size_t i = 0; i < list.size(); ++i) {
    GameObject* object =
        generator ? generator->SpawnFurniture(list[i].furnitureID, SanePosition(list[i].pos), SaneRotation(list[i].rot)) : nullptr;
    Furniture* piece = object ? object->GetComponent<Furniture>() : nullptr;
    if (!piece || piece->IsDisplayFurniture()) {
      // A piece the catalogue or the content no longer has (or a display, whose record lives
      // with the displays): the record stays saved as it was.
      if (object) world().pool().Return(object);
      continue;
    }
    piece->SetFurnitureData(list[i]);
  }
}

void FurnitureManager::Start() {
  ScriptRegistry* reg = ScriptRegistry::Of(world());
  if (!reg) return;
  script_.push_back(reg->RegisterQuery("furniturePieces", {"furniture_pieces"}, [this](const std::vector<std::string>&) {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = 0; i < records_.Size(); ++i) {
      const FurnitureData& record = records_.Data()[i];
      const Furniture* piece = FurnitureAt(static_cast<int>(i));
      // A record without a live piece still gets an entry, at its saved position.
      const Vec3 p = piece ? piece->transform().Position() : record.pos;
      out.push_back({{"id", static_cast<int>(i)},
                     {"furnitureID", record.furnitureID},
                     {"loose", record.isThrown},
                     {"position", {p.x, p.y, p.z}}});
    }
    return out;
  }));
}

void FurnitureManager::OnDestroy() {
  // The query's lambda captures this, so its subscription must not outlive the component.
  script_.clear();
}

void FurnitureManager::AddFurniture(Furniture& furniture) {
  furniture.GetFurnitureData();
  records_.Append(furniture.record_);
}

void FurnitureManager::RemoveFurniture(Furniture& furniture) { records_.Remove(furniture.record_); }

Furniture* FurnitureManager::FurnitureAt(int index) const {
  BoundRecord<FurnitureData>* owner = records_.OwnerAt(index);
  // The cast holds as long as Furniture pieces alone own records in this list.
  return owner ? static_cast<Furniture*>(owner->owner) : nullptr;
}

}  // namespace tb
