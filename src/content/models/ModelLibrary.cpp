/*
 * Keeps the objects that models share and hands them out by MaterialKind or by key. The
 * constructor makes the plain materials once; the Cached functions look up a key, run `make` on a
 * miss and store the result, or a substitute when `make` gives null. Label font and printed
 * textures wait until they are needed. AddMeshChild then puts a shared mesh and material into the
 * world on a child object.
 */
#include "content/models/ModelLibrary.h"

#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

ModelLibrary::ModelLibrary(ContentSpecs specs) : specs_(std::move(specs)) {
  auto make = [](float smooth) {
    auto m = Material::Create(Colors::White);
    m->smoothness = smooth;
    return m;
  };
  materials_[std::size_t(MaterialKind::Solid)] = make(0.15f);
  materials_[std::size_t(MaterialKind::Glossy)] = make(0.6f);
  auto glass = make(0.85f);
  glass->translucent = true;
  glass->doubleSided = true;
  // Alpha decides how much shows through: 0.14 here against 0.38 for Frost, which hides more of
  // what lies behind it.
  glass->color = Color(0.7f, 0.84f, 0.92f, 0.14f);
  materials_[std::size_t(MaterialKind::Glass)] = glass;
  auto frost = make(0.5f);
  frost->translucent = true;
  frost->doubleSided = true;
  frost->color = Color(0.9f, 0.96f, 1.f, 0.38f);
  materials_[std::size_t(MaterialKind::Frost)] = frost;
  auto glow = make(0.f);
  glow->unlit = true;
  materials_[std::size_t(MaterialKind::Glow)] = glow;
}

// Defined here because the header only forward-declares Font, and destroying the unique_ptr needs
// the full type.
ModelLibrary::~ModelLibrary() = default;

TexturePtr ModelLibrary::PaintLater(std::function<TexturePtr()> paint, TextureWrap wrap, int width, int height) {
  auto texture = Texture::Deferred(
      [paint = std::move(paint)] {
        // Only the image is taken from the painted texture, so its own wrap is lost and `wrap` is
        // set on the deferred one below. A null result becomes an empty image.
        const TexturePtr painted = paint();
        return painted ? painted->image() : Image();
      },
      width, height);
  texture->wrap = wrap;
  return texture;
}

const Font* ModelLibrary::LabelFont() {
  if (!fontTried_) {
    // Set before loading, so a font that fails to load is not tried again on each call.
    fontTried_ = true;
    font_ = Font::Load(Font::DefaultPath(true), nullptr, 48.f);
  }
  return font_.get();
}

// On a hit `make` is not run, so the key must name everything that changes the shape. A null
// result is stored as an empty mesh.
MeshPtr ModelLibrary::CachedMesh(const std::string& key, const std::function<MeshPtr()>& make) {
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  MeshPtr mesh = make ? make() : nullptr;
  if (!mesh) mesh = std::make_shared<Mesh>();
  meshes_.emplace(key, mesh);
  return mesh;
}

MaterialPtr ModelLibrary::CachedMaterial(const std::string& key, const std::function<MaterialPtr()>& make) {
  auto it = textured_.find(key);
  if (it != textured_.end()) return it->second;
  MaterialPtr mat = make ? make() : nullptr;
  // Index 0 is the shared Solid material itself, not a copy: changing it through this key would
  // change it for all its users.
  if (!mat) mat = materials_[0];
  textured_.emplace(key, mat);
  return mat;
}

std::shared_ptr<const AnimationClip> ModelLibrary::CachedClip(
    const std::string& key, const std::function<std::shared_ptr<AnimationClip>()>& make) {
  auto it = clips_.find(key);
  if (it != clips_.end()) return it->second;
  std::shared_ptr<const AnimationClip> clip = make ? make() : nullptr;
  if (!clip) clip = std::make_shared<AnimationClip>(key);
  clips_.emplace(key, clip);
  return clip;
}

GameObject* AddChild(GameObject& parent, std::string name, const Vec3& localPosition, const Quat& localRotation) {
  GameObject* go = parent.world().CreateObject(std::move(name), &parent.transform);
  go->transform.localPosition = localPosition;
  go->transform.localRotation = localRotation;
  go->SetLayer(parent.layer());
  return go;
}

MeshRenderer* AddMeshChild(GameObject& parent, std::string name, MeshPtr mesh, MaterialPtr material,
                           const Vec3& localPosition, const Quat& localRotation) {
  GameObject* go = AddChild(parent, std::move(name), localPosition, localRotation);
  return go->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

Color Hex(std::string_view hex) {
  auto digit = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  const Color bad(1.f, 0.f, 1.f, 1.f);
  if (hex.size() != 7 && hex.size() != 9) return bad;
  if (hex[0] != '#') return bad;
  Color c(1.f);
  // "#FF8000" has 7 characters, so 3 channels are read (255, 128, 0) and alpha keeps its initial
  // 1.
  const std::size_t channels = (hex.size() - 1) / 2;  // 3 or 4
  for (std::size_t i = 0; i < channels; ++i) {
    const int hi = digit(hex[1 + 2 * i]), lo = digit(hex[2 + 2 * i]);
    if (hi < 0 || lo < 0) return bad;
    c[int(i)] = float(hi * 16 + lo) / 255.f;
  }
  return c;
}

}  // namespace tb
