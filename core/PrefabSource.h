#pragma once
// What the map, racing and UI components need of the resource manager, a sibling
// library: loading an object template by asset URI. The host installs the loader at
// start (the resource manager's template load, which splits the URI at the default
// bundle mark); without one the callback gets none at once. Main thread only.

#include <functional>
#include <string_view>
#include <utility>

namespace engine {
class SceneObject;
}

namespace Tessaro {

class PrefabSource {
 public:
  using Callback = std::function<void(engine::SceneObject*)>;
  using Loader = std::function<void(std::string_view uri, Callback callback)>;

  // None removes the loader.
  static void Install(Loader loader) { loader_ = std::move(loader); }
  static bool installed() { return static_cast<bool>(loader_); }
  // Loads the template asynchronously and hands it (or none) to the callback.
  static void Load(std::string_view uri, Callback callback) {
    if (loader_)
      loader_(uri, std::move(callback));
    else if (callback)
      callback(nullptr);
  }

 private:
  static inline Loader loader_;
};

}  // namespace Tessaro
