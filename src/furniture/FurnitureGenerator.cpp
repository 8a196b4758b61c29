/*
 * Looks the id up in the catalogue and spawns that entry's template from the world's pool, giving
 * null when either is missing.
 */
#include "furniture/FurnitureGenerator.h"

#include "core/Definitions.h"
#include "core/IDManager.h"
#include "furniture/Furniture.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/World.h"

namespace tb {

GameObject* FurnitureGenerator::SpawnFurniture(int furnitureID, const Vec3& position, const Quat& rotation) {
  const FurnitureSO* definition = IDManager::Instance ? IDManager::Instance->GetFurnitureFromID(furnitureID) : nullptr;
  if (!definition || !definition->furniture) return nullptr;
  GameObject* piece = world().pool().Spawn(*definition->furniture, position, rotation);
  // Only a piece still at the default -1 receives the id; one whose template sets its own keeps
  // it.
  if (Furniture* furniture = piece ? piece->GetComponent<Furniture>() : nullptr; furniture && furniture->furnitureID == -1)
    furniture->furnitureID = furnitureID;
  return piece;
}

}  // namespace tb
