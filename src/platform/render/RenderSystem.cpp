/*
 * Keeps lists of the live render components, works out which camera the world is seen through, and
 * hands the drawing to a Gpu object that exists only with a window. Components enter and leave
 * through Register and Unregister, and each carries its own flag or index, which must change
 * together with the list. A camera joining or leaving runs RefreshTop, which freezes the present
 * view as the start of a blend; CurrentView then derives the pose on demand, and the ray and
 * screen maths build on it. Methods that need drawing test gpu_ and its ok flag first, so a failed
 * set-up behaves much like headless.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderGpu.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"

namespace tb {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item, bool& flag) {
  if (flag) return;
  flag = true;
  list.push_back(item);
}
// std::erase keeps the order of the remaining items, which Sun() relies on when it takes the first
// directional light in the list.
template <class T>
void RemoveOnce(std::vector<T*>& list, T* item, bool& flag) {
  if (!flag) return;
  flag = false;
  std::erase(list, item);
}
// The half angle stays between 0.5 and 89.5 degrees, so its sine and tangent are never zero or
// infinite. A field of view of 0 becomes 1, and NaN becomes 60.
float SafeFov(float fov) { return std::isfinite(fov) ? std::clamp(fov, 1.f, 179.f) : 60.f; }
}  // namespace

Mat4 CameraView::ViewMatrix() const {
  // The inverse of the camera's pose: move the world by -position first, then undo the rotation.
  // The conjugate is the inverse only for a unit quaternion, hence the normalize.
  return glm::mat4_cast(glm::conjugate(glm::normalize(rotation))) * glm::translate(Mat4(1.f), -position);
}

Mat4 CameraView::ProjectionMatrix(float aspect) const {
  const float n = std::isfinite(nearClip) ? std::clamp(nearClip, 0.0001f, 1000.f) : 0.05f;
  // The far plane stays beyond the near one, as the projection divides by their difference: near
  // 0.05 with far 0 gives 0.051.
  const float f = std::isfinite(farClip) ? std::max(farClip, n + 0.001f) : 300.f;
  const float a = std::isfinite(aspect) && aspect > 1e-4f ? aspect : 1.f;
  return glm::perspective(glm::radians(SafeFov(fieldOfView)), a, n, f);
}

void OffscreenRequest::FrameBounds(const Bounds& bounds, const Vec3& viewDirection, float margin) {
  const Vec3 centre = bounds.Center();
  // Half the box's diagonal is the radius of a sphere around it, so the framing holds from any
  // direction. The floor keeps the distance above zero for empty bounds.
  const float radius = std::max(glm::length(bounds.Size()) * 0.5f, 1e-3f);
  Vec3 dir = viewDirection;
  dir = glm::dot(dir, dir) > 1e-10f ? glm::normalize(dir) : Axis::Forward;
  margin = std::isfinite(margin) ? std::max(margin, 0.1f) : 1.1f;
  float distance;
  if (orthographic) {
    orthographicSize = radius * margin;
    distance = radius * 3.f;
  } else {
    // The sine, not the tangent, makes the edge of the view touch the sphere rather than cut it.
    // Radius 1, margin 1.1 and 30 degrees give 1.1 / sin(15°), about 4.25 metres.
    distance = radius * margin / std::sin(glm::radians(SafeFov(fieldOfView)) * 0.5f);
  }
  cameraPosition = centre - dir * distance;
  // Looking nearly straight up or down, the usual up axis is parallel to the view and gives no
  // sideways direction, so -Z takes its place.
  const Vec3 up = std::abs(dir.y) > 0.999f ? Vec3(0.f, 0.f, -1.f) : Axis::Up;
  cameraRotation = glm::quatLookAt(dir, up);
  // With a wide field of view the camera stands closer than two radii and the difference turns
  // negative, which the floor catches.
  nearClip = std::max(distance - radius * 2.f, 0.001f);
  farClip = distance + radius * 2.f;
}

RenderSystem::RenderSystem(World& world, Window* window)
    : world_(world), window_(window), standInMesh_(std::make_shared<Mesh>(Primitives::Box(Vec3(1.f)))) {
  standInMaterial_.smoothness = 0.3f;
  if (window_) {
    // A failed set-up does not throw: gpu_ stays with ok false and the reason is kept in
    // lastError_.
    gpu_ = std::make_unique<Gpu>(*this, *window_);
    if (!gpu_->ok) lastError_ = gpu_->error;
  }
  // Components that were live before the system existed.
  for (MeshRenderer* r : world_.FindAll<MeshRenderer>()) Register(r);
  for (Light* l : world_.FindAll<Light>()) Register(l);
  for (Camera* c : world_.FindAll<Camera>()) Register(c);
  for (Outline* o : world_.FindAll<Outline>()) Register(o);
  for (TextMesh* t : world_.FindAll<TextMesh>()) Register(t);
}

RenderSystem::~RenderSystem() {
  // Components still registered forget this system (they may outlive it during teardown).
  for (MeshRenderer* r : renderers_) r->registryIndex_ = -1;
  for (Light* l : lights_) l->registered_ = false;
  for (Camera* c : cameras_) c->registered_ = false;
  for (Outline* o : outlines_) o->registered_ = false;
  for (TextMesh* t : texts_) t->registered_ = false;
}

void RenderSystem::Register(MeshRenderer* r) {
  if (r->registryIndex_ >= 0) return;
  r->registryIndex_ = int(renderers_.size());
  renderers_.push_back(r);
}

void RenderSystem::Unregister(MeshRenderer* r) {
  // The stored index finds the slot without a search. Comparing the slot with r also rejects an
  // index that does not belong to this list.
  const int i = r->registryIndex_;
  if (i < 0 || std::size_t(i) >= renderers_.size() || renderers_[std::size_t(i)] != r) return;
  // The last renderer fills the gap, so the order is not kept: removing B from A B C D leaves A D
  // C. When r is itself the last, the next line writes its old index back, so -1 must be set at
  // the end.
  renderers_[std::size_t(i)] = renderers_.back();
  renderers_[std::size_t(i)]->registryIndex_ = i;
  renderers_.pop_back();
  r->registryIndex_ = -1;
}

void RenderSystem::Register(Light* l) { AddOnce(lights_, l, l->registered_); }
void RenderSystem::Unregister(Light* l) { RemoveOnce(lights_, l, l->registered_); }
// Unregister leaves settings_.sun alone, so a chosen sun that is registered again resumes its
// role. This call drops the raw pointer for good.
void RenderSystem::ForgetLight(Light* l) {
  if (settings_.sun == l) settings_.sun = nullptr;
}
void RenderSystem::Register(Outline* o) { AddOnce(outlines_, o, o->registered_); }
void RenderSystem::Unregister(Outline* o) { RemoveOnce(outlines_, o, o->registered_); }
void RenderSystem::Register(TextMesh* t) { AddOnce(texts_, t, t->registered_); }
void RenderSystem::Unregister(TextMesh* t) {
  RemoveOnce(texts_, t, t->registered_);
  if (gpu_) gpu_->Forget(t);
}

void RenderSystem::Register(Camera* c) {
  if (c->registered_) return;
  c->registered_ = true;
  c->activation_ = ++activations_;
  cameras_.push_back(c);
  RefreshTop(c->blendTime);
}

void RenderSystem::Unregister(Camera* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  std::erase(cameras_, c);
  // The leaving camera is still top_ here and RefreshTop reads its pose through CurrentView, so
  // its transform must still be valid.
  RefreshTop(c->blendTime);
}

void RenderSystem::RefreshTop(float blendTime) {
  Camera* best = nullptr;
  for (Camera* c : cameras_)
    if (!best || c->priority > best->priority || (c->priority == best->priority && c->activation_ > best->activation_))
      best = c;
  // An unchanged winner returns early, so a running blend is not restarted and no event is raised.
  if (best == top_) return;
  // Before the first frame there is nothing on screen to blend from: the scene opens on its view.
  const bool hadView = top_ != nullptr && world_.time().frameCount > 0;
  // This must come before top_, blendStart_ and blendDuration_ change, since CurrentView reads all
  // three.
  blendFrom_ = CurrentView();  // what is seen right now, mid-blend or not
  blendFrom_.camera = nullptr;
  top_ = best;
  blendStart_ = world_.time().unscaledTime;
  blendDuration_ = hadView && best && std::isfinite(blendTime) ? std::max(blendTime, 0.f) : 0.f;
  OnActiveCameraChanged.Raise(best);
}

CameraView RenderSystem::PoseOf(const Camera* c) const {
  CameraView v;
  v.position = c->transform().Position();
  v.rotation = c->transform().Rotation();
  // Clamped here because the blend and the screen maths use the angle directly. The clip distances
  // stay raw until ProjectionMatrix.
  v.fieldOfView = SafeFov(c->fieldOfView);
  v.nearClip = c->nearClip;
  v.farClip = c->farClip;
  v.clearColor = c->clearColor;
  v.clearToSky = c->clear == CameraClear::Sky;
  v.camera = const_cast<Camera*>(c);
  return v;
}

CameraView RenderSystem::CurrentView() const {
  // With no camera left, the view stays frozen where the last one was.
  if (!top_) return blendFrom_;
  CameraView target = PoseOf(top_);
  if (blendDuration_ <= 0.f) return target;
  const double t = (world_.time().unscaledTime - blendStart_) / double(blendDuration_);
  if (t >= 1.0) return target;
  const float k = float(std::clamp(t, 0.0, 1.0));
  // Smoothstep eases both ends: a quarter of the way through, e is 0.156. Only position, rotation
  // and field of view blend; the rest comes from the new camera at once.
  const float e = k * k * (3.f - 2.f * k);
  CameraView v = target;
  v.position = glm::mix(blendFrom_.position, target.position, e);
  v.rotation = glm::slerp(glm::normalize(blendFrom_.rotation), glm::normalize(target.rotation), e);
  v.fieldOfView = Lerp(blendFrom_.fieldOfView, target.fieldOfView, e);
  return v;
}

bool RenderSystem::IsBlending() const {
  return top_ && blendDuration_ > 0.f && world_.time().unscaledTime - blendStart_ < double(blendDuration_);
}

const Light* RenderSystem::Sun() const {
  if (settings_.sun) {
    // A chosen sun that is unregistered or not directional means no sun at all, rather than
    // another light taking over.
    const Light* s = settings_.sun;
    return s->registered_ && s->type == LightType::Directional ? s : nullptr;
  }
  for (const Light* l : lights_)
    if (l->type == LightType::Directional) return l;
  return nullptr;
}

glm::vec2 RenderSystem::ScreenSize() const {
  if (window_) {
    const glm::ivec2 s = window_->Size();
    return glm::vec2(std::max(s.x, 1), std::max(s.y, 1));
  }
  return headlessScreen_;
}

void RenderSystem::SetHeadlessScreenSize(glm::vec2 size) {
  if (std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 1.f && size.y >= 1.f) headlessScreen_ = size;
}

ViewRay RenderSystem::ScreenPointToRay(const glm::vec2& point) const {
  const CameraView v = CurrentView();
  const glm::vec2 size = ScreenSize();
  const float t = std::tan(glm::radians(v.fieldOfView) * 0.5f);
  const float aspect = size.x / size.y;
  const glm::vec2 p = glm::vec2(std::isfinite(point.x) ? point.x : 0.f, std::isfinite(point.y) ? point.y : 0.f);
  // Far off-screen points are pulled in so the direction never overflows.
  const float nx = std::clamp(2.f * p.x / size.x - 1.f, -1e4f, 1e4f);
  // Screen y runs down and view y up, hence the flip: y = 0 gives 1 and the bottom edge gives -1.
  const float ny = std::clamp(1.f - 2.f * p.y / size.y, -1e4f, 1e4f);
  const Vec3 local = glm::normalize(Vec3(nx * t * aspect, ny * t, -1.f));
  return ViewRay{v.position, glm::normalize(v.rotation * local)};
}

Vec3 RenderSystem::WorldToScreenPoint(const Vec3& world) const {
  const CameraView v = CurrentView();
  const glm::vec2 size = ScreenSize();
  const Vec3 c = glm::conjugate(glm::normalize(v.rotation)) * (world - v.position);
  const float depth = -c.z;
  const float t = std::tan(glm::radians(v.fieldOfView) * 0.5f);
  const float aspect = size.x / size.y;
  // Behind the view the depth is negative and x and y come out mirrored, so callers must check z
  // before using them.
  const float d = std::abs(depth) > 1e-6f ? depth : 1e-6f;
  const float nx = c.x / (d * t * aspect), ny = c.y / (d * t);
  return Vec3((nx * 0.5f + 0.5f) * size.x, (0.5f - ny * 0.5f) * size.y, depth);
}

void RenderSystem::SetQualityLevel(int level) { quality_ = std::clamp(level, 0, kQualityLevelCount - 1); }

QualitySettings& RenderSystem::QualityLevelSettings(int level) {
  return levels_[std::size_t(std::clamp(level, 0, kQualityLevelCount - 1))];
}

void RenderSystem::SetRenderScale(float scale) {
  renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.f) : 1.f;
}

void RenderSystem::SetRenderSize(int width, int height) {
  const glm::vec2 native = window_ ? glm::vec2(window_->DrawableSize()) : headlessScreen_;
  if (width <= 0 || height <= 0 || native.x < 1.f || native.y < 1.f) {
    SetRenderScale(1.f);
    return;
  }
  // The smaller ratio makes both sides fit: 1280 × 600 asked of 1920 × 1080 gives a scale of
  // 0.556, drawn as 1067 × 600.
  SetRenderScale(std::min(float(width) / native.x, float(height) / native.y));
}

glm::ivec2 RenderSystem::RenderSize() const {
  const glm::vec2 native = window_ ? glm::vec2(window_->DrawableSize()) : headlessScreen_;
  return glm::max(glm::ivec2(1), glm::ivec2(glm::round(native * renderScale_)));
}

unsigned RenderSystem::TextureHandle(const TexturePtr& texture) {
  if (!gpu_ || !gpu_->ok || !texture) return 0;
  return gpu_->HandleFor(texture);
}

void RenderSystem::SetCovered(bool covered) {
  if (gpu_) gpu_->covered = covered;
}

void RenderSystem::SetPrepareAtOnce(bool atOnce) {
  if (gpu_) gpu_->prepareAtOnce = atOnce;
}

// A failed set-up counts as prepared, so code waiting for loading to end does not wait forever.
bool RenderSystem::Prepared() const { return !gpu_ || !gpu_->ok || gpu_->prepared || !gpu_->covered; }

Image RenderSystem::RenderToImage(const OffscreenRequest& request) {
  if (!gpu_ || !gpu_->ok) return Image();
  return gpu_->RenderOffscreen(request);
}

TexturePtr RenderSystem::RenderToTexture(const OffscreenRequest& request) {
  Image img = RenderToImage(request);
  if (img.Empty()) return Texture::Create(1, 1);
  TexturePtr tex = Texture::FromImage(std::move(img));
  // Clamped so that filtering at the border does not pull in pixels from the opposite edge.
  tex->wrap = TextureWrap::Clamp;
  return tex;
}

void RenderSystem::FrameEnd(World&) {
  if (!gpu_ || !gpu_->ok) return;
  if (gpu_->covered && !gpu_->prepared)
    gpu_->PrepareFrame();
  else if (!gpu_->prepared)
    gpu_->Prepare(1e9);  // uncovered before it was done: the rest at once, then the world
  else
    gpu_->Render();
}

}  // namespace tb
