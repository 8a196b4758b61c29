// Registration of the render components with the world's RenderSystem, and their small helpers.
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"

namespace tb {

namespace {
// Null when the world has no render system. The callbacks below then do nothing, and a component
// enabled too early is not registered by them until it is enabled again.
RenderSystem* SystemOf(const Component& c) { return c.world().GetSystem<RenderSystem>(); }
}  // namespace

void MeshRenderer::OnEnable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Register(this);
}
void MeshRenderer::OnDisable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Unregister(this);
}

void Light::OnEnable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Register(this);
}
void Light::OnDisable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Unregister(this);
}
// A call of its own beside the Unregister in OnDisable, which lets the system tell a light that is
// gone for good from one that is merely switched off.
void Light::OnDestroy() {
  if (RenderSystem* rs = SystemOf(*this)) rs->ForgetLight(this);
}
Vec3 Light::Direction() const { return transform().Forward(); }

void Outline::OnEnable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Register(this);
}
void Outline::OnDisable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Unregister(this);
}

void TextMesh::OnEnable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Register(this);
}
void TextMesh::OnDisable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Unregister(this);
}

void Camera::OnEnable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Register(this);
}
void Camera::OnDisable() {
  if (RenderSystem* rs = SystemOf(*this)) rs->Unregister(this);
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Rotation is applied before translation, and the inverse takes world points into camera space:
  // with an unrotated camera at (0, 0, 5), the world origin lands at (0, 0, -5). Scale is left
  // out, so a scaled parent does not stretch the view.
  return glm::inverse(glm::translate(Mat4(1.f), t.Position()) * glm::mat4_cast(t.Rotation()));
}

// Goes through CameraView so that the projection formula lives in one place.
Mat4 Camera::ProjectionMatrix(float aspect) const {
  CameraView v;
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClip;
  v.farClip = farClip;
  return v.ProjectionMatrix(aspect);
}

}  // namespace tb
