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

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/Object.h"
#include "platform/lua/Error.h"
#include "platform/lua/FileLoader.h"

namespace Tessaro {

class ResourceManager;

// The loader's "cannot find script" error with where it looked:
//   cannot find script 'Main.lua': tried Main.lua_64.bytes in the bundles lua (not open), lua_pivra (no such asset)
class MissingScript : public lua::ScriptNotFound {
 public:
  MissingScript(std::string name, std::string_view where);
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

class LuaLoader : public lua::FileLoader {
 public:
  explicit LuaLoader(int pointerSize);

  std::optional<std::string> ReadFile(std::string_view name) override;

  // Opens the bundle from the file the bundle folders give for the name, folded to
  // lower case like its key (Util::LoadABFromFile), and registers it under its key; a bundle registered there
  // before is unloaded first, objects included. Nothing happens, silently, when it
  // does not open.
  void AddBundle(std::string_view bundleName, bool fromPkg);
  // Unloads the bundle registered under the name's key, objects included, and
  // forgets the key.
  void RemoveBundle(std::string_view bundleName);
  // Opens the bundle's file again and registers it under the name's key; the bundle
  // registered there is unloaded (objects included) only once the new one opened. A
  // file that does not open is logged as an error and the old bundle stays.
  void ReloadBundle(std::string_view bundleName, bool fromPkg);
  // AddBundle(name, false) for every "lua/" bundle of the resource manager's
  // manifest, in the manifest's order.
  void AddBundle();
  // Forgets every registered bundle (after the engine unloaded them all).
  void ClearBundles() { bundles_.clear(); }
  // Unloads every registered bundle, objects included, and forgets them.
  void UnloadBundles();

  // The open bundle under a key, or none.
  engine::AssetBundle* FindBundle(std::string_view key) const;
  size_t bundleCount() const { return bundles_.size(); }

  static std::string BundleKey(std::string_view bundleName);

  // Where a read of the name looked, for the "cannot find script" error: the asset
  // and the bundle keys tried (and why each failed), or the search paths of a loose
  // file.
  std::string DescribeSearch(std::string_view name) const;

 protected:
  std::optional<std::string> ReadBundledScript(const std::string& key, const std::string& asset) const override;

 private:
  ResourceManager* resMgr();

  std::map<std::string, engine::Ref<engine::AssetBundle>, std::less<>> bundles_;
  engine::Ref<ResourceManager> resMgr_;
};

}  // namespace Tessaro
