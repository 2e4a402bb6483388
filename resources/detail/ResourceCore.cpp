/*
 * Wires the request table, bundle registry and asset requests to one host component, and reads the
 * manifest into the registry before telling the script that start-up is over.
 */
#include "resources/detail/ResourceCore.h"

#include "platform/engine/assets/Assets.h"

namespace Tessaro {

ResourceCore::ResourceCore(engine::Component& host)
    : host_(host),
      registry_(requests_,
                [this](const std::string& bundle, const engine::AssetType& type) {
                  // assets_ is constructed after registry_, so this callback must not run during
                  // construction. A destroyed host starts no routine.
                  if (!host_.destroyed()) host_.StartRoutine(assets_.OnLoadAsset(type, bundle, false, 0, std::string()));
                }),
      assets_(host, registry_, requests_),
      pictures_(host) {}

void ResourceCore::Initialize(const std::string& manifestName, ScriptCallback<> initOK) {
  assets_.LoadAsset(
      engine::AssetType::Of<engine::AssetBundleManifest>(), manifestName, {"AssetBundleManifest"}, std::string(),
      [this, manifestName, initOK](engine::AssetBundle*, const ObjectArray& objects, const std::string&) mutable {
        registry_.SetManifest(objects.empty() ? nullptr : objects.front(), manifestName);
        initOK.Invoke();
        initOK.Clear();
      },
      {}, false);
}

}  // namespace Tessaro
