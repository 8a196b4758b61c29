// Colliders: the shapes that physics sees.
//
// A collider belongs to the nearest Rigidbody on its object or above it in the hierarchy and moves
// with it; the solid colliders of one body form a single compound body. A collider with no
// Rigidbody anywhere above it is static (it still follows its transform when moved by hand, for
// the odd door or placement ghost). The object's scale applies to the shape; the object's layer
// decides what it touches (the collision matrix of world.layers()) and which queries see it.
//
// A disabled collider (or one on an inactive object) is out of the world at once. A trigger
// reports OnTriggerEnter / OnTriggerExit to the components of both objects and never pushes.
// Triggers see every other collider, static ones included, that the collision matrix allows;
// keep layers that only rays need (slot volumes) out of the matrix.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace tb {

class PhysicsSystem;
namespace detail {
struct PhysicsImpl;
struct ColliderRec;
}  // namespace detail

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule, Mesh };

  ~Collider() override;

  Shape shape() const { return shape_; }

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // Centre of the shape in the object's local space.
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& center);

  // Surface friction (0 = ice, about 0.5 = cardboard on wood) and bounciness (0..1). A compound
  // body takes them from its first solid collider.
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // The body this collider moves with, or null when it is static (or not in physics).
  Rigidbody* attachedRigidbody() const;
  // True while the collider is in the physics world.
  bool inPhysics() const;
  // Its box in the world as physics sees it; none while it is not in physics.
  std::optional<Bounds> WorldBounds() const;

 protected:
  explicit Collider(Shape shape);
  // A shape parameter changed: rebuild the shape.
  void ShapeChanged();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::PhysicsImpl;
  friend class PhysicsSystem;
  void Detach();

  Shape shape_;
  bool isTrigger_ = false;
  Vec3 center_{0.f};
  float friction_ = 0.5f;
  float bounciness_ = 0.f;
  detail::PhysicsImpl* physics_ = nullptr;
  detail::ColliderRec* rec_ = nullptr;
};

// A box of `size` (full edge lengths) around `center`.
class BoxCollider : public Collider {
 public:
  explicit BoxCollider(const Vec3& size = Vec3(1.f), const Vec3& center = Vec3(0.f));
  const Vec3& size() const { return size_; }
  // Negative components count as positive; non-finite sizes are ignored.
  void SetSize(const Vec3& size);

 private:
  Vec3 size_;
};

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, const Vec3& center = Vec3(0.f));
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_;
};

// A capsule standing along the object's local Y axis; `height` is the full height, caps included.
class CapsuleCollider : public Collider {
 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.f, const Vec3& center = Vec3(0.f));
  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetRadius(float radius);
  void SetHeight(float height);

 private:
  float radius_;
  float height_;
};

// A fixed triangle mesh (the building's walls and floors): three indices per triangle. Triangles
// with an index out of range or a non-finite corner are dropped. Meant for static geometry: under
// a Rigidbody it moves with the body but never pushes dynamic bodies by its motion.
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(Shape::Mesh) {}
  MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
  void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace tb
