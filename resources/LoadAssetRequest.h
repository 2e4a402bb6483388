#pragma once
// One queued asset request of the resource manager and the callbacks it answers.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetType.h"
#include "resources/ScriptCallback.h"

namespace Tessaro {

// Loaded objects, one slot per requested name (a slot is empty when the name was
// missing), or every asset of the type for a sub-asset request.
using ObjectArray = std::vector<engine::Object*>;
// Native callback: the bundle, the objects and the request's own tag (url). A failed
// bundle answers (none, empty, "").
using BundleLoadCallback = std::function<void(engine::AssetBundle*, const ObjectArray&, const std::string&)>;
// Script callback: the bundle and the objects; never called for a failed bundle.
using ScriptLoadCallback = ScriptCallback<engine::AssetBundle*, const ObjectArray&>;

struct LoadAssetRequest {
  engine::AssetType assetType;
  std::vector<std::string> assetNames;
  ScriptLoadCallback luaFunc;
  BundleLoadCallback sharpFunc;
  bool loadSubAssets = false;
  std::string url;
};

}  // namespace Tessaro
