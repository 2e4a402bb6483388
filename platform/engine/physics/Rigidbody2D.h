#pragma once
// A 2D rigid body: mass and a move target. There is no solver and no gravity; a
// body goes where it is told. MovePosition sets a target that the next physics
// step applies, the last call before the step winning, so a push given in a
// contact callback and the body's own step move are applied once.

#include <optional>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace engine {

class PhysicsWorld;

class Rigidbody2D final : public CloneableComponent<Rigidbody2D> {
 public:
  std::string_view className() const override { return "Rigidbody2D"; }

  float mass() const { return mass_; }
  void setMass(float mass) { mass_ = mass; }

  // The body's world x and y now (a pending move not yet applied).
  Vector2 position() const;
  // Teleports at once.
  void setPosition(Vector2 world);
  // Moves there at the next physics step.
  void MovePosition(Vector2 world);
  const std::optional<Vector2>& pendingMove() const { return pendingMove_; }

  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 private:
  friend class PhysicsWorld;
  void ApplyPendingMove();

  float mass_ = 1;
  std::optional<Vector2> pendingMove_;
};

}  // namespace engine
