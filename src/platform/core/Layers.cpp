/*
 * Keeps a table of up to 32 layer names and, for each layer, a bit mask of the layers it collides
 * with. A layer's index is both its slot in the name table and its bit in every mask, so names
 * turn into masks through NameToLayer and Bit.
 */
#include "platform/core/Layers.h"

namespace tb {

Layers::Layers() {
  // Every pair collides until SetCollides turns it off.
  collision_.fill(kAllLayers);
  // List order fixes the indices: Default gets 0, Box 3 and Held 11.
  for (std::string_view n : {LayerNames::Default, LayerNames::IgnoreRaycast, LayerNames::Interactable, LayerNames::Box,
                             LayerNames::Furniture, LayerNames::DisplaySlot, LayerNames::Player, LayerNames::Walker,
                             LayerNames::Product, LayerNames::Floor, LayerNames::Wall, LayerNames::Held})
    Define(n);
}

int Layers::Define(std::string_view name) {
  if (int existing = NameToLayer(name); existing >= 0) return existing;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names_[i].empty()) {
      names_[i] = std::string(name);
      return i;
    }
  return -1;
}

int Layers::NameToLayer(std::string_view name) const {
  // Free slots hold empty names, so an empty query would otherwise match one.
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names_[i] == name) return i;
  return -1;
}

std::string_view Layers::LayerToName(int layer) const {
  return layer >= 0 && layer < kMaxLayers ? std::string_view(names_[layer]) : std::string_view();
}

LayerMask Layers::Mask(std::initializer_list<std::string_view> names) const {
  LayerMask m = 0;
  // Box (3) and Wall (10) give 8 | 1024 = 1032; an unknown name yields -1, for which Bit adds
  // nothing.
  for (auto n : names) m |= Bit(NameToLayer(n));
  return m;
}

bool Layers::Collides(int a, int b) const {
  if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return false;
  return (collision_[a] & Bit(b)) != 0;
}

void Layers::SetCollides(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return;
  // Both rows change together, which keeps Collides(a, b) equal to Collides(b, a).
  if (collide) {
    collision_[a] |= Bit(b);
    collision_[b] |= Bit(a);
  } else {
    collision_[a] &= ~Bit(b);
    collision_[b] &= ~Bit(a);
  }
}

LayerMask Layers::CollisionMask(int layer) const {
  return layer >= 0 && layer < kMaxLayers ? collision_[layer] : 0u;
}

}  // namespace tb
