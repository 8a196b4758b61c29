// Small store layouts for the navigation tests and benchmarks: a floor, walls around it and rows of
// furniture with aisles between them.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurfaceSource.h"

namespace tb::navfixture {

// A walkable slab 0.2 m thick whose top lies at `top`, centred on (x, z).
inline GameObject* AddFloor(World& world, float x, float z, float width, float depth, float top = 0.f) {
  GameObject* go = world.CreateObject("Floor");
  go->transform.localPosition = Vec3(x, top - 0.1f, z);
  go->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), Vec3(width, 0.2f, depth), true);
  return go;
}

// A solid block standing on the floor (y = 0), centred on (x, z).
inline GameObject* AddWall(World& world, float x, float z, float width, float depth, float height = 3.f) {
  GameObject* go = world.CreateObject("Wall");
  go->transform.localPosition = Vec3(x, 0.f, z);
  go->AddComponent<NavMeshSurfaceSource>(Vec3(0.f, height * 0.5f, 0.f), Vec3(width, height, depth), false);
  return go;
}

// A piece of furniture standing on the floor at (x, z), turned `yawDegrees` about the vertical.
inline GameObject* AddFurniture(World& world, float x, float z, float width, float depth, float yawDegrees = 0.f,
                                float height = 1.8f) {
  GameObject* go = world.CreateObject("Furniture");
  go->transform.localPosition = Vec3(x, 0.f, z);
  go->transform.localRotation = QuatFromYaw(yawDegrees);
  go->AddComponent<NavMeshObstacle>(Vec3(0.f, height * 0.5f, 0.f), Vec3(width, height, depth));
  return go;
}

struct Store {
  float width = 0.f, depth = 0.f;
  std::vector<GameObject*> walls;  // south (z = 0), north, west (x = 0), east
  std::vector<GameObject*> furniture;
  // Free floor spots in the aisles, for walkers to start from and go to.
  std::vector<Vec3> spots;
};

// A store of width x depth metres with its corner at the origin: floor, four walls, and `pieces`
// shelves (2.0 x 0.6 m) and fridges (1.2 x 0.8 m) spread over a grid of 3.0 x 2.4 m cells,
// leaving 2 m clear along the walls.
inline Store BuildStore(World& world, float width, float depth, int pieces) {
  Store store;
  store.width = width;
  store.depth = depth;
  AddFloor(world, width * 0.5f, depth * 0.5f, width, depth);
  const float t = 0.2f;
  store.walls = {AddWall(world, width * 0.5f, -t * 0.5f, width + 2 * t, t),
                 AddWall(world, width * 0.5f, depth + t * 0.5f, width + 2 * t, t),
                 AddWall(world, -t * 0.5f, depth * 0.5f, t, depth),
                 AddWall(world, width + t * 0.5f, depth * 0.5f, t, depth)};

  const float cellX = 3.0f, cellZ = 2.4f, margin = 2.0f;
  const int cols = static_cast<int>((width - 2 * margin) / cellX);
  const int rows = static_cast<int>((depth - 2 * margin) / cellZ);
  const int slots = cols * rows;
  const float x0 = (width - cols * cellX) * 0.5f, z0 = (depth - rows * cellZ) * 0.5f;
  for (int i = 0; i < pieces && slots > 0; ++i) {
    const int slot = static_cast<int>(static_cast<long long>(i) * slots / pieces);
    const int c = slot % cols, r = slot / cols;
    const float x = x0 + (c + 0.5f) * cellX, z = z0 + (r + 0.5f) * cellZ;
    const bool fridge = i % 3 == 2;
    store.furniture.push_back(AddFurniture(world, x, z, fridge ? 1.2f : 2.0f, fridge ? 0.8f : 0.6f));
  }
  // The aisle between two rows of cells, one spot per column.
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c < cols; ++c) store.spots.emplace_back(x0 + (c + 0.5f) * cellX, 0.f, z0 + r * cellZ);
  return store;
}

}  // namespace tb::navfixture
