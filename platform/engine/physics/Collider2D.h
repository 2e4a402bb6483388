#pragma once
// 2D colliders: box, circle and polygon shapes in the plane of a scene object's
// transform (x and y of its world matrix, so rotations and negative scales mirror
// the offset). A collider takes part in the physics step while it is enabled on an
// active object; a disabled one, or one on an inactive object, contains nothing.
// Boundaries are closed: a point on an edge is inside.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace engine {

class Rigidbody2D;
class PhysicsWorld;

// Axis-aligned box in world units.
struct Bounds2D {
  Vector2 min, max;
  Vector2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  Vector2 size() const { return {max.x - min.x, max.y - min.y}; }
};

// The x/y part of a world matrix: world = origin + axisX * local.x + axisY * local.y.
struct Affine2D {
  Vector2 origin, axisX{1, 0}, axisY{0, 1};
  Vector2 Apply(Vector2 p) const {
    return {origin.x + axisX.x * p.x + axisY.x * p.y, origin.y + axisX.y * p.x + axisY.y * p.y};
  }
  // False when the matrix is singular (a zero scale).
  bool Invert(Vector2 world, Vector2& local) const;
};

class Collider2D : public Component {
 public:
  std::string_view className() const override { return "Collider2D"; }

  Vector2 offset() const { return offset_; }
  void setOffset(Vector2 offset) { offset_ = offset; }
  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger) { isTrigger_ = trigger; }

  // The world point lies inside the shape (closed boundary). False while the
  // collider is disabled or its object inactive.
  bool OverlapPoint(Vector2 worldPoint) const;
  // World box of the shape as it stands now.
  Bounds2D bounds() const;
  // The rigid body on this object or the nearest ancestor, or none.
  Rigidbody2D* attachedRigidbody() const;

  // The transform's plane mapping as it stands now.
  Affine2D WorldMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D&) = default;

  // The shape in world space: closed polygons (a box is one quad), or a circle.
  struct Shape {
    std::vector<std::vector<Vector2>> paths;
    Vector2 center;
    float radius = -1;  // >= 0 for a circle
    bool axisAligned = false;  // one quad whose edges follow the axes
  };
  virtual void BuildShape(const Affine2D& world, Shape& out) const = 0;

 private:
  friend class PhysicsWorld;
  bool Participates() const;

  Vector2 offset_;
  bool isTrigger_ = false;
  // The physics step's view of this collider, refreshed each step.
  Shape shape_;
  Bounds2D box_;
};

class BoxCollider2D final : public CloneableComponent<BoxCollider2D, Collider2D> {
 public:
  std::string_view className() const override { return "BoxCollider2D"; }
  Vector2 size() const { return size_; }
  void setSize(Vector2 size) { size_ = size; }
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 protected:
  void BuildShape(const Affine2D& world, Shape& out) const override;

 private:
  Vector2 size_{1, 1};
};

class CircleCollider2D final : public CloneableComponent<CircleCollider2D, Collider2D> {
 public:
  std::string_view className() const override { return "CircleCollider2D"; }
  float radius() const { return radius_; }
  void setRadius(float radius) { radius_ = radius; }
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 protected:
  void BuildShape(const Affine2D& world, Shape& out) const override;

 private:
  float radius_ = 0.5f;
};

// One or more closed paths (concave allowed); a point is inside when it lies on an
// edge or inside an odd number of paths.
class PolygonCollider2D final : public CloneableComponent<PolygonCollider2D, Collider2D> {
 public:
  std::string_view className() const override { return "PolygonCollider2D"; }
  int pathCount() const { return static_cast<int>(paths_.size()); }
  void setPathCount(int count);
  const std::vector<Vector2>& GetPath(int index) const;
  void SetPath(int index, std::vector<Vector2> points);
  // Path 0.
  const std::vector<Vector2>& points() const { return GetPath(0); }
  void setPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 protected:
  void BuildShape(const Affine2D& world, Shape& out) const override;

 private:
  std::vector<std::vector<Vector2>> paths_{{}};
};

}  // namespace engine
