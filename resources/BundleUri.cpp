/*
 * Splits asset URIs into bundle, asset and sub-asset names, and turns a bundle name into the path
 * it is opened from. Parsing and the extra-asset test cut the bundle name with the same helper on
 * lower-cased text, so they agree on it. Opening goes through GetFilePath, which checks the name
 * before it builds a path and answers a refused one with an empty path.
 */
#include "resources/BundleUri.h"

#include <filesystem>
#include <stdexcept>

#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/Log.h"
#include "resources/BundleFolders.h"

namespace Tessaro::Util {

namespace {
constexpr size_t npos = std::string::npos;

// The bundle part as the parse and the extra-asset test take it: before the last
// mark, else before the last sub-asset mark, each only from position 1 on.
std::string BundlePart(const std::string& lower, char mark, char subMark) {
  auto lastMark = lower.rfind(mark);
  if (lastMark != npos && lastMark >= 1) return lower.substr(0, lastMark);
  auto lastSub = lower.rfind(subMark);
  if (lastSub != npos && lastSub >= 1) return lower.substr(0, lastSub);
  return lower;
}

// The error_code overload keeps a failed lookup from throwing; it counts as no file, and so does a
// directory.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

void ParseBundleAssetURI(std::string_view uri, std::string& bundleName, std::string& assetName,
                         std::string& subAssetName, char mark, char subMark) {
  const std::string lower = engine::AsciiLower(uri);
  bundleName = BundlePart(lower, mark, subMark);
  assetName.clear();
  subAssetName.clear();
  const auto lastSlash = lower.rfind('/');
  // A URI that is empty or ends in a slash names no asset: "ui/icons/" gives the bundle
  // "ui/icons/" and two empty names.
  if (lower.empty() || (lastSlash != npos && lastSlash == lower.size() - 1)) return;
  // The asset name keeps the bundle mark: "ui/icons@atlas$coin" gives "icons@atlas$coin" here, and
  // the sub-asset step below leaves "icons@atlas" and "coin".
  assetName = lastSlash == npos || lastSlash == 0 ? lower : lower.substr(lastSlash + 1);
  // Only the asset name loses the version query ("pic.png?ver=3" becomes "pic.png"); the bundle
  // name keeps it.
  if (lower.find("http") != npos) {
    auto ver = engine::AsciiFindIgnoreCase(assetName, "?ver=");
    if (ver != npos && ver >= 1) assetName = assetName.substr(0, ver);
  }
  const auto lastSub = lower.rfind(subMark);
  if (lastSub != npos && lastSub >= 1) {
    // Searched again because lastSub is a position in the whole URI, not in the asset name. By the
    // time this throws, the bundle and asset names have already been written.
    auto own = assetName.rfind(subMark);
    if (own == npos)
      throw std::invalid_argument("ParseBundleAssetURI: the sub-asset mark of " + std::string(uri) +
                                  " is not in its last path segment");
    subAssetName = assetName.substr(own + 1);
    assetName = assetName.substr(0, own);
  }
}

void ParseBundleAssetURI(std::string_view uri, std::string& bundleName, std::string& assetName, char mark) {
  std::string sub;
  ParseBundleAssetURI(uri, bundleName, assetName, sub, mark, kSubAssetMark);
}

std::string GetBundleAssetURI(std::string_view uri, char mark) {
  std::string lower = engine::AsciiLower(uri);
  auto lastMark = lower.rfind(mark);
  return lastMark != npos && lastMark >= 1 ? lower.substr(0, lastMark) : lower;
}

bool HasExABFile(std::string_view uri, char mark, char subMark) {
  const std::string bundle = BundlePart(engine::AsciiLower(uri), mark, subMark);
  if (!bundlefolders::IsAcceptableName(bundle)) return false;
  return FileExists(bundlefolders::ExAssetsFolder() + bundle);
}

std::string GetFilePath(std::string_view fileName, bool fromPkg) {
  if (!bundlefolders::IsAcceptableName(fileName)) {
    engine::Log::Errorf("Bundle name refused: \"{}\"", fileName);
    return {};
  }
  const std::string name(fileName);
  if (!fromPkg) {
    if (auto downloaded = bundlefolders::DownloadFolder() + name; FileExists(downloaded)) return downloaded;
    if (auto extra = bundlefolders::ExAssetsFolder() + name; FileExists(extra)) return extra;
  }
  // Not tested for existence, so a missing bundle shows up only when the caller opens the path.
  return bundlefolders::PackagedFolder() + name;
}

std::string GetABFileURI(std::string_view bundleName) {
  if (bundleName.find("http") != std::string_view::npos) return std::string(bundleName);
  return GetFilePath(bundleName, false);
}

engine::AssetBundle* LoadABFromFile(std::string_view bundleName, bool fromPkg) {
  auto path = GetFilePath(bundleName, fromPkg);
  if (path.empty()) return nullptr;
  return engine::AssetBundle::LoadFromFile(path);
}

std::map<std::string, bool>& exAssetDir() {
  static std::map<std::string, bool> table;
  return table;
}

void LoadExAssetsConfig(std::string_view) {}

// Only the key's presence counts, compared with its case: an entry stored as false still answers
// true.
bool isExAssetResource(std::string_view key) { return exAssetDir().count(std::string(key)) > 0; }

}  // namespace Tessaro::Util
