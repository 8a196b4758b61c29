// The small enumerations shared across the game, and their names.
//
// Values are stored in the save file as integers; names are what the player sees (the box size in
// the cart, the display kind in "Can only display in {0}!") and what the catalogue file uses.
//
//   EnumName(FurnitureType::Fridge)            -> "Fridge"
//   EnumFromName<BoxSize>("_20x20x10")         -> BoxSize::_20x20x10
//   EnumFromInt<PaymentType>(7)                -> std::nullopt
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tb {

enum class BoxSize { _15x15x15 = 0, _20x20x10 = 1, _20x10x7 = 2, _20x20x20 = 3, _8x8x8 = 4, _30x20x20 = 5 };
enum class FurnitureType { Shelf = 0, Fridge = 1, Freezer = 2 };
enum class DisplayHeight { LOW = 0, MID = 1, HIGH = 2 };
enum class CartProduct { PRODUCT = 0, FURNITURE = 1, BOX = 2 };
enum class ObjectiveType { Checkout = 0, ProductOrdered = 1, FurnitureOrdered = 2, Other = 3 };
enum class ServiceType { GarbageCollection = 0, HireCashier = 1, HireRestocker = 2 };
enum class PaymentType { Cash = 0, Card = 1 };
// The settings' quality and resolution steps (stored in SettingsContainer as integers).
enum class GraphicQuality { Low = 0, Medium = 1, High = 2, Ultra = 3 };
enum class ScreenResolution { Low = 0, Medium = 1, High = 2, Ultra = 3 };

// Names in value order; every enumeration above runs 0, 1, 2 ... without gaps.
template <class E>
struct EnumNames;

template <>
struct EnumNames<BoxSize> {
  static constexpr std::array<std::string_view, 6> names{"_15x15x15", "_20x20x10", "_20x10x7",
                                                         "_20x20x20", "_8x8x8",    "_30x20x20"};
};
template <>
struct EnumNames<FurnitureType> {
  static constexpr std::array<std::string_view, 3> names{"Shelf", "Fridge", "Freezer"};
};
template <>
struct EnumNames<DisplayHeight> {
  static constexpr std::array<std::string_view, 3> names{"LOW", "MID", "HIGH"};
};
template <>
struct EnumNames<CartProduct> {
  static constexpr std::array<std::string_view, 3> names{"PRODUCT", "FURNITURE", "BOX"};
};
template <>
struct EnumNames<ObjectiveType> {
  static constexpr std::array<std::string_view, 4> names{"Checkout", "ProductOrdered", "FurnitureOrdered", "Other"};
};
template <>
struct EnumNames<ServiceType> {
  static constexpr std::array<std::string_view, 3> names{"GarbageCollection", "HireCashier", "HireRestocker"};
};
template <>
struct EnumNames<PaymentType> {
  static constexpr std::array<std::string_view, 2> names{"Cash", "Card"};
};
template <>
struct EnumNames<GraphicQuality> {
  static constexpr std::array<std::string_view, 4> names{"Low", "Medium", "High", "Ultra"};
};
template <>
struct EnumNames<ScreenResolution> {
  static constexpr std::array<std::string_view, 4> names{"Low", "Medium", "High", "Ultra"};
};

// Number of values.
template <class E>
constexpr int EnumCount() {
  return static_cast<int>(EnumNames<E>::names.size());
}

// The value's name; empty for a value outside the enumeration.
template <class E>
constexpr std::string_view EnumName(E value) {
  const int i = static_cast<int>(value);
  return i >= 0 && i < EnumCount<E>() ? EnumNames<E>::names[static_cast<std::size_t>(i)] : std::string_view{};
}

// The value with this exact name, or none.
template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
  for (int i = 0; i < EnumCount<E>(); ++i)
    if (EnumNames<E>::names[static_cast<std::size_t>(i)] == name) return static_cast<E>(i);
  return std::nullopt;
}

// The value stored as `value`, or none when no such value exists.
template <class E>
constexpr std::optional<E> EnumFromInt(int value) {
  if (value < 0 || value >= EnumCount<E>()) return std::nullopt;
  return static_cast<E>(value);
}

}  // namespace tb
