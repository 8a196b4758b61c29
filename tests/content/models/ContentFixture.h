// Shared by the content tests: the shipped catalogue and the model library built from it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/models/ContentSpecs.h"
#include "content/models/ModelLibrary.h"
#include "core/Catalogue.h"

namespace tb::test {

inline std::string CataloguePath() { return std::string(TB_ASSET_DIR) + "/catalogue.json"; }

// The shipped catalogue, loaded once per test program (it is read-only for the tests).
inline const Catalogue& ShippedCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    std::string error;
    EXPECT_TRUE(LoadCatalogue(CataloguePath(), c, error)) << error;
    return c;
  }();
  return catalogue;
}

inline ContentSpecs ShippedSpecs() {
  ContentSpecs specs = ContentSpecs::Defaults();
  std::string error;
  EXPECT_TRUE(LoadContentSpecs(CataloguePath(), specs, error)) << error;
  return specs;
}

// The eight corners of a box moved by `m`, as an axis-aligned box.
inline Bounds Transformed(const Bounds& b, const Mat4& m) {
  Bounds out{Vec3(1e9f), Vec3(-1e9f)};
  for (int i = 0; i < 8; ++i) {
    const Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    const Vec3 p = Vec3(m * Vec4(c, 1.f));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

inline bool Inside(const Bounds& inner, const Bounds& outer, float tolerance = 1e-4f) {
  return glm::all(glm::greaterThanEqual(inner.min, outer.min - Vec3(tolerance))) &&
         glm::all(glm::lessThanEqual(inner.max, outer.max + Vec3(tolerance)));
}

inline bool Overlap(const Bounds& a, const Bounds& b, float slack = 1e-4f) {
  return glm::all(glm::lessThan(a.min + Vec3(slack), b.max)) && glm::all(glm::lessThan(b.min + Vec3(slack), a.max));
}

inline std::string Str(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace tb::test
