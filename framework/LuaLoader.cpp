/*
 * Takes the bundle mode from AppConst at construction, leaves script reads to the base loader and
 * derives bundle keys from names.
 */
#include "framework/LuaLoader.h"

#include "framework/AppConst.h"

namespace Tessaro {

LuaLoader::LuaLoader(int pointerSize) : lua::FileLoader(pointerSize) { setBundleMode(AppConst::LuaBundleMode); }

std::optional<std::string> LuaLoader::ReadFile(std::string_view name) { return lua::FileLoader::ReadFile(name); }

void LuaLoader::AddBundle(std::string_view, bool) {}
void LuaLoader::RemoveBundle(std::string_view) {}
void LuaLoader::AddBundle() {}
void LuaLoader::ClearBundles() {}

std::string LuaLoader::BundleKey(std::string_view bundleName) {
  std::string key(bundleName);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  constexpr std::string_view kLua = "lua/";
  // Each search resumes at the erase point, so a "lua/" formed across the join stays: "lulua/a/x"
  // gives "lua/x".
  for (size_t at = key.find(kLua); at != std::string::npos; at = key.find(kLua, at)) key.erase(at, kLua.size());
  return key;
}

}  // namespace Tessaro
