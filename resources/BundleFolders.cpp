#include "resources/BundleFolders.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SafePath.h"

namespace Tessaro::bundlefolders {

std::string_view AssetDir() { return "StreamingAssets"; }
std::string_view ExAssetDir() { return "ExAssets"; }
std::string_view ExtName() { return ""; }

std::string DownloadFolder() {
  return engine::Engine::Get().application().persistentDataPath() + "/" + std::string(AssetDir()) + "/";
}

std::string ExAssetsFolder() {
  return engine::Engine::Get().application().persistentDataPath() + "/" + std::string(ExAssetDir()) + "/";
}

std::string PackagedFolder() { return engine::Engine::Get().application().streamingAssetsPath() + "/"; }

bool IsAcceptableName(std::string_view name) { return engine::IsSafeRelativePath(name); }

}  // namespace Tessaro::bundlefolders
