#pragma once
// A 3D box collider, for picking with a ray (PhysicsWorld::Raycast). Its world box
// is the axis-aligned box around its transformed corners.

#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace engine {

class BoxCollider final : public CloneableComponent<BoxCollider> {
 public:
  std::string_view className() const override { return "BoxCollider"; }

  Vector3 center() const { return center_; }
  void setCenter(Vector3 center) { center_ = center; }
  Vector3 size() const { return size_; }
  void setSize(Vector3 size) { size_ = size; }

  // World minimum and maximum corners.
  void WorldBox(Vector3& min, Vector3& max) const;

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace engine
