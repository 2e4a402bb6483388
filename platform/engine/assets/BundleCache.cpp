/*
 * Stores downloaded bundles as files and reads them back by key. A key's text is hashed into a
 * folder name and its slot becomes a subfolder, so slot 7 lives at <root>/<hash>/7/data. No index
 * is kept in memory: each call works out the path again and asks the file system.
 */
#include "platform/engine/assets/BundleCache.h"

#include <fstream>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace engine {

// The prefix keeps the two kinds of key apart, even where a URL and a bundle name have the same
// text.
BundleCache::Key BundleCache::ByVersion(std::string_view url, uint32_t version) {
  return {"version:" + std::string(url), std::to_string(version)};
}

BundleCache::Key BundleCache::ByHash(std::string_view bundleName, const Hash128& hash) {
  return {"hash:" + std::string(bundleName), hash.ToString()};
}

BundleCache::BundleCache(std::filesystem::path root) : root_(std::move(root)) {}

BundleCache BundleCache::ForApplication() {
  return BundleCache(std::filesystem::path(Engine::Get().application().persistentDataPath()) / "BundleCache");
}

std::filesystem::path BundleCache::PathOf(const Key& key) const {
  // Hashing the key keeps URLs and names out of the path.
  return root_ / Hash128::Compute(key.key).ToString() / key.slot / "data";
}

std::optional<std::vector<uint8_t>> BundleCache::Read(const Key& key) const {
  auto path = PathOf(key);
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A short read sets the fail state and counts as a miss; an empty entry is returned as an empty
  // vector.
  if (!in && !bytes.empty()) return std::nullopt;
  return bytes;
}

bool BundleCache::Store(const Key& key, std::span<const uint8_t> bytes) const {
  auto path = PathOf(key);
  // Two levels up from the data file is the folder shared by all slots of this key.
  auto keyFolder = path.parent_path().parent_path();
  std::error_code ec;
  // Older versions of this key are of no further use.
  if (std::filesystem::is_directory(keyFolder, ec))
    for (auto& entry : std::filesystem::directory_iterator(keyFolder, ec))
      if (entry.path().filename() != key.slot) std::filesystem::remove_all(entry.path(), ec);
  std::filesystem::create_directories(path.parent_path(), ec);
  auto temp = path;
  temp += ".tmp";
  {
    // The inner scope closes the file before the rename. The flush pushes buffered bytes out
    // first, so a full disk shows up in the check below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      Log::Warningf("Bundle cache: cannot write {}", temp.string());
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  // The temporary file sits in the same folder, so the rename stays within one file system and
  // replaces an existing entry.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    Log::Warningf("Bundle cache: cannot store {}: {}", path.string(), ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

void BundleCache::Remove(const Key& key) const {
  std::error_code ec;
  // Removes the slot's folder with its data; other slots of the key stay.
  std::filesystem::remove_all(PathOf(key).parent_path(), ec);
}

}  // namespace engine
