#pragma once
// The binding layer's script-file loader.
//
// A name ending in "#A" is a loose file: the mark is dropped and the file is looked
// up in the search paths, in the order they were added. Names that are absolute or
// hold "..", a backslash or a NUL are never found there.
//
// In bundle mode every other name is read from the script bundles registered under
// a key (below); out of bundle mode it is a loose file as well.
//   key    "lua", then "_" + the directory part lower-cased with "/" turned into "_"
//          when the name has one: "Common/Tools/Math.lua" → "lua_common_tools"
//   asset  the last path component, ".lua" appended when it lacks it, then
//          "_64.bytes" with 8-byte pointers (".bytes" otherwise): "Math.lua_64.bytes"
// When the key has no bundle or its bundle lacks the asset, the key is tried again
// with its leading "lua" turned into "lua_pivra" ("lua" → "lua_pivra",
// "lua_common_tools" → "lua_pivra_common_tools"). The asset is a text asset whose
// bytes are the script.
//
// Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/Loader.h"

namespace lua {

// Where a script lives in the bundles: the bundle key and the asset name.
struct BundleScript {
  std::string key;
  std::string asset;
};

class FileLoader : public ScriptLoader {
 public:
  explicit FileLoader(int pointerSize = static_cast<int>(sizeof(void*)));

  void AddSearchPath(std::string path);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  bool bundleMode() const { return bundleMode_; }
  void setBundleMode(bool on) { bundleMode_ = on; }

  std::optional<std::string> ReadFile(std::string_view name) override;

  // The name rules of bundle mode.
  static BundleScript ScriptLocation(std::string_view name, int pointerSize);
  static std::string FallbackKey(std::string_view key);  // leading "lua" → "lua_pivra"

 protected:
  // The loose file of that (unmarked) name from the search paths; none when it is
  // missing or the name is refused.
  std::optional<std::string> ReadLooseFile(std::string_view name) const;
  // The script of that name from the registered bundles.
  virtual std::optional<std::string> ReadBundledScript(const std::string& key, const std::string& asset) const {
    return std::nullopt;
  }

  int pointerSize() const { return pointerSize_; }

 private:
  int pointerSize_;
  bool bundleMode_ = false;
  std::vector<std::string> searchPaths_;
};

}  // namespace lua
