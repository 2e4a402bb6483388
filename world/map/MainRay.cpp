/*
 * On the frame the left button is released, turns the mouse position into a world ray, casts it
 * into the 3D physics world and follows the hit from collider to object, panel, component and
 * button. The chain stops without a message at the first link that is missing, so a click on
 * anything else logs nothing.
 */
#include "world/map/MainRay.h"

#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/render/Camera.h"
#include "platform/gui/Controls.h"
#include "platform/gui/UIPanel.h"

namespace world {
namespace {

// The ray from the camera through a screen point: from the near plane towards the
// far one, which serves orthographic and perspective cameras alike.
engine::Ray ScreenRay(const engine::Camera& camera, engine::Vector2 screen) {
  const engine::Vector3 from = camera.ScreenToWorldPoint({screen.x, screen.y, camera.nearClipPlane()});
  const engine::Vector3 to = camera.ScreenToWorldPoint({screen.x, screen.y, camera.farClipPlane()});
  engine::Vector3 direction = to - from;
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // Coinciding points leave a zero direction instead of dividing by zero.
  if (length > 0) direction = direction * (1 / length);
  return {from, direction};
}

}  // namespace

void MainRay::Update() {
  engine::Engine& engine = engine::Engine::Get();
  if (!engine.input().GetMouseButtonUp(0)) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  auto hit = engine.physics().Raycast(ScreenRay(*camera, engine.input().mousePosition()));
  if (!hit || !hit->collider) return;
  engine::SceneObject* object = hit->collider->sceneObject();
  auto* panel = object ? object->GetComponentInChildren<gui::UIPanel>() : nullptr;
  gui::UIComponent* ui = panel ? panel->ui() : nullptr;
  // The cast gives null both for a missing child and for one that is not a button, so the single
  // test below covers both.
  auto* button = ui ? dynamic_cast<gui::Button*>(ui->GetChild(kButtonChild)) : nullptr;
  if (button) engine::Log::Info(button->title());
}

}  // namespace world
