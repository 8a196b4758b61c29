// ModelLibrary: what every model of the store shares — the sizes from the catalogue, the label
// font, the shared materials and the caches that make every unit of a product (every box of a size,
// every shelf) use the very same Mesh and Material objects, so the renderer draws them instanced.
//
// One library serves one game (or one test); it must outlive the objects built with it. Nothing in
// it touches the GPU: meshes and textures are CPU data uploaded by the renderer when first drawn.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "content/models/ContentSpecs.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tb {

class AnimationClip;
class Font;
class GameObject;
class MeshRenderer;

// The shared materials. Colours come from the meshes' vertex colours (materials are white).
enum class MaterialKind {
  Solid,       // matt painted and plastic parts
  Glossy,      // glazed, metal and lacquered parts
  Glass,       // translucent panes (fridge doors, windows)
  Frost,       // translucent, milky (freezer lids)
  Glow,        // unlit: lamp panels, screens, lit signs
  Count
};

class ModelLibrary {
 public:
  explicit ModelLibrary(ContentSpecs specs = ContentSpecs::Defaults());
  ~ModelLibrary();
  ModelLibrary(const ModelLibrary&) = delete;
  ModelLibrary& operator=(const ModelLibrary&) = delete;

  const ContentSpecs& specs() const { return specs_; }

  // The bold label font (DejaVu Sans Bold); null when the font file cannot be read, in which case
  // labels are plain colour.
  const Font* LabelFont();

  const MaterialPtr& Material(MaterialKind kind) const { return materials_[std::size_t(kind)]; }

  // A printed surface (label, box print, banknote) painted by `paint` when it is first drawn, so a
  // game without a renderer never paints it. `paint` may use this library (its label font).
  static TexturePtr PaintLater(std::function<TexturePtr()> paint, TextureWrap wrap = TextureWrap::Repeat,
                               int width = 0, int height = 0);

  // A cache of meshes and textured materials by key, filled on first use by `make`.
  MeshPtr CachedMesh(const std::string& key, const std::function<MeshPtr()>& make);
  MaterialPtr CachedMaterial(const std::string& key, const std::function<MaterialPtr()>& make);
  std::size_t CachedMeshCount() const { return meshes_.size(); }
  // Animation clips shared by every copy of a model (lids, doors).
  std::shared_ptr<const AnimationClip> CachedClip(const std::string& key,
                                                  const std::function<std::shared_ptr<AnimationClip>()>& make);

 private:
  ContentSpecs specs_;
  std::unique_ptr<Font> font_;
  bool fontTried_ = false;
  std::array<MaterialPtr, std::size_t(MaterialKind::Count)> materials_;
  std::map<std::string, MeshPtr, std::less<>> meshes_;
  std::map<std::string, MaterialPtr, std::less<>> textured_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
};

// Adds a child object `name` under `parent` at a local pose.
GameObject* AddChild(GameObject& parent, std::string name, const Vec3& localPosition = Vec3(0.f),
                     const Quat& localRotation = Quat(1.f, 0.f, 0.f, 0.f));
// Adds a child with a MeshRenderer drawing `mesh` with `material`.
MeshRenderer* AddMeshChild(GameObject& parent, std::string name, MeshPtr mesh, MaterialPtr material,
                           const Vec3& localPosition = Vec3(0.f), const Quat& localRotation = Quat(1.f, 0.f, 0.f, 0.f));

// Parses "#RRGGBB" colours of authored tables in code; magenta for anything else.
Color Hex(std::string_view hex);

}  // namespace tb
