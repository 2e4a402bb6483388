#pragma once
// An open bundle as the resource manager records it, with its reference count. The
// record is shared: a script that got it reads the count as it changes.

#include <memory>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/Object.h"

namespace Tessaro {

class AssetBundleInfo : public std::enable_shared_from_this<AssetBundleInfo> {
 public:
  explicit AssetBundleInfo(engine::AssetBundle* assetBundle) : m_AssetBundle(assetBundle) {}

  // Empty once the bundle has been closed, by this manager or by anyone else.
  engine::Ref<engine::AssetBundle> m_AssetBundle;
  int m_ReferencedCount = 0;
};

}  // namespace Tessaro
