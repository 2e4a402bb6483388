#include "resources/BundleRegistry.h"

#include <algorithm>
#include <functional>
#include <set>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/web/WebBundleRequest.h"
#include "resources/BundleNames.h"
#include "resources/BundleUri.h"

namespace Tessaro {

using engine::Log;

BundleRegistry::BundleRegistry(LoadRequestTable& requests, ServeJoined serveJoined)
    : requests_(requests), serveJoined_(std::move(serveJoined)) {}

bool BundleRegistry::SetManifest(engine::Object* manifest, const std::string& fromBundle) {
  auto* m = dynamic_cast<engine::AssetBundleManifest*>(manifest);
  m_AssetBundleManifest = m;
  if (!m) {
    m_AllManifest.clear();
    Log::Error("Initialize: no AssetBundleManifest could be read from the bundle " + fromBundle +
               "; bundles load without dependencies");
    return false;
  }
  m_AllManifest = m->GetAllAssetBundles();
  return true;
}

AssetBundleInfo* BundleRegistry::FindOpen(const std::string& abName) {
  auto it = m_LoadedAssetBundles.find(abName);
  if (it == m_LoadedAssetBundles.end()) return nullptr;
  if (!it->second->m_AssetBundle) {
    // Closed behind our back (the engine-wide unload): forget it.
    m_LoadedAssetBundles.erase(it);
    m_Dependencies.erase(abName);
    return nullptr;
  }
  return it->second.get();
}

AssetBundleInfo* BundleRegistry::GetLoadedAssetBundle(const std::string& abName) {
  AssetBundleInfo* info = FindOpen(abName);
  if (!info) return nullptr;
  if (auto deps = m_Dependencies.find(abName); deps != m_Dependencies.end()) {
    const auto list = deps->second;  // FindOpen may drop records while we look
    for (auto& dep : list)
      if (!FindOpen(dep)) return nullptr;
  }
  return FindOpen(abName);
}

void BundleRegistry::AddReference(const std::string& abName) {
  if (auto* info = FindOpen(abName)) info->m_ReferencedCount += 1;
}

std::vector<std::string> BundleRegistry::DependenciesOf(const std::string& abName) const {
  return m_AssetBundleManifest ? m_AssetBundleManifest->GetAllDependencies(abName) : std::vector<std::string>{};
}

std::string BundleRegistry::FindCycle(const std::string& abName) const {
  std::vector<std::string> path;
  std::set<std::string> done;
  std::string cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& name) {
    if (auto at = std::find(path.begin(), path.end(), name); at != path.end()) {
      for (auto it = at; it != path.end(); ++it) cycle += *it + " -> ";
      cycle += name;
      return true;
    }
    if (done.count(name)) return false;
    path.push_back(name);
    for (auto& dep : DependenciesOf(name))
      if (visit(dep)) return true;
    path.pop_back();
    done.insert(name);
    return false;
  };
  visit(abName);
  return cycle;
}

bool BundleRegistry::RecordOpened(const std::string& abName, engine::AssetBundle* bundle) {
  if (!bundle) return false;
  m_LoadedAssetBundles.insert_or_assign(abName, std::make_shared<AssetBundleInfo>(bundle));
  return true;
}

engine::Routine BundleRegistry::OnLoadAssetBundle(std::string abName, engine::AssetType type, bool isWebAb,
                                                  uint32_t verCode, std::string url) {
  const bool manifestType = type == engine::AssetType::Of<engine::AssetBundleManifest>();
  const std::string location = isWebAb ? url : Util::GetABFileURI(abName);

  if (!manifestType) {
    if (auto cycle = FindCycle(abName); !cycle.empty()) {
      Log::Error("Dependency cycle in the bundle manifest: " + cycle + "; " + abName + " is not loaded");
      co_return;
    }
    const auto deps = DependenciesOf(abName);
    if (!deps.empty()) {
      // Open already, with a dependency closed since: the open ones still hold
      // this bundle's counts, so only the missing ones are counted again.
      const bool recount = FindOpen(abName) && m_Dependencies.count(abName);
      m_Dependencies[abName] = deps;
      std::vector<std::string> counted;
      auto count = [&](const std::string& dep) {
        AddReference(dep);
        counted.push_back(dep);
      };
      auto fail = [&](const std::string& dep) {
        Log::Error("The dependency " + dep + " of " + abName + " could not be loaded");
        for (auto& c : counted) UnloadAssetBundleInternal(c, false);
        m_Dependencies.erase(abName);
      };
      for (const auto& dep : deps) {
        if (FindOpen(dep)) {
          if (!recount) count(dep);
          continue;
        }
        if (requests_.Contains(dep)) {
          // Under way elsewhere: wait until it opens, or until its load has ended
          // without opening it.
          co_await engine::Until([this, &dep] { return FindOpen(dep) || !requests_.Contains(dep); });
          if (!FindOpen(dep)) {
            fail(dep);
            co_return;
          }
          count(dep);
          continue;
        }
        requests_.Open(dep);
        co_await OnLoadAssetBundle(dep, type, false, 0, std::string());
        // Direct requests that joined this dependency's list meanwhile are served,
        // not dropped; the serving pass takes the list over.
        if (auto* joined = requests_.Find(dep); joined && !joined->empty() && serveJoined_)
          serveJoined_(dep, type);
        else
          requests_.Take(dep);
        if (!FindOpen(dep)) {
          fail(dep);
          co_return;
        }
        count(dep);
      }
    }
  }

  if (FindOpen(abName)) co_return;  // only its dependencies were missing

  if (isWebAb) {
    engine::WebBundleRequest::Options options;
    if (!manifestType) {
      if (verCode != 0) {
        options.cache = engine::WebBundleRequest::Cache::ByVersion;
        options.version = verCode;
      } else {
        options.cache = engine::WebBundleRequest::Cache::ByNameAndHash;
        options.bundleName = abName;
        if (m_AssetBundleManifest) options.hash = m_AssetBundleManifest->GetAssetBundleHash(abName);
      }
    }
    auto request = engine::WebBundleRequest::Get(location, options);
    while (!request->isDone()) co_await engine::SecondsRealtime(1.0f);
    if (request->result() != engine::WebRequestResult::Success) {
      Log::Info(request->error());
      co_return;
    }
    RecordOpened(abName, request->assetBundle());
    co_return;
  }

  if (location.empty()) co_return;  // a refused name
  auto open = engine::AssetBundle::LoadFromFileAsync(location);
  co_await engine::WaitFor(open);
  RecordOpened(abName, open->assetBundle());
}

void BundleRegistry::UnloadAssetBundle(const std::string& abName, bool isThorough) {
  std::string name = bundlenames::GetRealAssetPath(abName, m_AllManifest);
  if (name.find("http") != std::string::npos) {
    // The same web rule as the load, so a web bundle is released by its URL.
    uint32_t version = 0;
    std::string url = name;
    bundlenames::ParseBundleName(true, name, version, url);
  }
  UnloadAssetBundleInternal(name, isThorough);
  UnloadDependencies(name, isThorough);
}

void BundleRegistry::UnloadAssetBundleInternal(const std::string& abName, bool isThorough) {
  // The bundle itself, open: a dependency closed on its own must not keep it open
  // for good.
  AssetBundleInfo* info = FindOpen(abName);
  if (!info) return;
  info->m_ReferencedCount -= 1;
  if (info->m_ReferencedCount > 0) return;
  if (requests_.Contains(abName)) return;  // a load is under way: it stays open
  if (auto* bundle = info->m_AssetBundle.get()) bundle->Unload(isThorough);
  m_LoadedAssetBundles.erase(abName);
  Log::Info(abName + " has been unloaded successfully");
  // A closed dependency gives back the counts it took on its own dependencies, so a
  // chain closes whole.
  UnloadDependencies(abName, isThorough);
}

void BundleRegistry::UnloadDependencies(const std::string& abName, bool isThorough) {
  auto it = m_Dependencies.find(abName);
  if (it == m_Dependencies.end()) return;
  const auto list = std::move(it->second);
  m_Dependencies.erase(it);
  for (auto& dep : list) UnloadAssetBundleInternal(dep, isThorough);
}

AssetBundleInfo* BundleRegistry::LoadABFromFile(const std::string& bundleName, bool fromPkg) {
  if (auto* info = FindOpen(bundleName)) return info;
  LoadAllDependentBundle(bundleName, fromPkg);
  return FindOpen(bundleName);
}

void BundleRegistry::LoadAllDependentBundle(const std::string& bundleName, bool fromPkg) {
  if (auto cycle = FindCycle(bundleName); !cycle.empty()) {
    Log::Error("Dependency cycle in the bundle manifest: " + cycle + "; " + bundleName + " is not loaded");
    return;
  }
  for (const auto& dep : DependenciesOf(bundleName))
    if (!FindOpen(dep)) LoadAllDependentBundle(dep, fromPkg);
  // A bundle that cannot be opened is not recorded: no entry without a bundle.
  RecordOpened(bundleName, Util::LoadABFromFile(bundleName, fromPkg));
}

}  // namespace Tessaro
