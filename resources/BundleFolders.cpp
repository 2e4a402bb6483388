/*
 * Builds the bundle folder paths from the application's paths and the names in AppConst, anew on
 * each call, and leaves the check of bundle names to the engine.
 */
#include "resources/BundleFolders.h"

#include "core/AppConst.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SafePath.h"

namespace Tessaro::bundlefolders {

std::string_view AssetDir() { return Tessaro::AppConst::AssetDir; }
std::string_view ExAssetDir() { return Tessaro::AppConst::ExAssetDir; }
std::string_view ExtName() { return Tessaro::AppConst::ExtName; }

// Ends in '/', so a bundle name can be appended directly.
std::string DownloadFolder() {
  return engine::Engine::Get().application().persistentDataPath() + "/" + std::string(AssetDir()) + "/";
}

std::string ExAssetsFolder() {
  return engine::Engine::Get().application().persistentDataPath() + "/" + std::string(ExAssetDir()) + "/";
}

std::string PackagedFolder() { return engine::Engine::Get().application().streamingAssetsPath() + "/"; }

bool IsAcceptableName(std::string_view name) { return engine::IsSafeRelativePath(name); }

}  // namespace Tessaro::bundlefolders
