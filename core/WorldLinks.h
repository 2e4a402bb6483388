#pragma once
// What the map's components need of the resource manager, a sibling library:
// loading an object template by asset URI. The host installs the loader at start;
// without one the callback gets none at once. Main thread only.

#include <functional>
#include <string_view>
#include <utility>

#include "platform/engine/core/SceneObject.h"

namespace Tessaro {

class WorldLinks {
 public:
  using PrefabCallback = std::function<void(engine::SceneObject*)>;
  // Splits the URI at the default bundle mark and loads the template asynchronously.
  using PrefabLoader = std::function<void(std::string_view uri, PrefabCallback callback)>;

  static void SetPrefabLoader(PrefabLoader loader) { loader_ = std::move(loader); }
  static void LoadPrefab(std::string_view uri, PrefabCallback callback) {
    if (loader_)
      loader_(uri, std::move(callback));
    else if (callback)
      callback(nullptr);
  }

 private:
  static inline PrefabLoader loader_;
};

}  // namespace Tessaro
