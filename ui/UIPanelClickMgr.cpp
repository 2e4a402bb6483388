/*
 * Converts a screen point to world space through the main camera and tests x and y against the
 * object's colliders.
 */
#include "ui/UIPanelClickMgr.h"

#include "platform/engine/core/SceneObject.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"

bool UIPanelClickMgr::Isclick(engine::Vector3 clickScreenPos) const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera || !sceneObject()) return false;
  const engine::Vector3 world = camera->ScreenToWorldPoint(clickScreenPos);
  const engine::Vector2 point{world.x, world.y};
  if (auto* polygon = sceneObject()->GetComponent<engine::PolygonCollider2D>(); polygon && polygon->OverlapPoint(point))
    return true;
  // Also reached when a polygon exists but misses, so with both colliders a hit on either counts.
  auto* box = sceneObject()->GetComponent<engine::BoxCollider2D>();
  return box && box->OverlapPoint(point);
}
