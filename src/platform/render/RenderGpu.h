// The OpenGL side of RenderSystem (private to the render module): programs, GPU copies of meshes
// and textures, render targets and the passes of one frame.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shaders.h"

namespace tb {

class Program {
 public:
  bool Build(const char* vertex, const char* fragment, std::string* error);
  void Use() const { glUseProgram(id_); }
  GLint Loc(const char* name);
  void Set(const char* name, int v) { glUniform1i(Loc(name), v); }
  void Set(const char* name, float v) { glUniform1f(Loc(name), v); }
  void Set(const char* name, const Vec2& v) { glUniform2fv(Loc(name), 1, &v.x); }
  void Set(const char* name, const Vec3& v) { glUniform3fv(Loc(name), 1, &v.x); }
  void Set(const char* name, const Vec4& v) { glUniform4fv(Loc(name), 1, &v.x); }
  void Set(const char* name, const Mat4& m) { glUniformMatrix4fv(Loc(name), 1, GL_FALSE, &m[0][0]); }
  void Set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(Loc(name), 1, GL_FALSE, &m[0][0]); }
  GLuint id() const { return id_; }
  void Release();

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locs_;
};

struct GpuMesh {
  std::weak_ptr<const Mesh> owner;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  std::weak_ptr<const Texture> owner;
  std::uint64_t version = 0;
  GLuint id = 0;
  bool pending = false;  // its name went out before its pixels (HandleFor)
};

// A colour target (sRGB texture) with depth and stencil, optionally multisampled.
struct SceneTarget {
  glm::ivec2 size{0};
  int samples = 0;
  GLuint resolveFbo = 0, colorTex = 0;
  GLuint msaaFbo = 0, msaaColor = 0;
  GLuint depthStencil = 0;
  GLuint drawFbo() const { return samples > 0 ? msaaFbo : resolveFbo; }
  bool Ensure(glm::ivec2 size, int samples);
  void Resolve() const;
  void Release();
};

// One instance in the per-frame instance buffer.
struct InstanceData {
  Mat4 model;
  Color tint;
};

// One renderer as a frame draws it: its mesh (by level of detail), material, side and instance.
struct Item {
  const MeshPtr* mesh;
  const Material* material;
  bool mirrored;
  float depth;
  InstanceData data;
};

// Small pieces merged into one mesh for a material (RenderSystem::MergeSmallPieces), and what it
// was made from.
struct MergedPieces {
  struct Key {
    std::uint64_t mesh, version;
    Mat4 model;
    Color tint;
    bool operator==(const Key&) const = default;
  };
  std::vector<Key> keys;
  MeshPtr mesh;
};

struct DrawBatch {
  GpuMesh* mesh = nullptr;
  const Material* material = nullptr;
  bool mirrored = false;
  std::size_t firstInstance = 0;
  int count = 0;
  int triangles = 0;
  float nearest = 0.f;  // view depth of the nearest instance
  const MeshPtr* source = nullptr;  // the CPU mesh (`mesh` is its GPU copy, found after planning)
};

// Lighting and view values shared by every mesh draw of one pass.
struct PassLighting {
  Mat4 viewProj{1.f};
  Vec3 cameraPos{0.f};
  Vec3 sunDir{0.f, 1.f, 0.f};
  Vec3 sunColor{0.f};
  Vec3 ambientSky{0.3f};
  Vec3 ambientGround{0.2f};
  int lamps = 0;
  Vec4 lampPosRange[shaders::kMaxLamps];
  Vec3 lampColor[shaders::kMaxLamps];
  Vec3 fogColor{0.f};
  Vec2 fog{0.f, 0.f};
  bool shadows = false;
  bool softShadows = false;
  Mat4 shadowMatrix{1.f};
  Vec3 shadowFocus{0.f};
  float shadowRadius = 1.f;
  float shadowTexel = 0.f;
  float shadowDepth = 1.f;
};

// What one frame is drawn from: the camera made safe, its frustum, and how far it sees.
struct FrameView {
  CameraView view;
  glm::ivec2 size{1};  // of the scene target
  float aspect = 1.f;
  Mat4 viewProj{1.f};
  Vec4 planes[6];
  float drawDistance = 90.f;
  float detailDistance = 90.f;  // small objects are drawn within this
};

// One frame's instanced batches, their instances uploaded.
struct FrameBatches {
  std::vector<DrawBatch> opaque;       // by state, then near first
  std::vector<DrawBatch> casters;      // into the shadow map
  std::vector<DrawBatch> translucent;  // far first
};

// What the renderers come to for one view, before anything touches the GPU: the batches (their
// `source` meshes chosen by level of detail), the instances they point into, and the counts.
struct FramePlan {
  FrameBatches batches;
  std::vector<InstanceData> instances;
  int drawn = 0;   // renderers drawn in the main pass
  int culled = 0;  // renderers outside the view or the draw distance
};

struct RenderSystem::Gpu {
  Gpu(RenderSystem& rs, Window& window);
  ~Gpu();

  bool ok = false;
  std::string error;

  void Render();
  Image RenderOffscreen(const OffscreenRequest& request);
  GLuint TextureName(const TexturePtr& texture);
  // The name handed to the widget layer: while covered and not yet prepared, a texture not yet
  // sent gets its name now and its pixels later, a few a frame (Prepare).
  GLuint HandleFor(const TexturePtr& texture);
  void Forget(const TextMesh* text) { layouts.erase(text); }

  // Loading behind a cover: frames prepare instead of drawing the world (RenderSystem::SetCovered).
  void PrepareFrame();
  // One slice of the preparation within about `budgetSeconds`; true once it is all done.
  bool Prepare(double budgetSeconds);

  // Resources.
  GpuMesh* MeshFor(const MeshPtr& mesh);
  GLuint Upload(GpuTexture& slot, const Texture& tex);
  void CollectGarbage();
  const Font* FontFor(bool bold);
  GLuint AtlasFor(bool bold);
  void UploadInstances(const std::vector<InstanceData>& data);
  void PointInstances(GpuMesh& mesh, std::size_t firstInstance);
  void RestoreState(glm::ivec2 drawable);
  // (Re)builds the mesh programs for at most `lamps` point lights (the variant most materials use
  // at once, the others at their first use); the old ones stay on failure.
  bool BuildMeshProgram(int lamps, std::string* error);
  // The mesh program of `variant` (shaders::MeshVariant bits), built when first asked for; the
  // plain textured one when that fails.
  Program& MeshProgram(int variant);
  // Starts drawing meshes lit by `lit` (it must outlive the pass's draws).
  void BeginMeshPass(const PassLighting& lit);
  // Makes the program of `variant` current, its pass values set.
  void UseMeshVariant(int variant);

  // The passes of one frame, in the order Render() runs them (RenderFrame.cpp).
  FrameView SetUpView(glm::ivec2 size) { return rs.MakeFrameView(size, &lastGoodView); }
  PassLighting GatherLights(const FrameView& frame, const Light* sun);
  bool PlanShadows(const FrameView& frame, const Light* sun, PassLighting& lit, Mat4& lightViewProj);
  FrameBatches CullAndBatch(const FrameView& frame, const PassLighting& lit, bool shadows);
  void DrawShadows(const std::vector<DrawBatch>& batches, const Mat4& lightViewProj, int size);
  void DrawScene(const FrameView& frame, const PassLighting& lit, const FrameBatches& batches);
  void DrawSky(const CameraView& view, float aspect);
  void DrawTexts(const CameraView& view, const Mat4& viewProj, const Vec4 planes[6], float drawDistance);
  void DrawOutlines(const Mat4& viewProj, glm::ivec2 renderSize, float pixelScale);
  void Post(glm::ivec2 drawable, bool fxaa);
  // Their pieces.
  void DrawBatches(const std::vector<DrawBatch>& batches, bool shadowPass, bool frameShadows = false);
  void SetMaterial(const Material& m, bool frameShadows);

  RenderSystem& rs;
  Window& window;
  void* context = nullptr;  // the window's GL context, to know whether it is still current

  int meshLamps = -1;  // the lamp bound the mesh programs were built for
  Program meshPrograms[shaders::kMeshVariants];
  bool meshVariantTried[shaders::kMeshVariants] = {};
  std::uint64_t meshVariantPass[shaders::kMeshVariants] = {};  // the pass whose values it holds
  std::uint64_t meshPass = 0;
  const PassLighting* passLighting = nullptr;
  int meshVariant = -1;  // the one in use, -1 none
  Program* meshProgram = nullptr;  // the one in use
  Program shadowProgram, outlineProgram, textProgram, skyProgram, postProgram;
  // The final pass by [same size][fxaa], built at their first use (postProgram: scaled, FXAA).
  Program postVariants[2][2];
  bool postVariantTried[2][2] = {};
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  std::size_t instanceCapacity = 0;
  GLuint textVao = 0, textVbo = 0;
  std::size_t textCapacity = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  int maxSamples = 0;
  SceneTarget scene;
  SceneTarget offscreen;

  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  std::uint64_t frames = 0;

  bool covered = false;
  bool prepareAtOnce = false;  // the whole preparation in one frame (runs at a fixed frame time)
  bool prepared = false;  // fonts, textures and meshes sent, the world drawn once
  int prepareStage = 0;
  int preparingFrames = 0;
  std::size_t prepareIndex = 0;
  std::vector<std::weak_ptr<const Texture>> pendingUploads;  // named, pixels not sent yet

  std::unique_ptr<Font> fonts[2];
  bool fontTried[2] = {false, false};
  GLuint atlas[2] = {0, 0};
  struct CachedLayout {
    std::string text;
    bool bold = false;
    TextAlignment align{};
    TextVerticalAlignment valign{};
    TextLayout layout;
  };
  std::unordered_map<const TextMesh*, CachedLayout> layouts;

  // Per-frame scratch, kept to avoid reallocation.
  std::vector<InstanceData> instances;
  std::vector<float> textVertices;
  CameraView lastGoodView;
  RenderStats* stats = nullptr;
  // Read-backs of textures whose CPU copies were let go check it: none once the renderer is gone.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

}  // namespace tb
