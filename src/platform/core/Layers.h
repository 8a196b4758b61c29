// Named layers (at most 32) and masks. Every object has one layer; rays, overlaps and contacts
// filter by masks of layers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tb {

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

class Layers {
 public:
  static constexpr int kMaxLayers = 32;
  Layers();

  // The layer with this name, defining it when new; -1 when all 32 are taken.
  int Define(std::string_view name);
  // The layer with this name, or -1.
  int NameToLayer(std::string_view name) const;
  std::string_view LayerToName(int layer) const;
  // Mask of the named layers; unknown names are ignored.
  LayerMask Mask(std::initializer_list<std::string_view> names) const;
  static LayerMask Bit(int layer) { return layer >= 0 && layer < kMaxLayers ? (1u << layer) : 0u; }

  // Which layers collide with which (contacts only; rays and overlaps use their own masks).
  bool Collides(int a, int b) const;
  void SetCollides(int a, int b, bool collide);
  LayerMask CollisionMask(int layer) const;

 private:
  std::array<std::string, kMaxLayers> names_;
  std::array<LayerMask, kMaxLayers> collision_;
};

// The layers the game defines at start, in this order.
namespace LayerNames {
inline constexpr std::string_view Default = "Default";
inline constexpr std::string_view IgnoreRaycast = "Ignore Raycast";
inline constexpr std::string_view Interactable = "Interactable";
inline constexpr std::string_view Box = "Box";
inline constexpr std::string_view Furniture = "Furniture";
inline constexpr std::string_view DisplaySlot = "DisplaySlot";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Walker = "Walker";
inline constexpr std::string_view Product = "Product";
inline constexpr std::string_view Floor = "Floor";
inline constexpr std::string_view Wall = "Wall";
inline constexpr std::string_view Held = "Held";
}  // namespace LayerNames

}  // namespace tb
