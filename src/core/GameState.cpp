/*
 * Attaches the save, lookup and money managers to one host object and returns pointers to them.
 */
#include "core/GameState.h"

#include "core/Catalogue.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/GameObject.h"

namespace tb {

GameStateManagers AddGameStateManagers(GameObject& host, SaveStore& store, const Catalogue& catalogue) {
  GameStateManagers m;
  // Goes first because MoneyController uses a detached balance while no SaveController exists.
  m.save = host.AddComponent<SaveController>(store);
  m.ids = host.AddComponent<IDManager>(catalogue);
  m.money = host.AddComponent<MoneyController>();
  return m;
}

}  // namespace tb
