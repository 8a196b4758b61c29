// The store's colours: one place for the brand, the fittings and the building, so every model
// belongs to the same shop.
#pragma once

#include "platform/core/Math.h"

namespace tb::StoreColors {

inline constexpr Color Brand{0.09f, 0.52f, 0.46f, 1.f};       // Tillbrook teal
inline constexpr Color BrandDark{0.05f, 0.33f, 0.3f, 1.f};
inline constexpr Color BrandLight{0.8f, 0.91f, 0.88f, 1.f};
inline constexpr Color Accent{0.96f, 0.62f, 0.2f, 1.f};       // warm orange
inline constexpr Color AccentLight{1.f, 0.86f, 0.6f, 1.f};
inline constexpr Color Cream{0.96f, 0.94f, 0.9f, 1.f};
inline constexpr Color Metal{0.9f, 0.91f, 0.92f, 1.f};
inline constexpr Color MetalDark{0.55f, 0.58f, 0.61f, 1.f};
inline constexpr Color Charcoal{0.2f, 0.22f, 0.25f, 1.f};
inline constexpr Color Rail{0.27f, 0.3f, 0.34f, 1.f};
inline constexpr Color Wood{0.72f, 0.52f, 0.33f, 1.f};
inline constexpr Color WoodLight{0.84f, 0.68f, 0.48f, 1.f};
inline constexpr Color WoodDark{0.45f, 0.3f, 0.18f, 1.f};
inline constexpr Color Leaf{0.27f, 0.6f, 0.3f, 1.f};
inline constexpr Color LeafDark{0.16f, 0.42f, 0.22f, 1.f};
inline constexpr Color Terracotta{0.78f, 0.42f, 0.28f, 1.f};
inline constexpr Color FridgeBlue{0.86f, 0.94f, 0.98f, 1.f};
inline constexpr Color Lamp{1.f, 0.97f, 0.9f, 1.f};
inline constexpr Color Red{0.86f, 0.2f, 0.2f, 1.f};
inline constexpr Color Green{0.2f, 0.72f, 0.35f, 1.f};

}  // namespace tb::StoreColors
