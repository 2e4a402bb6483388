#pragma once
// The engine's built-in resources: loose files under the application data folder's
// "Resources" folder, typed by their endings like packer sources (AssetFiles.h). A
// path names a file without its ending, case kept: "BundleResources/ui/Common"
// finds Resources/BundleResources/ui/Common.png. Loaded objects stay for the life of
// the engine; references in templates resolve against the open bundles.

#include <string_view>
#include <vector>

#include "platform/engine/assets/AssetType.h"
#include "platform/engine/core/Object.h"

namespace engine {

class Resources {
 public:
  // The first asset of the type at the path (a texture's sprites count too); none
  // when the path is unsafe or holds nothing of the type.
  static Object* Load(std::string_view path, const AssetType& type);
  template <typename T>
  static T* Load(std::string_view path) {
    return static_cast<T*>(Load(path, AssetType::Of<T>()));
  }
  // Every asset of the type at the path: the file's asset, then its sprites.
  static std::vector<Object*> LoadAll(std::string_view path, const AssetType& type);
};

}  // namespace engine
