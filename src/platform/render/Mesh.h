// Mesh: triangles on the CPU, shared by rendering, physics and navigation.
//
// A mesh is plain data (positions, normals, texture coordinates, vertex colours, triangle indices)
// and never touches the GPU itself: the renderer uploads it the first time it is drawn, and again
// after MarkChanged(). Headless runs never upload. Hold meshes through std::shared_ptr (MeshPtr):
// the renderer keeps a weak reference and frees the GPU copy once the last owner lets go.
//
// MeshBuilder merges several meshes, each with its own transform and colour, into one mesh with
// vertex colours; a product or a shelf made of many primitives then costs a single draw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

// Bounds (an axis-aligned box) lives in platform/core/Math.h.

struct MeshDetail;

class Mesh {
 public:
  Mesh();
  // Copies and moves get their own identity: the renderer sees them as new meshes.
  Mesh(const Mesh& other);
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(const Mesh& other);
  Mesh& operator=(Mesh&& other) noexcept;

  // Per vertex; every array has VertexCount() entries (colours and uvs are filled in when missing).
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;  // authored (sRGB) colours, multiplied by the material's colour
  // Three indices per triangle, counter-clockwise seen from the front.
  std::vector<std::uint32_t> indices;

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }

  // Makes every array the length of `positions` (white colours, zero uvs, up normals) and drops
  // triangles that point past the vertices. Call after filling the arrays by hand.
  void Sanitize();
  // Flat normals from the triangles (each triangle's vertices get its face normal, summed).
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  // Radius of the sphere around bounds().Center() that holds the whole mesh.
  float BoundingRadius() const;

  // Simpler ways to draw this mesh from afar (levels of detail); none: always drawn whole.
  std::shared_ptr<const MeshDetail> detail;

  // Sets every vertex colour.
  void SetColor(const Color& c);
  // Tells the renderer that the data changed (re-upload on the next draw).
  void MarkChanged() { ++version_; }

  // Identity for the renderer's GPU cache: unique per mesh for the process, and a version that
  // rises with every MarkChanged().
  std::uint64_t uid() const { return uid_; }
  std::uint64_t version() const { return version_; }

 private:
  Bounds bounds_;
  std::uint64_t uid_;
  std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Levels of detail of a mesh. The renderer draws the mesh itself close to the view, `middle` from
// the quality level's `lodDistance`, and beyond its `standInDistance` a plain box filling the
// mesh's bounds in `standInColor` (every stand-in of the frame in one draw). Distances are for
// an object of kLodRadius (a product); bigger ones switch proportionally farther away. A level left
// empty is skipped: the nearer one is drawn instead.
struct MeshDetail {
  MeshPtr middle;                      // same material, bounds and look, fewer triangles
  bool standIn = false;
  Color standInColor = Colors::White;  // authored (sRGB): the mesh's colour as seen from afar
};

class MeshBuilder {
 public:
  // Appends `mesh` moved by `transform`, its vertex colours multiplied by `color`.
  MeshBuilder& Add(const Mesh& mesh, const Mat4& transform = Mat4(1.f), const Color& color = Colors::White);
  // Same, with a position, rotation and scale.
  MeshBuilder& Add(const Mesh& mesh, const Vec3& position, const Quat& rotation, const Vec3& scale,
                   const Color& color = Colors::White);
  bool Empty() const { return mesh_.positions.empty(); }
  // The merged mesh (normals, bounds ready). The builder is left empty.
  MeshPtr Build();
  Mesh BuildValue();

 private:
  Mesh mesh_;
};

}  // namespace tb
