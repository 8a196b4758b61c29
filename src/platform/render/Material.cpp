/*
 * Keeps the sky's named properties in two maps, one for textures and one for numbers, so a name
 * can exist in both. Setting a name again replaces its value, and looking up an unknown name adds
 * no entry.
 */
#include "platform/render/Material.h"

#include <cmath>

namespace tb {

void SkyMaterial::SetTexture(std::string_view name, TexturePtr texture) {
  if (name.empty()) return;
  textures_[std::string(name)] = std::move(texture);
}

TexturePtr SkyMaterial::GetTexture(std::string_view name) const {
  // The map's transparent comparator accepts the string_view directly, without building a
  // std::string.
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void SkyMaterial::SetFloat(std::string_view name, float value) {
  if (name.empty() || !std::isfinite(value)) return;  // a NaN blend would blank the sky
  floats_[std::string(name)] = value;
}

float SkyMaterial::GetFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

bool SkyMaterial::HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

}  // namespace tb
