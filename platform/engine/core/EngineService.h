#pragma once
// Per-engine services (the open-bundle registry, the web request driver). Each is an
// object the running engine owns, made on first use and gone with the engine, so a
// new engine (each test makes one) starts with fresh ones. A service whose constructor
// takes the engine is handed the one that owns it.

#include <memory>
#include <type_traits>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Object.h"

namespace engine {

template <typename T>
class EngineService {
 public:
  static T& Get() {
    if (!current()) {
      auto& engine = Engine::Get();
      if constexpr (std::is_constructible_v<T, Engine&>)
        current() = engine.Adopt(std::make_unique<T>(engine));
      else
        current() = engine.Adopt(std::make_unique<T>());
    }
    return *current();
  }
  // None when the running engine has not made one (or is tearing it down).
  static T* TryGet() { return current().get(); }

 private:
  static Ref<T>& current() {
    static Ref<T> ref;  // a weak handle: empty once the engine that owned it is gone
    return ref;
  }
};

}  // namespace engine
