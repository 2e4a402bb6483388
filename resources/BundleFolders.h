#pragma once
// The three bundle folders of the running application and the safe join of a bundle
// name onto one of them.

#include <string>
#include <string_view>

namespace Tessaro::bundlefolders {

// The folder names and the bundle extension of the build constants.
std::string_view AssetDir();    // "StreamingAssets"
std::string_view ExAssetDir();  // "ExAssets"
std::string_view ExtName();     // empty in this build

std::string DownloadFolder();  // persistent data folder + "/StreamingAssets/"
std::string ExAssetsFolder();  // persistent data folder + "/ExAssets/"
std::string PackagedFolder();  // streaming-assets folder + "/"

// Whether a bundle name from outside may be looked up in the folders.
bool IsAcceptableName(std::string_view name);

}  // namespace Tessaro::bundlefolders
