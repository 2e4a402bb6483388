#pragma once
// Tweens of plain values (float, Vector2, Vector3, Color) on a getter and setter pair.
//
//   auto t = runner.To<Vector3>([=] { return tr->position(); },
//                               [=](const Vector3& v) { tr->setPosition(v); },
//                               {1, 2, 0}, 0.5f, tr);
//
// The start value is the getter's value when the tween starts, unless From sets one.
// Relative tweens take the end as an offset from the start. Blendable tweens add
// their change of each step to the current value, so several of them on one value
// add up (they are relative by nature).

#include <cmath>
#include <functional>
#include <utility>

#include "platform/engine/core/Math.h"
#include "platform/engine/tween/Tween.h"

namespace engine {

template <typename T>
struct TweenTraits;

template <>
struct TweenTraits<float> {
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Snap(float v) { return std::round(v); }
};

template <>
struct TweenTraits<Vector2> {
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
  static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
  static Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
  static Vector2 Snap(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }
};

template <>
struct TweenTraits<Vector3> {
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
  static Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
  static Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
};

template <>
struct TweenTraits<Color> {
  static Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color Snap(Color v) { return v; }  // colour channels are not snapped
};

template <typename T>
class ValueTween final : public Tween {
 public:
  using Traits = TweenTraits<T>;
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  // A getter may be empty when From gives the start and the tween is not blendable.
  ValueTween(Getter getter, Setter setter, T end, float duration, Object* target = nullptr)
      : Tween(duration, target), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  ValueTween& From(T start) {
    from_ = start;
    hasFrom_ = true;
    return *this;
  }
  ValueTween& SetRelative(bool relative = true) {
    relative_ = relative;
    return *this;
  }
  ValueTween& SetBlendable(bool blendable = true) {
    blendable_ = blendable;
    return *this;
  }
  ValueTween& SetSnapping(bool snapping = true) {
    snapping_ = snapping;
    return *this;
  }

  // The value the tween last put (the start value before its first step); for a
  // blendable tween, the change it has added so far.
  const T& value() const { return value_; }
  const T& startValue() const { return start_; }
  const T& endValue() const { return to_; }

 protected:
  void Begin() override {
    if (blendable_) {
      start_ = T{};
      to_ = end_;
      value_ = T{};
      return;
    }
    start_ = hasFrom_ ? from_ : (getter_ ? getter_() : T{});
    to_ = relative_ ? Traits::Add(start_, end_) : end_;
    value_ = start_;
  }

  void Apply(float eased) override {
    T next = Traits::Lerp(start_, to_, eased);
    if (snapping_) next = Traits::Snap(next);
    if (blendable_) {
      // Only this step's change reaches the value; other tweens' changes stay.
      T change = Traits::Sub(next, value_);
      value_ = next;
      if (setter_ && getter_) setter_(Traits::Add(getter_(), change));
      return;
    }
    value_ = next;
    if (setter_) setter_(next);
  }

 private:
  Getter getter_;
  Setter setter_;
  T end_;
  T from_{};
  T start_{};
  T to_{};
  T value_{};
  bool hasFrom_ = false;
  bool relative_ = false;
  bool blendable_ = false;
  bool snapping_ = false;
};

}  // namespace engine
