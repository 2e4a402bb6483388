#pragma once
// The disk cache of bundles fetched from the web, under the persistent data folder
// ("<persistent>/BundleCache"). Two kinds of entry, as the bundle download asks:
//   by version:       the URL (without its query) and a version number;
//   by name and hash: the bundle name and its manifest hash.
// Entries live at <root>/<md5 of the key>/<version or hash>/data; storing a new
// version or hash of a key removes the older ones.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Hash128.h"

namespace engine {

class BundleCache {
 public:
  struct Key {
    std::string key;  // URL or bundle name
    std::string slot; // decimal version or hash hex
  };
  static Key ByVersion(std::string_view url, uint32_t version);
  static Key ByHash(std::string_view bundleName, const Hash128& hash);

  explicit BundleCache(std::filesystem::path root);
  // The cache of the running engine's persistent data folder.
  static BundleCache ForApplication();

  std::filesystem::path PathOf(const Key& key) const;
  std::optional<std::vector<uint8_t>> Read(const Key& key) const;
  // Through a temporary file and a rename, so a crash never leaves half an entry.
  bool Store(const Key& key, std::span<const uint8_t> bytes) const;
  void Remove(const Key& key) const;

 private:
  std::filesystem::path root_;
};

}  // namespace engine
