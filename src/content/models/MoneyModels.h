// Money: banknotes of 1, 5, 10, 20 and 50 dollars, coins of 1, 5, 10, 25 and 50 cents, and the card
// and cash a customer holds out at the till.
//
// A banknote lies flat (in the XZ plane, printed face up), so a random turn about the vertical axis
// scatters it naturally on the counter. A coin stands on its edge facing +Z: turned 90° about x it
// lies flat. The card and the cash stand upright facing +Z, as held in a hand.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace tb {

class GameObject;
class MeshRenderer;
class ModelLibrary;

inline constexpr std::array<float, 5> kBanknoteValues{1.f, 5.f, 10.f, 20.f, 50.f};
inline constexpr std::array<float, 5> kCoinValues{0.01f, 0.05f, 0.10f, 0.25f, 0.50f};

// `index` picks the denomination in the order above (clamped).
MeshRenderer* BuildBanknoteModel(GameObject& root, int index, ModelLibrary& library);
MeshRenderer* BuildCoinModel(GameObject& root, int index, ModelLibrary& library);
MeshRenderer* BuildCardProp(GameObject& root, ModelLibrary& library);
MeshRenderer* BuildCashProp(GameObject& root, ModelLibrary& library);

// Sizes, for colliders.
inline constexpr Vec3 kBanknoteSize{0.13f, 0.002f, 0.065f};
inline constexpr Vec3 kCardSize{0.086f, 0.054f, 0.003f};
inline constexpr Vec3 kCashPropSize{0.14f, 0.075f, 0.02f};
float CoinRadius(int index);
inline constexpr float kCoinThickness = 0.0022f;

}  // namespace tb
