// MeshRenderer: draws a mesh with a material at its object's transform.
//
// Renderers that share the same mesh and material object are drawn together in one instanced
// call; the tint (multiplied with the material colour) is per renderer and does not split a
// batch. A renderer draws while its object is active, the component is enabled and `visible`.
// A mesh with levels of detail (Mesh::detail) is drawn simpler far from the view.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tb {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)), material(std::move(material)) {}

  MeshPtr mesh;
  MaterialPtr material;          // none draws with a plain white material
  Color tint = Colors::White;    // per-object colour, multiplied in
  bool castShadows = true;
  bool visible = true;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int registryIndex_ = -1;
  // Where the renderer stood when a frame last looked (its world matrix and bounding sphere), kept
  // while neither its transform's version nor its mesh changed: most of a store stands still.
  struct Placed {
    std::uint64_t transformVersion = 0;
    const Mesh* mesh = nullptr;
    std::uint64_t meshUid = 0, meshVersion = 0;
    Mat4 model{1.f};
    Vec3 centre{0.f};
    float radius = 0.f;
    bool finite = false;
    bool mirrored = false;
  };
  mutable Placed placed_;
};

}  // namespace tb
