// The building's surfaces, painted in code: floor tiles, ceiling tiles, brick, paving, asphalt and
// grass. Each tiles seamlessly; the building maps them by world position (TileSize metres a repeat).
#pragma once

#include "platform/render/Texture.h"

namespace tb::StoreTextures {

TexturePtr FloorTiles();    // 4 x 4 warm grey tiles with grout; a repeat is 2.4 m
TexturePtr CeilingTiles();  // 2 x 2 off-white ceiling tiles; a repeat is 1.2 m
TexturePtr Brick();         // red-brown brick with light mortar; a repeat is 2 m
TexturePtr Paving();        // 2 x 2 concrete slabs; a repeat is 2 m
TexturePtr Asphalt();       // dark grey with grain; a repeat is 4 m
TexturePtr Grass();         // two greens with grain; a repeat is 4 m

inline constexpr float kFloorRepeat = 2.4f;
inline constexpr float kCeilingRepeat = 1.2f;
inline constexpr float kBrickRepeat = 2.f;
inline constexpr float kPavingRepeat = 2.f;
inline constexpr float kAsphaltRepeat = 4.f;
inline constexpr float kGrassRepeat = 4.f;

}  // namespace tb::StoreTextures
