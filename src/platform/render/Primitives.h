// Procedural primitives: the building blocks of every model in the store.
//
// All shapes are centred on the origin, white, with outward normals and 0..1 texture coordinates,
// and are plain CPU meshes (usable headless by physics and navigation). Merge them with
// MeshBuilder to make one model. Sizes are clamped to be non-negative and segment counts to
// sensible ranges, so odd arguments give a small or empty mesh, never a crash.
#pragma once

#include <vector>

#include "platform/render/Mesh.h"

namespace tb::Primitives {

// A box of `size` with flat faces.
Mesh Box(const Vec3& size);
// A box with its edges and corners rounded by `radius` (at most half the smallest side), each
// rounding made of `segments` steps.
Mesh RoundedBox(const Vec3& size, float radius, int segments = 3);
// An upright cylinder (along Y), `height` tall, with `segments` around and optional caps.
Mesh Cylinder(float radius, float height, int segments = 16, bool caps = true);
// A cylinder whose bottom and top radii differ (a cone when one of them is 0).
Mesh Frustum(float bottomRadius, float topRadius, float height, int segments = 16, bool caps = true);
// A sphere with `segments` around and `rings` from pole to pole.
Mesh Sphere(float radius, int segments = 16, int rings = 10);
// An upright capsule `height` tall in total (at least 2 × radius), rounded ends.
Mesh Capsule(float radius, float height, int segments = 16, int rings = 8);
// A flat rectangle in the XZ plane facing +Y, split into `subdivisions` × `subdivisions` cells.
Mesh Plane(float width, float depth, int subdivisions = 1);
// A flat rectangle in the XY plane facing +Z (signs, labels, the back of a speech bubble).
Mesh Quad(float width, float height);
// A 2D outline in the XY plane (either winding, no self-crossings) extruded along Z from
// -depth/2 to +depth/2, with optional front and back caps. Concave outlines are fine.
Mesh Extrude(const std::vector<Vec2>& outline, float depth, bool caps = true);

// Triangulates a simple polygon (ear clipping); returns index triples into `polygon`, counter-
// clockwise. Degenerate input gives fewer (or no) triangles.
std::vector<std::uint32_t> Triangulate(const std::vector<Vec2>& polygon);

}  // namespace tb::Primitives
