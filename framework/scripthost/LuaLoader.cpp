/*
 * Keeps script bundles in a map from bundle key to engine reference and reads script text out of
 * them. Adding, reloading and removing go through BundleKey, so the capitalisation of a name does
 * not matter to the map. ReadFile leaves the naming to the base class, and ReadBundledScript
 * answers for one key and asset. DescribeSearch works out the same kind of locations again to
 * explain a failed read. A reference may have gone empty, so each is checked before its bundle is
 * unloaded.
 */
#include "framework/scripthost/LuaLoader.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

#include "core/AppConst.h"
#include "framework/startup/AppFacade.h"
#include "core/ManagerName.h"
#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Log.h"
#include "resources/BundleUri.h"
#include "resources/ResourceManager.h"

namespace Tessaro {

// The qualified call matters: the override of what() reads text_, which is still being built here.
// The base is complete by then, so its message can be used.
MissingScript::MissingScript(std::string name, std::string_view where)
    : lua::ScriptNotFound(std::move(name)), text_(fmt::format("{}: {}", lua::ScriptNotFound::what(), where)) {}

LuaLoader::LuaLoader(int pointerSize) : lua::FileLoader(pointerSize) { setBundleMode(AppConst::LuaBundleMode); }

std::optional<std::string> LuaLoader::ReadFile(std::string_view name) { return lua::FileLoader::ReadFile(name); }

std::string LuaLoader::BundleKey(std::string_view bundleName) {
  std::string key = engine::AsciiLower(bundleName);
  constexpr std::string_view kLua = "lua/";
  // The search resumes at the cut, so "lua/a/lua/b" becomes "a/lua/b" and then "a/b".
  for (size_t at = key.find(kLua); at != std::string::npos; at = key.find(kLua, at)) key.erase(at, kLua.size());
  return key;
}

ResourceManager* LuaLoader::resMgr() {
  // Asked again as long as the reference is empty, so a manager registered later is still found.
  if (!resMgr_) resMgr_ = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
  return resMgr_.get();
}

void LuaLoader::AddBundle(std::string_view bundleName, bool fromPkg) {
  const std::string key = BundleKey(bundleName);
  auto it = bundles_.find(key);
  // Registered already and still open: the engine opens a bundle once.
  if (it != bundles_.end() && it->second && engine::AssetBundle::Find(bundleName) == it->second.get()) return;
  engine::AssetBundle* bundle = Util::LoadABFromFile(engine::AsciiLower(bundleName), fromPkg);
  // A failed open leaves the entry untouched; the old bundle is unloaded only once the new one is
  // there.
  if (!bundle) return;
  if (it != bundles_.end()) {
    if (auto* old = it->second.get()) old->Unload(true);
    it->second = bundle;
  } else {
    bundles_.emplace(key, bundle);
  }
}

void LuaLoader::RemoveBundle(std::string_view bundleName) {
  auto it = bundles_.find(BundleKey(bundleName));
  if (it == bundles_.end()) return;
  if (auto* bundle = it->second.get()) bundle->Unload(true);
  bundles_.erase(it);
}

void LuaLoader::ReloadBundle(std::string_view bundleName, bool fromPkg) {
  const std::string name = engine::AsciiLower(bundleName);
  const std::string key = BundleKey(name);
  const std::string path = Util::GetFilePath(name, fromPkg);
  auto it = bundles_.find(key);
  engine::AssetBundle* old = it != bundles_.end() ? it->second.get() : nullptr;
  // This text is logged when the path is empty, since ReplaceFromFile, which can give another
  // reason, is then skipped.
  std::string why = "refused name";
  engine::AssetBundle* bundle = path.empty() ? nullptr : engine::AssetBundle::ReplaceFromFile(path, old, true, &why);
  if (!bundle) {
    engine::Log::Errorf("ReLoadBundle {}: {}{}", bundleName, why, old ? "; the loaded bundle stays" : "");
    return;
  }
  // Also creates the entry for a key not registered before, so a reload can be a first open.
  bundles_[key] = bundle;
}

void LuaLoader::UnloadBundles() {
  // The members move to a local map first, so lookups find nothing while bundles unload. The clear
  // guarantees that, as a moved-from map has unspecified contents.
  auto bundles = std::move(bundles_);
  bundles_.clear();
  for (auto& [key, bundle] : bundles)
    if (auto* open = bundle.get()) open->Unload(true);
}

void LuaLoader::AddBundle() {
  auto* resources = resMgr();
  if (!resources) return;
  // A copy: opening bundles does not touch the manifest, but stay safe.
  const std::vector<std::string> names = resources->allManifest();
  for (const auto& name : names)
    if (name.starts_with("lua/")) AddBundle(name, false);
}

engine::AssetBundle* LuaLoader::FindBundle(std::string_view key) const {
  auto it = bundles_.find(key);
  // None covers both an unknown key and an entry whose reference is empty.
  return it == bundles_.end() ? nullptr : it->second.get();
}

std::optional<std::string> LuaLoader::ReadBundledScript(const std::string& key, const std::string& asset) const {
  auto* bundle = FindBundle(key);
  if (!bundle) return std::nullopt;
  auto* text = bundle->LoadAsset<engine::TextAsset>(asset);
  if (!text) return std::nullopt;
  return std::string(text->text());
}

std::string LuaLoader::DescribeSearch(std::string_view name) const {
  constexpr std::string_view kLooseMark = "#A";
  const bool loose = name.ends_with(kLooseMark);
  if (loose || !bundleMode()) {
    if (loose) name.remove_suffix(kLooseMark.size());
    if (searchPaths().empty()) return fmt::format("'{}' is a loose file and there is no search path", name);
    return fmt::format("tried '{}' in the search paths {}", name, fmt::join(searchPaths(), ", "));
  }
  const lua::BundleScript where = ScriptLocation(name, pointerSize());
  std::vector<std::string> tried;
  // Tries the primary key, then the fallback. Nothing is read again: a bundle that is open is
  // assumed to have lacked the asset.
  for (const std::string& key : {where.key, FallbackKey(where.key)}) {
    const engine::AssetBundle* bundle = FindBundle(key);
    tried.push_back(fmt::format("{} ({})", key, bundle ? "no such asset" : "not open"));
  }
  return fmt::format("tried {} in the bundles {}", where.asset, fmt::join(tried, ", "));
}

}  // namespace Tessaro
