#pragma once
// The asset layer of the resource manager: callers ask for named assets of one type
// from a bundle and get them through a callback. Requests for one bundle queue
// together; the first starts the one routine that opens the bundle (with its
// dependencies) and serves every queued request in order, also those added while it
// serves. On top: object-template loads and the material load with its cache.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/assets/AssetType.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"
#include "resources/BundleRegistry.h"
#include "resources/LoadAssetRequest.h"

namespace Tessaro {

class AssetRequests {
 public:
  AssetRequests(engine::Component& host, BundleRegistry& registry, LoadRequestTable& requests);

  // Queues one request. The bundle name goes through the name rules; a web version
  // that does not parse throws std::invalid_argument to the caller.
  void LoadAsset(const engine::AssetType& type, const std::string& abName, std::vector<std::string> assetNames,
                 std::string assetUrl, BundleLoadCallback action, ScriptLoadCallback func, bool loadSubAssets);
  // The routine that serves a bundle's queued requests.
  engine::Routine OnLoadAsset(engine::AssetType type, std::string abName, bool isWebAb, uint32_t verCode,
                              std::string url);

  // An object template by URI ("Model/Npc/npc@CarLight"); func gets the first loaded
  // object when it is a scene object, else none (also when the bundle failed).
  void LoadPrefab(std::string_view uri, std::function<void(engine::SceneObject*)> func);
  void LoadPrefab(const std::string& abName, std::vector<std::string> assetNames, BundleLoadCallback func);
  void LoadPrefab(const std::string& abName, std::vector<std::string> assetNames, ScriptLoadCallback func);

  // A copy of mat showing the texture the URI names, cached by URI.
  void LoadMaterial(const std::string& uri, engine::Material* mat, std::function<void(engine::Material*)> func);
  const std::map<std::string, engine::Ref<engine::Material>>& materials() const { return m_matDic; }

 private:
  // A request that will not be served: its native callback hears (none, none, "");
  // its script function is released without a call.
  static void Fail(LoadAssetRequest& request);

  engine::Component& host_;
  BundleRegistry& registry_;
  LoadRequestTable& requests_;
  std::map<std::string, engine::Ref<engine::Material>> m_matDic;
};

}  // namespace Tessaro
