#pragma once
// The working parts of the resource manager, hosted by a component that runs their
// routines: the pending request table, the bundle registry and the asset requests,
// wired together, the web-picture cache, plus the manifest read of start-up.

#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "resources/AssetRequests.h"
#include "resources/BundleRegistry.h"
#include "resources/LoadAssetRequest.h"
#include "resources/NetImages.h"
#include "resources/ScriptCallback.h"

namespace Tessaro {

class ResourceCore {
 public:
  explicit ResourceCore(engine::Component& host);
  ResourceCore(const ResourceCore&) = delete;
  ResourceCore& operator=(const ResourceCore&) = delete;

  // Reads the manifest of the bundle manifestName, then calls initOK, also when no
  // manifest could be read (logged; bundles then load without dependencies).
  void Initialize(const std::string& manifestName, ScriptCallback<> initOK);

  LoadRequestTable& requests() { return requests_; }
  BundleRegistry& registry() { return registry_; }
  AssetRequests& assets() { return assets_; }
  NetImageCache& pictures() { return pictures_; }
  // Expires when this core is destroyed: what outlives it (a loader still on the
  // stage at shutdown) checks it before handing anything back.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  engine::Component& host_;
  LoadRequestTable requests_;
  BundleRegistry registry_;
  AssetRequests assets_;
  NetImageCache pictures_;
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace Tessaro
