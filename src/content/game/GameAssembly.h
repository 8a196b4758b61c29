// GameAssembly: the whole game put together in one world, in the order the game relies on.
//
// Creation: the game-state managers (the saved game first, then the catalogue), the services,
// sound, settings and the day; the generators; the store with the game's components on its
// fittings; the managers that record or rebuild the saved world; progression, ordering, the
// counters and customers; the player; then the screens. The caller runs world.Start() afterwards
// (the start step), then frames.
//
//   GameAssets assets(catalogue, specs);          // models, sounds and templates, kept for the game
//   GameScene scene = AssembleGame(world, store, catalogue, assets, {});
//   world.Start();
#pragma once

#include <memory>

#include "content/models/ContentSpecs.h"
#include "content/store/Assembly.h"
#include "content/store/StoreLayout.h"

namespace tb {

class Catalogue;
class FrameLimiter;
class IconLibrary;
class ModelLibrary;
class SaveStore;
class SoundBank;
class World;

// The models, sounds and templates of one game: built once, kept for the world's life. Making it
// points the catalogue's template fields (each product's and piece's Prefab) at the templates.
struct GameAssets {
  GameAssets(Catalogue& catalogue, const ContentSpecs& specs);
  ~GameAssets();
  std::unique_ptr<ModelLibrary> models;
  std::unique_ptr<SoundBank> sounds;
  std::unique_ptr<GameTemplates> templates;
  std::unique_ptr<IconLibrary> icons;  // product icons and box pictures, made when the game is assembled
};

struct GameOptions {
  bool headless = false;
  FrameLimiter* frameLimiter = nullptr;  // the app's loop, for the frame-rate setting
};

struct GameScene {
  StoreLayout store;
  StoreComponents parts;
  GameObject* game = nullptr;    // the managers' object
  GameObject* player = nullptr;  // the body, with the camera and the interaction controller
  GameObject* screens = nullptr; // the HUD and every screen, each on an object of its own
};

GameScene AssembleGame(World& world, SaveStore& store, Catalogue& catalogue, GameAssets& assets,
                       const GameOptions& options);

}  // namespace tb
