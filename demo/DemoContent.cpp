/*
 * Turns source folders into the folders the demo runs on. Packaged content and updates share one
 * packing step; an update then divides the packed files between two archives and lists each with
 * its size and MD5. StageUpdate empties the served folder, so StageWebFiles and WriteServerList,
 * which add to that folder, have to run after it. Failed packing, reading or zipping ends in an
 * exception.
 */
#include "demo/DemoContent.h"

#include <fmt/format.h>
#include <zip.h>

#include <fstream>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "framework/util/UtilFiles.h"
#include "tools/pack/Packer.h"

namespace demo {
namespace fs = std::filesystem;
namespace {

// A fixed time stamp keeps the archives byte-identical from run to run.
constexpr time_t kEntryTime = 1767225600;  // 2026-01-01

void Replace(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

void PackInto(const fs::path& sources, const fs::path& output) {
  // The output is wiped before the sources are read, so the two folders must not overlap.
  Replace(output);
  pack::PackResult result = pack::Pack(sources, output);
  if (!result.ok()) {
    std::string reasons;
    for (const auto& e : result.errors) reasons += "\n  " + e;
    throw std::runtime_error(fmt::format("cannot pack {}:{}", sources.string(), reasons));
  }
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Writes `bundles` (files under `packed`) into a zip as "StreamingAssets/<name>".
void WriteArchive(const fs::path& zipFile, const fs::path& packed, const std::vector<std::string>& bundles) {
  int error = 0;
  zip_t* zip = zip_open(zipFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error(fmt::format("cannot create {} (libzip error {})", zipFile.string(), error));
  // The buffers must live until zip_close reads them.
  std::vector<std::string> contents;
  // libzip keeps pointers to the bytes. Without the reserve, a growing vector would move its
  // strings, and a short string's bytes move with it.
  contents.reserve(bundles.size());
  for (const auto& bundle : bundles) {
    contents.push_back(ReadAll(packed / bundle));
    const std::string& bytes = contents.back();
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    zip_int64_t index = source ? zip_file_add(zip, ("StreamingAssets/" + bundle).c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The archive owns the source only after a successful add, so a failed one is freed here.
      // The reason is copied first because zip_discard also frees the error text.
      if (source) zip_source_free(source);
      std::string reason = zip_strerror(zip);
      zip_discard(zip);
      throw std::runtime_error(fmt::format("cannot add {} to {}: {}", bundle, zipFile.string(), reason));
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0);
  }
  // The compressing and writing happen here; a failed close leaves the handle open, so it still
  // has to be discarded.
  if (zip_close(zip) != 0) {
    std::string reason = zip_strerror(zip);
    zip_discard(zip);
    throw std::runtime_error(fmt::format("cannot write {}: {}", zipFile.string(), reason));
  }
}

}  // namespace

void StagePackaged(const fs::path& sources, const fs::path& streamingAssets) { PackInto(sources, streamingAssets); }

void StageResources(const fs::path& sources, const fs::path& resources) {
  Replace(resources);
  fs::copy(sources, resources, fs::copy_options::recursive);
}

std::vector<Archive> StageUpdate(const fs::path& sources, const fs::path& served, const fs::path& scratch) {
  const fs::path packed = scratch / "packed";
  PackInto(sources, packed);
  std::vector<Archive> archives{{"scripts.zip", 0, "", {}}, {"assets.zip", 0, "", {}}};
  for (const auto& entry : fs::recursive_directory_iterator(packed)) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), packed).generic_string();
    // The slash matters: "lua/main" goes to scripts.zip, but "luatools/x" would go to assets.zip.
    archives[name.starts_with("lua/") ? 0 : 1].bundles.push_back(std::move(name));
  }

  Replace(served);
  std::string list;
  for (auto& archive : archives) {
    // Directory iteration has no set order; sorting gives the zip entries a stable one, which
    // byte-identical archives need.
    std::sort(archive.bundles.begin(), archive.bundles.end());
    const fs::path file = served / archive.name;
    WriteArchive(file, packed, archive.bundles);
    // Size and MD5 are taken once the archive is closed, so they describe the finished file.
    archive.size = fs::file_size(file);
    archive.md5 = Tessaro::Util::md5file(file.string());
    list += fmt::format("{} {} {}\n", archive.name, archive.size, archive.md5);
  }
  std::ofstream(served / "files.txt", std::ios::binary) << list;
  return archives;
}

void StageWebFiles(const fs::path& web, const fs::path& served) {
  for (const auto& entry : fs::recursive_directory_iterator(web)) {
    if (!entry.is_regular_file()) continue;
    const fs::path target = served / fs::relative(entry.path(), web);
    fs::create_directories(target.parent_path());
    // Without overwrite_existing, a file already present in the served folder would make the copy
    // throw.
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
  }
}

void WriteServerList(const fs::path& served, const std::string& name, const std::string& host, int port) {
  // The extra pair of braces makes "servers" an array with one object in it.
  nlohmann::json list = {{"servers", {{{"name", name}, {"host", host}, {"port", port}}}}};
  std::ofstream(served / "serverlist.json", std::ios::binary) << list.dump(2) << '\n';
}

}  // namespace demo
