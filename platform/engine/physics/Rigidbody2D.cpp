/*
 * Holds at most one move target per body: MovePosition stores it and queues the body with the
 * physics world, and ApplyPendingMove later hands it to the transform.
 */
#include "platform/engine/physics/Rigidbody2D.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

Vector2 Rigidbody2D::position() const {
  Vector3 p = transform() ? transform()->position() : Vector3{};
  return {p.x, p.y};
}

void Rigidbody2D::setPosition(Vector2 world) {
  if (!transform()) return;
  Vector3 p = transform()->position();
  transform()->setPosition({world.x, world.y, p.z});
}

void Rigidbody2D::MovePosition(Vector2 world) {
  if (destroyed()) return;
  // Only the first call queues the body: (1, 0) then (2, 0) before a step leaves one queue entry
  // and the target (2, 0).
  bool queued = pendingMove_.has_value();
  pendingMove_ = world;
  if (!queued) Engine::Get().physics().QueueMove(this);
}

void Rigidbody2D::ApplyPendingMove() {
  if (!pendingMove_) return;
  Vector2 target = *pendingMove_;
  // Emptied first, so the next MovePosition queues the body again.
  pendingMove_.reset();
  setPosition(target);
}

void Rigidbody2D::Deserialize(const nlohmann::json& fields, const AssetResolver&) {
  if (auto it = fields.find("mass"); it != fields.end() && it->is_number()) mass_ = it->get<float>();
}

}  // namespace engine
