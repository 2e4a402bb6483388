#pragma once
// Tweens of numbers and vectors for scripts: each step hands the value to the
// script's function, and the function goes when the tween ends. An end callback set
// with OnComplete runs after that, once, and is released with what it was given;
// a killed tween lets go of both. A script error in a step or at the end is logged
// and the tween goes on. Tweens of the toolkit and of the tweening library are the
// same engine tweens, so every member takes either.

#include <memory>
#include <optional>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/tween/Tween.h"
#include "platform/lua/Call.h"
#include "platform/lua/Value.h"

struct TweenUtils {
  static std::shared_ptr<engine::Tween> TweenFloat(float start, float end, float duration, lua::Function OnUpdate);
  static std::shared_ptr<engine::Tween> TweenVector2(engine::Vector2 start, engine::Vector2 end, float duration,
                                                     lua::Function OnUpdate);
  static std::shared_ptr<engine::Tween> TweenVector3(engine::Vector3 start, engine::Vector3 end, float duration,
                                                     lua::Function OnUpdate);
  static void SetEase(engine::Tween& tweener, engine::Ease ease) { tweener.SetEase(ease); }
  static void SetDelay(engine::Tween& tweener, float delay) { tweener.SetDelay(delay); }
  static void SetTarget(engine::Tween& tweener, engine::Object* target) { tweener.SetTarget(target); }
  // func() at the end, or func(self) when an object is given.
  static void OnComplete(engine::Tween& tweener, lua::Function func, std::optional<lua::Value> self = std::nullopt);
};
