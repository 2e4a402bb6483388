#pragma once
// Asset URIs and the bundle folder search: the static helpers of Tessaro.Util that
// name an asset in a bundle ("Model/Npc/npc@CarLight": the asset npc@carlight of the
// bundle model/npc/npc) and find the file a bundle is read from. Script-facing.
//
// Folders, searched in this order unless the packaged copy is asked for:
//   persistent data folder + "/StreamingAssets/"   bundles of the content update
//   persistent data folder + "/ExAssets/"          extra bundles fetched later
//   streaming-assets folder + "/"                  bundles shipped with the app
// Names from scripts and the server that are absolute or hold ".." are refused.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/AssetType.h"
#include "platform/engine/assets/Resources.h"

namespace engine {
class AssetBundle;
}

namespace Tessaro::Util {

inline constexpr char kBundleMark = '@';
inline constexpr char kSubAssetMark = '$';

// Splits an asset URI, lower-cased, into bundle, asset and sub-asset names. A mark
// counts only from position 1 on. Throws std::invalid_argument when the sub-asset
// mark stands only in a folder name ("ui/a$b/c@d").
void ParseBundleAssetURI(std::string_view uri, std::string& bundleName, std::string& assetName,
                         std::string& subAssetName, char mark = kBundleMark, char subMark = kSubAssetMark);
// The same with the default sub-asset mark; the sub-asset name is dropped.
void ParseBundleAssetURI(std::string_view uri, std::string& bundleName, std::string& assetName, char mark = kBundleMark);
// The bundle part only: the lower-cased text before the last mark (from position 1
// on), else the whole lower-cased URI. The sub-asset mark is not considered.
std::string GetBundleAssetURI(std::string_view uri, char mark = kBundleMark);
// Whether the URI's bundle has been fetched into the extra-assets folder.
bool HasExABFile(std::string_view uri, char mark = kBundleMark, char subMark = kSubAssetMark);
// The file to open for a bundle name: the first copy found in the search order, else
// the packaged path (whether or not it exists); fromPkg reads the packaged copy
// directly. Empty for a refused name (logged).
std::string GetFilePath(std::string_view fileName, bool fromPkg = false);
// Where to load a bundle from: a name holding "http" is returned as it is, any other
// is searched like GetFilePath.
std::string GetABFileURI(std::string_view bundleName);
// Opens the bundle synchronously from GetFilePath(bundleName, fromPkg); none when the
// file is missing or holds no bundle. Nothing is recorded and no dependency loaded;
// the name is used as given.
engine::AssetBundle* LoadABFromFile(std::string_view bundleName, bool fromPkg = false);

// The engine's built-in resources, for when bundle mode is off (never in this
// build). The URI is the path as given, case kept; withExt and resRoot are accepted
// and not used.
template <typename T>
T* LoadAsset(std::string_view uri, std::string_view withExt = {}, std::string_view resRoot = "BundleResources") {
  return engine::Resources::Load<T>(uri);
}
template <typename T>
std::vector<T*> LoadAllAsset(std::string_view uri, std::string_view withExt = {},
                             std::string_view resRoot = "BundleResources") {
  std::vector<T*> out;
  for (auto* o : engine::Resources::LoadAll(uri, engine::AssetType::Of<T>())) out.push_back(static_cast<T*>(o));
  return out;
}
// Among LoadAllAsset of the URI, the first whose name equals subAssets exactly.
template <typename T>
T* LoadSubAsset(std::string_view uri, std::string_view subAssets, std::string_view withExt = {},
                std::string_view resRoot = "BundleResources") {
  for (auto* o : LoadAllAsset<T>(uri, withExt, resRoot))
    if (o->name() == subAssets) return o;
  return nullptr;
}

// The table of extra-asset keys. Nothing in the host fills it.
std::map<std::string, bool>& exAssetDir();
// Does nothing: the host defines no extra-asset configuration to read.
void LoadExAssetsConfig(std::string_view destDirName2);
bool isExAssetResource(std::string_view key);

}  // namespace Tessaro::Util
