/*
 * Checks the target, builds one tween on the engine's TweenRunner, sets linear easing and answers
 * the shared handle; every maker here takes these steps in that order. The tween reads and writes
 * its transform through a pair of lambdas, and gets the same pointer as its target, by which
 * DOKill and DOComplete find it later. No state is kept here between calls: what the makers and
 * the two stopping functions share is the runner.
 */
#include "framework/util/UtilTweens.h"

#include <stdexcept>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/tween/RotationTween.h"
#include "platform/engine/tween/ShakeTween.h"

namespace Tessaro::Util {

namespace detail {

// An empty callback becomes an empty std::function, so no script call is wired to the steps. A set
// one is moved into the closure, which holds it for as long as the function exists.
std::function<void()> UpdateStep(TweenUpdate update) {
  if (!update) return nullptr;
  return [update = std::move(update)] { update.Invoke(); };
}

void MissingTarget(const char* shortcut) {
  throw std::invalid_argument(std::string(shortcut) + ": the object to tween is missing");
}

}  // namespace detail

namespace {

engine::Transform* Checked(engine::Transform* transform, const char* shortcut) {
  // The null test has to come first, since destroyed() is called through the pointer.
  // MissingTarget does not return, so a caller that gets a pointer back had a live transform at
  // that moment.
  if (!transform || transform->destroyed()) detail::MissingTarget(shortcut);
  return transform;
}

std::shared_ptr<engine::ValueTween<engine::Vector3>> WorldPositionTween(engine::Transform* t, engine::Vector3 end,
                                                                        float duration) {
  // The lambdas capture the bare pointer, which does not keep the transform alive. Passing t as
  // the last argument as well makes it the tween's target, and that is what ends the tween with
  // the object.
  return engine::TweenRunner::Get().To<engine::Vector3>(
      [t] { return t->position(); }, [t](const engine::Vector3& v) { t->setPosition(v); }, end, duration, t);
}

}  // namespace

std::shared_ptr<engine::Tween> DOMove(engine::Transform* transform, float x, float y, float z, float duration,
                                      TweenUpdate update) {
  auto tween = WorldPositionTween(Checked(transform, "DOMove"), {x, y, z}, duration);
  tween->SetEase(engine::Ease::Linear).OnUpdate(detail::UpdateStep(std::move(update)));
  return tween;
}

std::shared_ptr<engine::Tween> DOShakePosition(engine::Transform* transform, float duration, float strength,
                                               int vibrato, float randomness, bool snapping, bool fadeOut) {
  engine::Transform* t = Checked(transform, "DOShakePosition");
  engine::ShakeSettings settings;
  settings.strength = {strength, strength, strength};
  settings.vibrato = vibrato;
  settings.randomness = randomness;
  settings.snapping = snapping;
  settings.fadeOut = fadeOut;
  // The shake is handed the engine's random source, the same one Util::Random draws from.
  auto tween = engine::TweenRunner::Get().Make<engine::ShakeTween>(
      [t] { return t->localPosition(); }, [t](const engine::Vector3& v) { t->setLocalPosition(v); }, duration,
      settings, engine::Engine::Get().random(), t);
  tween->SetEase(engine::Ease::Linear);
  return tween;
}

std::shared_ptr<engine::Tween> DORotate(engine::Transform* transform, float x, float y, float z, float duration) {
  engine::Transform* t = Checked(transform, "DORotate");
  auto tween = engine::TweenRunner::Get().Make<engine::RotationTween>(
      [t] { return t->rotation(); }, [t](const engine::Quaternion& q) { t->setRotation(q); },
      engine::Quaternion::Euler({x, y, z}), duration, t);
  tween->SetEase(engine::Ease::Linear);
  return tween;
}

std::shared_ptr<engine::Tween> DOBlendableMoveBy(engine::Transform* transform, float x, float y, float z,
                                                 float duration, bool snapping) {
  auto tween = WorldPositionTween(Checked(transform, "DOBlendableMoveBy"), {x, y, z}, duration);
  tween->SetBlendable().SetSnapping(snapping).SetEase(engine::Ease::Linear);
  return tween;
}

std::shared_ptr<engine::Tween> DOBlendableRotateBy(engine::Transform* transform, float x, float y, float z,
                                                   float duration) {
  engine::Transform* t = Checked(transform, "DOBlendableRotateBy");
  // The angles go in as a plain vector, not as the quaternion DORotate builds: a quaternion made
  // from 360 degrees is no rotation at all, while the vector still tells a full turn from none.
  auto tween = engine::TweenRunner::Get().Make<engine::RotateByTween>(
      [t] { return t->rotation(); }, [t](const engine::Quaternion& q) { t->setRotation(q); },
      engine::Vector3{x, y, z}, duration, t);
  tween->SetEase(engine::Ease::Linear);
  return tween;
}

std::shared_ptr<engine::Tween> DOScale(engine::Transform* transform, float x, float y, float z, float duration,
                                       TweenUpdate update) {
  engine::Transform* t = Checked(transform, "DOScale");
  auto tween = engine::TweenRunner::Get().To<engine::Vector3>(
      [t] { return t->localScale(); }, [t](const engine::Vector3& v) { t->setLocalScale(v); },
      engine::Vector3{x, y, z}, duration, t);
  tween->SetEase(engine::Ease::Linear).OnUpdate(detail::UpdateStep(std::move(update)));
  return tween;
}

int DOKill(engine::Component* target, bool complete) {
  // A null target counts as nothing to stop and gives 0, where the makers above throw.
  return target ? engine::TweenRunner::Get().Kill(target, complete) : 0;
}

void DOComplete(engine::Component* target) {
  if (target) engine::TweenRunner::Get().Complete(target, false);
}

}  // namespace Tessaro::Util
