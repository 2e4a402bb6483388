/*
 * Lists a 3D box with the physics world when it is enabled in a scene, and works out the
 * axis-aligned world box that rays are tested against. That box is computed from the transform at
 * each call, so nothing needs refreshing after a move.
 */
#include "platform/engine/physics/BoxCollider.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

void BoxCollider::WorldBox(Vector3& min, Vector3& max) const {
  Vector3 h = size_ * 0.5f;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: i = 5 (binary 101) is the corner at +x, -y, +z.
    Vector3 local{center_.x + ((i & 1) ? h.x : -h.x), center_.y + ((i & 2) ? h.y : -h.y),
                  center_.z + ((i & 4) ? h.z : -h.z)};
    Vector3 w = transform() ? transform()->TransformPoint(local) : local;
    if (first) {
      // The first corner seeds both ends; starting from zero would pull the world origin into the
      // box.
      min = max = w;
      first = false;
    } else {
      min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
      max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
    }
  }
}

void BoxCollider::OnEnable() {
  if (sceneObject() && sceneObject()->inScene()) Engine::Get().physics().Add(this);
}

void BoxCollider::OnDisable() { Engine::Get().physics().Remove(this); }

void BoxCollider::Deserialize(const nlohmann::json& fields, const AssetResolver&) {
  auto read = [&](const char* key, Vector3& out) {
    auto it = fields.find(key);
    // A missing or malformed field leaves the current value in place.
    if (it == fields.end()) return;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
      Log::Errorf("BoxCollider field {} must be [x, y, z]", key);
      return;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  };
  read("center", center_);
  read("size", size_);
}

}  // namespace engine
