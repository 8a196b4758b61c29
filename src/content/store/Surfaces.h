// Building blocks of the building: flat faces and boxes whose texture coordinates follow the world
// position, so brick, tiles and paving run on seamlessly from one piece to the next.
#pragma once

#include <cstdint>

#include "platform/render/Mesh.h"

namespace tb::Surfaces {

// Faces of a box, for TiledBox's mask.
enum Face : std::uint32_t {
  PosX = 1, NegX = 2, PosY = 4, NegY = 8, PosZ = 16, NegZ = 32,
  All = 63, Sides = PosX | NegX | PosZ | NegZ,
};

// A rectangle from `origin` along `u` and `v`, facing u × v. Texture coordinates: world position
// over `repeat` metres (0: the white corner of a label texture, for untextured materials).
void AddQuad(MeshBuilder& b, const Vec3& origin, const Vec3& u, const Vec3& v, const Color& color, float repeat);
// A box centred on `centre`, only the faces in `faces`.
void AddBox(MeshBuilder& b, const Vec3& centre, const Vec3& size, const Color& color, float repeat,
            std::uint32_t faces = All);

}  // namespace tb::Surfaces
