// Quality levels of the renderer: Low, Medium, High, Ultra (indices 0..3).
#pragma once

#include <array>

namespace tb {

enum class QualityLevel { Low = 0, Medium = 1, High = 2, Ultra = 3 };

struct QualitySettings {
  const char* name = "High";
  bool shadows = false;         // sun shadows
  int shadowMapSize = 1024;     // texels per side
  float shadowDistance = 30.f;  // metres around the view that receive shadows
  bool softShadows = false;     // wider filtering of shadow edges
  int msaaSamples = 0;          // 0, 2 or 4
  bool fxaa = false;            // post-process edge smoothing (used when msaaSamples is 0)
  int maxLamps = 8;             // point lights lit at once (nearest to the view)
  float drawDistance = 90.f;    // metres; farther objects are not drawn and fog closes in
  float detailDistance = 35.f;  // metres; small objects (products, props) farther away are skipped,
                                // unless their mesh has a stand-in (drawn out to the draw distance)
  // Levels of detail (MeshDetail), in metres for an object of kLodRadius; scaled by the radius.
  float lodDistance = 6.f;       // whole meshes within; their simpler mesh beyond
  float standInDistance = 14.f;  // stand-in boxes beyond
  bool mergePieces = true;       // small one-off meshes sharing a material drawn as one
};

// Objects whose bounding sphere is smaller than this count as small (detail) objects.
inline constexpr float kDetailRadius = 0.3f;
// Level-of-detail distances are for objects whose bounding sphere has this radius (a product);
// they scale with the radius, so every object switches when it looks as small as that one does.
inline constexpr float kLodRadius = 0.06f;

inline constexpr int kQualityLevelCount = 4;

// The built-in table, indexed by QualityLevel.
inline std::array<QualitySettings, kQualityLevelCount> DefaultQualityLevels() {
  std::array<QualitySettings, kQualityLevelCount> q{};
  q[0] = {"Low", false, 512, 0.f, false, 0, false, 2, 40.f, 18.f, 2.5f, 6.f};
  q[1] = {"Medium", false, 1024, 0.f, false, 0, true, 4, 60.f, 25.f, 3.5f, 9.f};
  q[2] = {"High", true, 2048, 20.f, true, 0, true, 8, 90.f, 35.f, 6.f, 15.f};
  q[3] = {"Ultra", true, 2048, 30.f, true, 4, false, 16, 150.f, 60.f, 12.f, 30.f};
  return q;
}

}  // namespace tb
