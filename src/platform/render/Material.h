// Materials: how a mesh's surface looks.
//
// Material: a colour (multiplied with the mesh's vertex colours and the renderer's tint), an
// optional texture, and switches for translucency (alpha blended, drawn after the solid scene:
// placement ghosts), unlit (no lighting or fog: lamp bulbs, screens, glowing signs) and double
// sided. Renderers that share one Material object (and one mesh) are drawn together in one
// instanced call, so share materials wherever the look is the same.
//
// SkyMaterial: the sky behind everything, blended between two textures by a factor. Its
// properties are addressed by name: "_Texture1", "_Texture2" (textures), "_Blend" (0 shows the
// first texture, 1 the second), "_Exposure" (brightness, default 1) and "_Rotation" (degrees of
// yaw, default 0). Textures are sampled by the view direction's elevation (v) and heading (u);
// vertical gradients (Texture::SkyGradient) make good skies.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

namespace tb {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  Material() = default;
  explicit Material(const Color& c) : color(c) {}
  static MaterialPtr Create(const Color& c = Colors::White) { return std::make_shared<Material>(c); }
  // A copy with its own identity (its own batch).
  MaterialPtr Clone() const { return std::make_shared<Material>(*this); }

  Color color = Colors::White;   // authored (sRGB) colour; alpha matters when translucent
  TexturePtr texture;            // multiplied with the colour; none = white
  bool translucent = false;      // alpha blended, no depth writes, sorted back to front
  bool unlit = false;            // shows its colour as is: no lighting, shadows or fog
  bool doubleSided = false;      // both faces drawn (thin cards, labels)
  bool receiveShadows = true;
  float smoothness = 0.2f;       // 0 matt .. 1 glossy highlight from the sun
};

class SkyMaterial {
 public:
  void SetTexture(std::string_view name, TexturePtr texture);
  TexturePtr GetTexture(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  // The value set under `name`, or `fallback` when none has been set.
  float GetFloat(std::string_view name, float fallback = 0.f) const;
  bool HasFloat(std::string_view name) const;

 private:
  std::map<std::string, TexturePtr, std::less<>> textures_;
  std::map<std::string, float, std::less<>> floats_;
};

using SkyMaterialPtr = std::shared_ptr<SkyMaterial>;

}  // namespace tb
