/*
 * Turns the names callers use into the keys and locations that loading and unloading share.
 * GetRealAssetPath comes first and settles case and short names; ParseBundleName then takes web
 * names apart. UrlToABName stands alone and works on the text of a URL.
 */
#include "resources/BundleNames.h"

#include <charconv>
#include <stdexcept>

#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/Log.h"
#include "resources/BundleFolders.h"

namespace Tessaro::bundlenames {

std::string GetRealAssetPath(std::string_view abName, std::span<const std::string> allManifest) {
  // Tested before lower-casing, which would change this name.
  if (abName == kManifestBundle) return std::string(abName);
  std::string name = engine::AsciiLower(abName);
  const std::string_view ext = bundlefolders::ExtName();
  if (!ext.empty() && !name.ends_with(ext)) name += ext;
  if (name.find('/') != std::string::npos) return name;
  // Entries are compared as they are with the lower-cased name: "Car" finds "model/car" but not
  // "model/Car".
  for (const auto& entry : allManifest) {
    auto slash = entry.rfind('/');
    std::string_view last = slash == std::string::npos ? std::string_view(entry) : std::string_view(entry).substr(slash + 1);
    if (last == name) return entry;
  }
  engine::Log::Error("GetRealAssetPath Error:>>" + name);
  return std::string(kUnresolved);
}

void ParseBundleName(bool isWebAb, std::string& bundleName, uint32_t& verCode, std::string& url) {
  if (!isWebAb) return;
  auto ver = engine::AsciiFindIgnoreCase(bundleName, "?ver=");
  if (ver != std::string::npos && ver >= 1) {
    std::string_view digits = std::string_view(bundleName).substr(ver + 5);
    // Further query keys after the version ("?ver=3&t=1") are not part of it.
    if (auto amp = digits.find('&'); amp != std::string_view::npos) digits = digits.substr(0, amp);
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Rejects an empty version, trailing characters as in "3x", and values beyond 32 bits such as
    // 4294967296. The outputs are written only afterwards, so a throw leaves them unchanged.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
      throw std::invalid_argument("the version of " + bundleName + " is not an unsigned decimal number");
    verCode = value;
    bundleName = bundleName.substr(0, ver);
    url = bundleName;
  }
  // 16 is the length of "StreamingAssets/". Only the name is cut; url keeps the full location for
  // the download.
  auto folder = engine::AsciiFindIgnoreCase(bundleName, "StreamingAssets/");
  if (folder != std::string::npos && folder >= 1) bundleName = bundleName.substr(folder + 16);
}

std::string UrlToABName(std::string_view url) {
  std::string_view path = url.substr(0, url.find('?'));
  auto last = path.rfind('/');
  if (last == std::string_view::npos) return std::string(path);
  std::string_view head = path.substr(0, last);
  auto before = head.rfind('/');
  // With a single '/', the whole head is the folder: "avatar/1.jpg" gives "avatar_1.jpg".
  std::string_view secondLast = before == std::string_view::npos ? head : head.substr(before + 1);
  return std::string(secondLast) + "_" + std::string(path.substr(last + 1));
}

}  // namespace Tessaro::bundlenames
