#pragma once
// Runs the tweens of one engine. The runner belongs to the engine it was made for:
// it advances every tween once per frame, in the AfterUpdate phase, on scaled time,
// and goes away with the engine, ending the tweens it still holds. Main thread only.
//
// Tweens made while the runner advances wait for the next advance; a tween that
// throws from a callback is logged and killed.

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/engine/tween/Tween.h"
#include "platform/engine/tween/ValueTween.h"

namespace engine {

class Engine;

class TweenRunner final : public Object {
 public:
  // The running engine's runner, made on first use (an engine service).
  static TweenRunner& Get();
  explicit TweenRunner(Engine& engine);
  ~TweenRunner() override;

  std::string_view className() const override { return "TweenRunner"; }

  // Takes a tween into the runner; it starts on the next advance.
  template <typename T>
  std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
    tweens_.push_back(tween);
    return tween;
  }
  template <typename T, typename... Args>
  std::shared_ptr<T> Make(Args&&... args) {
    return Add(std::make_shared<T>(std::forward<Args>(args)...));
  }
  // A value tween from the getter's value at the start to end.
  template <typename T>
  std::shared_ptr<ValueTween<T>> To(typename ValueTween<T>::Getter getter, typename ValueTween<T>::Setter setter,
                                    T end, float duration, Object* target = nullptr) {
    return Make<ValueTween<T>>(std::move(getter), std::move(setter), end, duration, target);
  }

  // One frame of scaled time (the frame hook calls it with the frame's delta).
  void Advance(float deltaSeconds);

  // Kills the live tweens of a target (completing them first, callbacks included,
  // when asked); answers how many there were.
  int Kill(const Object* target, bool complete = false);
  // Completes the live tweens of a target now; answers how many there were.
  int Complete(const Object* target, bool withCallbacks = true);
  std::vector<std::shared_ptr<Tween>> TweensOf(const Object* target) const;
  bool IsTweening(const Object* target) const;
  // Live tweens (not completed, not killed).
  size_t count() const;

 private:
  void Prune();

  Engine& engine_;
  int hookId_ = 0;
  bool advancing_ = false;
  std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace engine
