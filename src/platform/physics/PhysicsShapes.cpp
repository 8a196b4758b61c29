// Bullet shapes from colliders, at the scale of their objects.
#include <algorithm>

#include "platform/physics/PhysicsImpl.h"

namespace tb::detail {

namespace {

// Shapes never shrink below a millimetre, so a collider scaled to nothing stays well formed.
constexpr float kMinExtent = 0.001f;

float MaxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }
float MinComponent(const Vec3& v) { return std::min(v.x, std::min(v.y, v.z)); }

// Copies the mesh into flat arrays for Bullet, already scaled. Returns null if no usable triangle
// is left.
std::unique_ptr<MeshData> BuildMesh(const MeshCollider& mesh, const Vec3& scale) {
  const auto& verts = mesh.vertices();
  const auto& idx = mesh.indices();
  auto data = std::make_unique<MeshData>();
  data->vertices.reserve(verts.size() * 3);
  // Bad vertices are copied too, so that the indices keep their meaning.
  for (const Vec3& v : verts) {
    const Vec3 s = v * scale;
    data->vertices.push_back(s.x);
    data->vertices.push_back(s.y);
    data->vertices.push_back(s.z);
  }
  // Leftover indices are dropped: 7 indices make 2 triangles.
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    bool ok = true;
    // The range check comes first, as it guards the vertex read. One bad corner drops the whole
    // triangle.
    for (std::size_t k = 0; k < 3 && ok; ++k) ok = idx[i + k] < verts.size() && Finite(verts[idx[i + k]]);
    if (!ok) continue;
    for (std::size_t k = 0; k < 3; ++k) data->indices.push_back(int(idx[i + k]));
  }
  if (data->indices.empty()) return nullptr;
  // Bullet keeps pointers into these vectors, so they must live as long as the array and not be
  // resized.
  data->array = std::make_unique<btTriangleIndexVertexArray>(
      int(data->indices.size() / 3), data->indices.data(), int(3 * sizeof(int)), int(verts.size()),
      data->vertices.data(), int(3 * sizeof(btScalar)));
  return data;
}

}  // namespace

// Returns false, with shape and mesh cleared, when the collider yields no shape.
bool PhysicsImpl::BuildShape(ColliderRec* rec, const Vec3& rawScale) {
  const Collider& c = *rec->collider;
  Vec3 scale = glm::abs(rawScale);
  if (!Finite(scale)) scale = Vec3(1.f);
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshData> mesh;
  switch (c.shape()) {
    case Collider::Shape::Box: {
      const Vec3 half = glm::max(static_cast<const BoxCollider&>(c).size() * scale * 0.5f, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Keep the rounding margin well inside small boxes (products, thin shelves).
      box->setMargin(std::min(0.04f, 0.2f * MinComponent(half)));
      shape = std::move(box);
      break;
    }
    case Collider::Shape::Sphere: {
      // A sphere can't be stretched, so the largest axis counts: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      const float r = std::max(static_cast<const SphereCollider&>(c).radius() * MaxComponent(scale), kMinExtent);
      shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      const float r = std::max(cap.radius() * std::max(scale.x, scale.z), kMinExtent);
      const float h = cap.height() * scale.y;
      // Bullet wants the height without the caps: height 2 and radius 0.5 give 1. A capsule
      // shorter than its two caps becomes a sphere.
      shape = std::make_unique<btCapsuleShape>(r, std::max(0.f, h - 2.f * r));
      break;
    }
    case Collider::Shape::Mesh: {
      // Signed: a mirrored building stays mirrored.
      mesh = BuildMesh(static_cast<const MeshCollider&>(c), Finite(rawScale) ? rawScale : Vec3(1.f));
      if (mesh) shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
      break;
    }
  }
  // Stored signed and even on failure, because the pose sync compares it with the current scale to
  // decide on a rebuild.
  rec->shapeScale = rawScale;
  if (!shape) {
    rec->shape.reset();
    rec->mesh.reset();
    return false;
  }
  rec->shape = std::move(shape);  // the old shape goes only after nothing uses it
  // Replaced after the shape, because an old triangle shape points into the old mesh data.
  rec->mesh = std::move(mesh);
  return true;
}

}  // namespace tb::detail
