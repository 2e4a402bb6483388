#pragma once
// Tessaro.LuaLoader: the script loader of the Lua manager. It reads scripts by the
// binding layer's name rules (platform/lua/FileLoader.h) from the script bundles it
// registers, in bundle mode (LuaBundleMode of AppConst, always on).
//
// Bundle keys: the bundle name lower-cased, then every "lua/" removed
// ("lua/Lua_Update" → "lua_update"). Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/lua/FileLoader.h"

namespace Tessaro {

class LuaLoader : public lua::FileLoader {
 public:
  explicit LuaLoader(int pointerSize);

  std::optional<std::string> ReadFile(std::string_view name) override;

  void AddBundle(std::string_view bundleName, bool fromPkg);
  void RemoveBundle(std::string_view bundleName);
  void AddBundle();
  void ClearBundles();

  // The key a bundle name is registered under.
  static std::string BundleKey(std::string_view bundleName);
};

}  // namespace Tessaro
