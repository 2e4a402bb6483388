#pragma once
// The bundle layer of the resource manager: the manifest, the bundles it opened
// with their reference counts and dependency lists, the routine that opens a bundle
// with its dependencies (from the bundle folders or the web), the releases, and the
// synchronous open with dependencies.
//
// A bundle's life: requested (a pending request entry) -> open (recorded, count 0)
// -> held (count above 0) -> released to 0 or below -> closed, unless a load of it
// is under way then. A record whose bundle was closed elsewhere (the engine-wide
// unload between the two halves of start-up) is dropped when next looked at.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/AssetType.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"
#include "resources/AssetBundleInfo.h"
#include "resources/LoadAssetRequest.h"
#include "resources/detail/PendingTable.h"

namespace Tessaro {

using LoadRequestTable = PendingTable<LoadAssetRequest>;

class BundleRegistry {
 public:
  // Requests that joined a dependency's list while it was opened for another bundle
  // are handed to this once the dependency is open, to be served.
  using ServeJoined = std::function<void(const std::string& bundle, const engine::AssetType& type)>;

  BundleRegistry(LoadRequestTable& requests, ServeJoined serveJoined);

  // The manifest read by Initialize (none before, or when it could not be read).
  engine::AssetBundleManifest* manifest() const { return m_AssetBundleManifest.get(); }
  const std::vector<std::string>& allManifest() const { return m_AllManifest; }
  // Takes the reply of the manifest request; false (with an error logged) when the
  // reply holds no manifest, which leaves an empty bundle list.
  bool SetManifest(engine::Object* manifest, const std::string& fromBundle);

  // The record when the bundle and every bundle of its recorded dependency list are
  // open; otherwise none.
  AssetBundleInfo* GetLoadedAssetBundle(const std::string& abName);
  // The record when the bundle is open, usable or not.
  AssetBundleInfo* FindOpen(const std::string& abName);
  void AddReference(const std::string& abName);
  const std::map<std::string, std::vector<std::string>>& dependencies() const { return m_Dependencies; }
  const std::map<std::string, std::shared_ptr<AssetBundleInfo>>& loaded() const { return m_LoadedAssetBundles; }

  // Opens one bundle with its dependencies; the asset layer waits for it to end and
  // then looks at GetLoadedAssetBundle.
  engine::Routine OnLoadAssetBundle(std::string abName, engine::AssetType type, bool isWebAb, uint32_t verCode,
                                    std::string url);

  // Releases the bundle, then the dependencies recorded for it. The name goes
  // through the same rules as a load (short names, web URLs).
  void UnloadAssetBundle(const std::string& abName, bool isThorough);
  void UnloadAssetBundleInternal(const std::string& abName, bool isThorough);
  void UnloadDependencies(const std::string& abName, bool isThorough);

  // Synchronous: the dependencies the manifest lists, then the bundle; recorded with
  // count 0 and no dependency list. None when the bundle cannot be opened (nothing
  // recorded for it).
  AssetBundleInfo* LoadABFromFile(const std::string& bundleName, bool fromPkg);
  void LoadAllDependentBundle(const std::string& bundleName, bool fromPkg);

 private:
  std::vector<std::string> DependenciesOf(const std::string& abName) const;
  // The dependency cycle reachable from the bundle in the manifest ("a -> b -> a"),
  // or empty.
  std::string FindCycle(const std::string& abName) const;
  bool RecordOpened(const std::string& abName, engine::AssetBundle* bundle);

  LoadRequestTable& requests_;
  ServeJoined serveJoined_;

  engine::Ref<engine::AssetBundleManifest> m_AssetBundleManifest;
  std::vector<std::string> m_AllManifest;
  std::map<std::string, std::vector<std::string>> m_Dependencies;
  // Shared with the scripts, which hold the live record.
  std::map<std::string, std::shared_ptr<AssetBundleInfo>> m_LoadedAssetBundles;
};

}  // namespace Tessaro
