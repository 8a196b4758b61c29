// Creates the game-state managers in the order the rest of the game relies on:
// SaveController (loads the saved containers), then IDManager (the catalogue's lists), then
// MoneyController. Call it before adding any other game component.
//
//   GameObject* game = world.CreateObject("[Game]");
//   GameStateManagers state = AddGameStateManagers(*game, store, catalogue);
#pragma once

namespace tb {

class Catalogue;
class GameObject;
class IDManager;
class MoneyController;
class SaveController;
class SaveStore;

struct GameStateManagers {
  SaveController* save = nullptr;
  IDManager* ids = nullptr;
  MoneyController* money = nullptr;
};

// `store` and `catalogue` must outlive the object.
GameStateManagers AddGameStateManagers(GameObject& host, SaveStore& store, const Catalogue& catalogue);

}  // namespace tb
