#pragma once
// Tween shortcuts of Tessaro.Util on the engine's tween runner. Each makes one tween
// with linear easing whose target is the transform (or camera) it moves, so DOKill
// and DOComplete find it, and it ends when that object dies. An update callback runs
// after every step and is released when the tween ends. A missing object is an
// error. Main thread.

#include <concepts>
#include <memory>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/tween/TweenRunner.h"
#include "platform/engine/tween/ValueTween.h"
#include "platform/lua/ScriptCallback.h"

namespace Tessaro::Util {

using TweenUpdate = lua::ScriptCallback<>;

namespace detail {
std::function<void()> UpdateStep(TweenUpdate update);
[[noreturn]] void MissingTarget(const char* shortcut);
}  // namespace detail

// Move to (x, y, z) in world space, without snapping.
std::shared_ptr<engine::Tween> DOMove(engine::Transform* transform, float x, float y, float z, float duration,
                                      TweenUpdate update = {});
// Shake the local position around where it is, and back there at the end.
std::shared_ptr<engine::Tween> DOShakePosition(engine::Transform* transform, float duration, float strength,
                                               int vibrato, float randomness, bool snapping, bool fadeOut);
// Rotate to the Euler angles (degrees, world space) by the shortest way.
std::shared_ptr<engine::Tween> DORotate(engine::Transform* transform, float x, float y, float z, float duration);
// Move by (x, y, z) in world space; adds up with other blendable tweens of the transform.
std::shared_ptr<engine::Tween> DOBlendableMoveBy(engine::Transform* transform, float x, float y, float z,
                                                 float duration, bool snapping);
// Rotate by the Euler angles (degrees); adds up with other blendable tweens.
std::shared_ptr<engine::Tween> DOBlendableRotateBy(engine::Transform* transform, float x, float y, float z,
                                                   float duration);
// Scale (local) to (x, y, z).
std::shared_ptr<engine::Tween> DOScale(engine::Transform* transform, float x, float y, float z, float duration,
                                       TweenUpdate update = {});

// A camera whose orthographic size can be tweened.
template <typename C>
concept OrthographicCamera = std::derived_from<C, engine::Object> && requires(C& camera, float size) {
  { camera.orthographicSize() } -> std::convertible_to<float>;
  camera.setOrthographicSize(size);
};

// The camera's orthographic size to endSize.
template <OrthographicCamera C>
std::shared_ptr<engine::Tween> DOOrthoSize(C* camera, int endSize, float duration, TweenUpdate update = {}) {
  if (!camera || camera->destroyed()) detail::MissingTarget("DOOrthoSize");
  auto tween = engine::TweenRunner::Get().To<float>(
      [camera] { return static_cast<float>(camera->orthographicSize()); },
      [camera](const float& size) { camera->setOrthographicSize(size); }, static_cast<float>(endSize), duration,
      camera);
  tween->SetEase(engine::Ease::Linear).OnUpdate(detail::UpdateStep(std::move(update)));
  return tween;
}

// Stops every tween of the target, completing them first (callbacks included) when
// complete is set; answers how many were stopped.
int DOKill(engine::Component* target, bool complete);
// Completes every tween of the target now, without their completion callbacks.
void DOComplete(engine::Component* target);

}  // namespace Tessaro::Util
