// RenderSystem: draws the world every frame, in the world's FrameEnd.
//
// Index:
//   RenderSettings   ambient light, sky, sun, fog
//   CameraView       the pose the world is seen from (the active camera, blended on switches)
//   OffscreenRequest render a model into an image (product icons)
//   RenderSystem     the system: quality levels, render scale, cameras, rays, textures, stats
//
// Made with a Window it renders; made without one (headless) it keeps the camera stack, the
// settings and the view maths but never touches OpenGL, so game logic behaves the same.
//
// One frame: sun shadow map (High and Ultra) -> solid objects, instanced by mesh and material ->
// sky -> translucent objects back to front -> world text (one draw per font) -> outlines ->
// resolve, FXAA and upscale to the window. Meshes with levels of detail (MeshDetail) are drawn
// simpler with distance, as the quality level's distances say; small one-off meshes that share a
// material are merged into one draw (QualitySettings::mergePieces). Colours are authored in sRGB,
// lit in linear light and written gamma-correct.
// Afterwards the default framebuffer is bound with a clean state (no depth test, blending,
// culling, stencil or scissor; program, VAO and texture 0; full-window viewport), so the widget
// layer can draw on top before PresentSystem shows the frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Quality.h"

namespace tb {

class Window;
class Camera;
class Light;
class MeshRenderer;
class Outline;
class TextMesh;
class GameObject;
struct FrameView;
struct FramePlan;
struct Item;
struct MergedPieces;

struct RenderSettings {
  // Light from the sky half of the world; the ground half gets `groundAmbient` of it.
  Color ambientColor{0.52f, 0.55f, 0.62f, 1.f};
  float groundAmbient = 0.6f;
  // The sky behind everything; none clears to the camera's colour.
  SkyMaterialPtr sky;
  // The sun; none uses the first active directional light.
  Light* sun = nullptr;
  // Fog fades distant objects into `fogColor` from `fogStart` metres to the draw distance.
  bool fog = true;
  bool fogColorFromSky = true;  // take the fog colour from the sky's horizon
  Color fogColor{0.78f, 0.84f, 0.9f, 1.f};
  float fogStart = 30.f;
};

struct CameraView {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  float fieldOfView = 60.f;
  float nearClip = 0.05f;
  float farClip = 300.f;
  Color clearColor{0.32f, 0.45f, 0.62f, 1.f};
  bool clearToSky = true;
  Camera* camera = nullptr;  // the camera on top of the stack (nullptr: none)

  Vec3 Forward() const { return rotation * Axis::Forward; }
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
};

struct ViewRay {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, -1.f};  // unit length
};

// What to render off screen. Either a hierarchy (every mesh renderer under `root`, active or
// not: templates are usually inactive) or a single mesh, or both.
struct OffscreenRequest {
  GameObject* root = nullptr;
  MeshPtr mesh;
  MaterialPtr material;
  Mat4 meshTransform{1.f};

  Vec3 cameraPosition{0.f, 0.f, 2.f};
  Quat cameraRotation{1.f, 0.f, 0.f, 0.f};
  float fieldOfView = 30.f;
  bool orthographic = false;
  float orthographicSize = 0.5f;  // half the view's height in metres
  float nearClip = 0.01f;
  float farClip = 100.f;
  int width = 128;
  int height = 128;
  Color clearColor = Colors::Clear;  // transparent background for icons

  // Points the camera along `viewDirection` at `bounds` (world space) so they fill the view.
  void FrameBounds(const Bounds& bounds, const Vec3& viewDirection, float margin = 1.1f);
};

struct RenderStats {
  int drawCalls = 0;          // every glDraw* call of the frame, all passes
  int shadowDrawCalls = 0;
  int instances = 0;          // mesh renderers drawn in the main pass
  int culled = 0;             // mesh renderers skipped (outside the view or the draw distance)
  int triangles = 0;
  int lampsLit = 0;
  int texts = 0;
  int outlines = 0;
  bool shadows = false;
  glm::ivec2 renderSize{0};   // pixels of the scene before upscaling
};

class RenderSystem : public WorldSystem {
 public:
  // Without a window the system is headless.
  explicit RenderSystem(World& world, Window* window = nullptr);
  ~RenderSystem() override;

  bool headless() const { return window_ == nullptr; }
  Window* window() const { return window_; }
  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }

  // Quality: 0 Low, 1 Medium, 2 High, 3 Ultra (clamped). Each level's settings can be tuned.
  void SetQualityLevel(int level);
  int GetQualityLevel() const { return quality_; }
  QualitySettings& QualityLevelSettings(int level);
  const QualitySettings& CurrentQuality() const { return levels_[quality_]; }

  // Resolution: the scene is drawn at a fraction of the window's pixels and scaled up.
  void SetRenderScale(float scale);  // clamped to 0.25..1
  float RenderScale() const { return renderScale_; }
  // Sets the scale so the scene is drawn at about width × height pixels (never above native).
  void SetRenderSize(int width, int height);
  glm::ivec2 RenderSize() const;

  // Cameras. The view is the top of the stack (highest priority, then most recent activation).
  Camera* ActiveCamera() const { return top_; }
  CameraView CurrentView() const;
  bool IsBlending() const;
  Event<Camera*> OnActiveCameraChanged;

  // Screen maths, in window coordinates (origin top left, y down: the same as touches).
  glm::vec2 ScreenSize() const;
  void SetHeadlessScreenSize(glm::vec2 size);
  ViewRay ScreenPointToRay(const glm::vec2& point) const;
  // x, y in window coordinates; z the distance in front of the view (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;

  // The OpenGL texture name of `texture` (uploading it when needed), for the widget layer; 0
  // headless or for none. While covered and not yet prepared the pixels follow a few a frame.
  unsigned TextureHandle(const TexturePtr& texture);
  // Loading: while an opaque screen covers everything (the loading screen), frames do not draw
  // the world but prepare it a little at a time: fonts, textures, meshes, then one whole frame.
  void SetCovered(bool covered);
  // A run whose frames last a fixed time (scripts, tests, recordings) prepares all of that in its
  // second frame instead of a slice of wall time a frame, so the frame at which loading ends does
  // not hang on how busy the machine is.
  void SetPrepareAtOnce(bool atOnce);
  // True once that is done, and whenever nothing covers the world (always headless).
  bool Prepared() const;
  // Renders off screen into pixels (rows top first, sRGB colours); empty headless.
  Image RenderToImage(const OffscreenRequest& request);
  // The same, as a texture (a 1 × 1 transparent texture headless).
  TexturePtr RenderToTexture(const OffscreenRequest& request);

  const RenderStats& stats() const { return stats_; }
  // The frame the main view would draw now at the current quality level, counted without drawing
  // it (headless too): draw calls, instances, culled renderers, triangles, shadow draws, texts and
  // outlines as a drawn frame leaves them in stats() (lamps and texts are not laid out: texts are
  // counted by their objects' places).
  RenderStats CountFrame() const;
  // The last OpenGL or set-up problem (shader compile errors and the like), empty when none.
  const std::string& lastError() const { return lastError_; }

  void FrameEnd(World& world) override;

 private:
  friend class MeshRenderer;
  friend class Light;
  friend class Camera;
  friend class Outline;
  friend class TextMesh;
  struct Gpu;

  void Register(MeshRenderer* r);
  void Unregister(MeshRenderer* r);
  void Register(Light* l);
  void Unregister(Light* l);
  void Register(Camera* c);
  void Unregister(Camera* c);
  void Register(Outline* o);
  void Unregister(Outline* o);
  void Register(TextMesh* t);
  void Unregister(TextMesh* t);
  void ForgetLight(Light* l);
  void RefreshTop(float blendTime);
  CameraView PoseOf(const Camera* c) const;
  const Light* Sun() const;
  // The view made safe to draw from (a bad camera pose falls back to `lastGood`, which a good one
  // replaces), its frustum and distances.
  FrameView MakeFrameView(glm::ivec2 size, CameraView* lastGood) const;
  // Whether the sun casts shadows this frame, and over which area.
  bool ShadowArea(const FrameView& f, Vec3& focus, float& radius) const;
  // Culls the renderers to the view (and the shadow area), picks each one's level of detail and
  // groups them into instanced batches.
  void PlanFrame(const FrameView& f, bool shadows, const Vec3& shadowFocus, float shadowRadius, FramePlan& out) const;
  void MergeSmallPieces(std::vector<Item>& items, std::map<const Material*, MergedPieces>& cache, bool anyMaterial) const;

  World& world_;
  Window* window_;
  RenderSettings settings_;
  std::array<QualitySettings, kQualityLevelCount> levels_ = DefaultQualityLevels();
  int quality_ = 2;
  float renderScale_ = 1.f;
  glm::vec2 headlessScreen_{1280.f, 720.f};

  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
  std::vector<Outline*> outlines_;
  std::vector<TextMesh*> texts_;
  Camera* top_ = nullptr;
  std::uint64_t activations_ = 0;
  CameraView blendFrom_;
  double blendStart_ = 0.0;
  float blendDuration_ = 0.f;

  RenderStats stats_;
  Material defaultMaterial_;  // for renderers without a material
  MeshPtr standInMesh_;       // a unit box: the far stand-in of every mesh that has one
  Material standInMaterial_;  // untextured, shared by every stand-in (one batch)
  mutable std::map<const Material*, MergedPieces> merges_;        // the last frame's merged small pieces
  mutable std::map<const Material*, MergedPieces> shadowMerges_;  // the same for the shadow map (one)
  std::string lastError_;
  std::unique_ptr<Gpu> gpu_;  // OpenGL state; none headless
};

}  // namespace tb
