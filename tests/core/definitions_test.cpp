/*
 * Checks the small calculations behind the definitions: where a unit stands in a grid, how
 * gradients and curves blend between keys, and how enum values turn into names and back. The tests
 * build their values by hand, without a loader, so they also cover input such as an empty
 * dimension or a time that is not a number.
 */
#include <gtest/gtest.h>

#include "core/Definitions.h"
#include "core/Enums.h"

namespace tb {
namespace {

TEST(GridLayout, PositionsFollowTheWorkedExample) {
  GridLayout grid;
  // Indices run along x, then z, then up, centred in x and z. Index 5 is column 5 % 3 = 2, row 5 /
  // 3 = 1, layer 0, so x = (2 - 1) * 0.1 and z = (1 - 0.5) * 0.15 = 0.075. Index 12 starts layer
  // 2, at y = 0.4.
  grid.dimension = {3, 2};
  grid.spacing = {0.1f, 0.2f, 0.15f};
  const struct {
    int index;
    Vec3 position;
  } cases[] = {
      {0, {-0.1f, 0.f, -0.075f}}, {1, {0.f, 0.f, -0.075f}}, {2, {0.1f, 0.f, -0.075f}}, {3, {-0.1f, 0.f, 0.075f}},
      {5, {0.1f, 0.f, 0.075f}},   {6, {-0.1f, 0.2f, -0.075f}}, {11, {0.1f, 0.2f, 0.075f}}, {12, {-0.1f, 0.4f, -0.075f}},
  };
  for (const auto& c : cases) {
    const Vec3 p = grid.GetPositionFromIndex(c.index);
    EXPECT_NEAR(p.x, c.position.x, 1e-6f) << c.index;
    EXPECT_NEAR(p.y, c.position.y, 1e-6f) << c.index;
    EXPECT_NEAR(p.z, c.position.z, 1e-6f) << c.index;
  }
}

TEST(GridLayout, IsCentredOnItsOffsetAndSurvivesBadInput) {
  GridLayout grid;
  grid.dimension = {1, 1};
  grid.offset = {0.5f, 0.02f, -0.3f};
  grid.spacing = {0.1f, 0.25f, 0.1f};
  EXPECT_EQ(grid.GetPositionFromIndex(0), grid.offset);
  // With one position per layer, index 2 is two layers up: 2 * 0.25 = 0.5.
  EXPECT_EQ(grid.GetPositionFromIndex(2), grid.offset + Vec3(0.f, 0.5f, 0.f));
  // A grid built by hand with no columns, or a negative index, never divides by zero.
  grid.dimension = {0, -2};
  EXPECT_EQ(grid.GetPositionFromIndex(-4), grid.offset);
}

TEST(Gradient, BlendsBetweenKeysAndHoldsBeyondThem) {
  Gradient g;
  g.keys = {{0.25f, Color(0.f, 0.f, 0.f, 1.f)}, {0.75f, Color(1.f, 0.5f, 0.f, 1.f)}};
  EXPECT_EQ(g.Evaluate(0.f), Color(0.f, 0.f, 0.f, 1.f));
  // Halfway between the keys, since (0.5 - 0.25) / (0.75 - 0.25) = 0.5.
  EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0.25f, 0.f, 1.f));
  EXPECT_EQ(g.Evaluate(1.f), Color(1.f, 0.5f, 0.f, 1.f));
  // Not a number falls back to the first key.
  EXPECT_EQ(g.Evaluate(std::nanf("")), Color(0.f, 0.f, 0.f, 1.f));
  Curve c;
  c.keys = {{0.f, 0.1f}, {0.5f, 1.2f}, {1.f, 0.1f}};
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.65f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.2f);
  EXPECT_FLOAT_EQ(c.Evaluate(-3.f), 0.1f);
  c.keys = {{0.4f, 2.f}};
  EXPECT_EQ(c.Evaluate(0.9f), 2.f);
}

TEST(Enums, NamesAndValuesMatchBothWays) {
  EXPECT_EQ(EnumName(BoxSize::_20x10x7), "_20x10x7");
  EXPECT_EQ(static_cast<int>(BoxSize::_30x20x20), 5);
  EXPECT_EQ(EnumFromName<BoxSize>("_8x8x8"), BoxSize::_8x8x8);
  EXPECT_EQ(EnumName(FurnitureType::Freezer), "Freezer");
  EXPECT_EQ(EnumName(DisplayHeight::MID), "MID");
  EXPECT_EQ(EnumName(CartProduct::BOX), "BOX");
  EXPECT_EQ(EnumFromName<ObjectiveType>("FurnitureOrdered"), ObjectiveType::FurnitureOrdered);
  EXPECT_EQ(EnumName(ServiceType::HireRestocker), "HireRestocker");
  EXPECT_EQ(EnumName(PaymentType::Card), "Card");
  EXPECT_EQ(EnumName(GraphicQuality::Ultra), "Ultra");
  EXPECT_EQ(EnumName(ScreenResolution::Low), "Low");
  EXPECT_EQ(EnumFromName<FurnitureType>("shelf"), std::nullopt);  // names are exact
  EXPECT_EQ(EnumFromInt<PaymentType>(2), std::nullopt);
  EXPECT_EQ(EnumFromInt<PaymentType>(-1), std::nullopt);
  // One past the last box size: the name is empty, not an error.
  EXPECT_EQ(EnumName(static_cast<BoxSize>(6)), "");
  for (int i = 0; i < EnumCount<BoxSize>(); ++i)
    EXPECT_EQ(EnumFromName<BoxSize>(EnumName(static_cast<BoxSize>(i))), static_cast<BoxSize>(i));
}

}  // namespace
}  // namespace tb
