/*
 * Drives script functions from engine tweens. The three typed entry points share one template,
 * which starts a tween with no object behind it and passes its current value to the script on each
 * step. Script functions are held in shared state, so a callback can release them as soon as the
 * tween completes.
 */
#include "ui/TweenUtils.h"

#include <utility>

#include "platform/engine/core/Log.h"
#include "platform/engine/tween/TweenRunner.h"
#include "platform/engine/tween/ValueTween.h"
#include "platform/lua/Error.h"

namespace {

// Runs a script call; its error is logged with the script's own text.
template <typename F>
void Guarded(F&& call) {
  // Only script errors stop here; any other exception passes on to the tween's caller.
  try {
    call();
  } catch (const lua::ScriptError& e) {
    engine::Log::Error(e.message());
  }
}

// The update function lives in the tween's step callback: the tween lets go of it
// when it ends, completed or killed, whatever end callback is set later.
template <typename T>
std::shared_ptr<engine::Tween> Start(T start, T end, float duration, lua::Function onUpdate) {
  auto update = std::make_shared<lua::Function>(std::move(onUpdate));
  auto tween = engine::TweenRunner::Get().To<T>({}, nullptr, end, duration);
  tween->From(start);
  engine::ValueTween<T>* raw = tween.get();
  // The callback is stored in the tween itself, so it takes a raw pointer: a shared one would keep
  // the tween alive through its own callback.
  tween->OnUpdate([raw, update] {
    if (update->valid()) Guarded([&] { update->Call<void>(raw->value()); });
  });
  tween->OnComplete([update] { update->Release(); });
  return tween;
}

}  // namespace

std::shared_ptr<engine::Tween> TweenUtils::TweenFloat(float start, float end, float duration, lua::Function OnUpdate) {
  return Start<float>(start, end, duration, std::move(OnUpdate));
}

std::shared_ptr<engine::Tween> TweenUtils::TweenVector2(engine::Vector2 start, engine::Vector2 end, float duration,
                                                        lua::Function OnUpdate) {
  return Start<engine::Vector2>(start, end, duration, std::move(OnUpdate));
}

std::shared_ptr<engine::Tween> TweenUtils::TweenVector3(engine::Vector3 start, engine::Vector3 end, float duration,
                                                        lua::Function OnUpdate) {
  return Start<engine::Vector3>(start, end, duration, std::move(OnUpdate));
}

void TweenUtils::OnComplete(engine::Tween& tweener, lua::Function func, std::optional<lua::Value> self) {
  struct End {
    lua::Function func;
    std::optional<lua::Value> self;
  };
  auto end = std::make_shared<End>(End{std::move(func), std::move(self)});
  tweener.OnComplete([end] {
    if (end->func.valid())
      Guarded([&] {
        if (end->self)
          end->func.Call<void>(*end->self);
        else
          end->func.Call<void>();
      });
    // Reached after a script error too, since Guarded swallows it, so the function and its
    // argument are let go either way.
    end->func.Release();
    end->self.reset();
  });
}
