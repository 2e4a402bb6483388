/*
 * Reports touches on a department's area to the touch dispatcher. Start takes the department's
 * number from the parent object's name, and without a number Update does nothing. Otherwise Update
 * puts the first touch through tests of phase, UI, camera and collider, and passes the number on
 * only when all of them hold.
 */
#include "world/map/DepartmentArea.h"

#include <charconv>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "world/camera/UiTouchSupport.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace world {
namespace {

// Whether the screen point lies on the UI: the input's own test when one is
// installed, and the stage's hit test (as the gesture filter asks).
bool TouchOnUi(engine::Engine& engine, engine::Vector2 screen) {
  return engine.input().IsOnUi(screen) || UiTouchSupport::isTouchOnUI(screen);
}

}  // namespace

std::optional<int> DepartmentArea::ParseNumber(std::string_view text) {
  // from_chars accepts a minus but no plus, so the plus is removed here. A minus after it is
  // refused, or "+-5" would read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used: "12a" stops at the letter and gives none, as do an empty text and
  // a number beyond the int range.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void DepartmentArea::Start() {
  engine::SceneObject* parent = sceneObject()->parent();
  if (!parent) {
    engine::Log::Errorf("DepartmentArea '{}': no parent to take the department's number from",
                        sceneObject()->name());
    return;
  }
  // The name is read once, so renaming the parent later does not change the number.
  number_ = ParseNumber(parent->name());
  if (!number_)
    engine::Log::Errorf("DepartmentArea '{}': the parent's name \"{}\" is not a department number",
                        sceneObject()->name(), parent->name());
}

void DepartmentArea::Update() {
  if (!number_) return;
  engine::Engine& engine = engine::Engine::Get();
  const engine::Input& input = engine.input();
  if (input.touchCount() < 1) return;
  const engine::Touch& touch = input.GetTouch(0);
  if (touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Canceled) return;
  // Tested before the collider, so a touch on UI drawn over the area does not reach the
  // department.
  if (TouchOnUi(engine, touch.position)) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 world = camera->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
  auto* shape = sceneObject()->GetComponent<engine::PolygonCollider2D>();
  // The polygon is tested in world coordinates, hence the conversion from the screen; only x and y
  // count.
  if (!shape || !shape->OverlapPoint({world.x, world.y})) return;
  if (LuaTouchDispatcher* dispatcher = LuaTouchDispatcher::GetTouchDispacher())
    dispatcher->dispaterOnClickDepartmentArea(*number_);
}

}  // namespace world
