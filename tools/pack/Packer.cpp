/*
 * Turns a source tree into bundle files and a manifest bundle. Pack works in phases over one
 * name-sorted map: find the marked folders, load and check their files while noting references to
 * other bundles, expand those into full dependency lists, then write. Errors are collected rather
 * than thrown, so one run can report several, and any found before the writing phase stops it. The
 * manifest goes last, and only if every bundle was written.
 */
#include "tools/pack/Packer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/assets/AssetFiles.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/ImageCodec.h"

namespace pack {

namespace fs = std::filesystem;
using engine::AsciiLower;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A bundle under construction: the writer takes its assets, while direct collects the bundles it
// refers to, sorted and each once.
struct SourceBundle {
  std::string name;
  fs::path folder;
  engine::AssetBundleWriter writer{""};
  std::set<std::string> direct;
  size_t assets = 0;
};

// Strings naming "bundle@asset" of another bundle of the tree.
void CollectReferences(const nlohmann::json& node, const std::set<std::string>& bundles, const std::string& self,
                       std::set<std::string>& out) {
  if (node.is_string()) {
    const auto& text = node.get_ref<const std::string&>();
    auto at = text.find('@');
    if (at == std::string::npos || at == 0) return;
    auto bundle = AsciiLower(text.substr(0, at));
    // "UI/Common@btn_ok" yields ui/common, while text before an @ that names no bundle is ignored.
    // A bundle's references to itself are left out, as they would look like a dependency cycle
    // later.
    if (bundle != self && bundles.count(bundle)) out.insert(bundle);
  } else if (node.is_structured()) {
    // Iterating a JSON object visits its values, so keys are not searched for references.
    for (auto& child : node) CollectReferences(child, bundles, self, out);
  }
}

}  // namespace

PackResult Pack(const fs::path& source, const fs::path& output) {
  PackResult result;
  auto error = [&](std::string text) { result.errors.push_back(std::move(text)); };
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    error("source folder " + source.string() + " does not exist");
    return result;
  }

  // Find the bundle folders.
  std::map<std::string, SourceBundle> bundles;
  // With ec, a folder that cannot be read ends the loop instead of throwing; the check after the
  // loop reports it.
  for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().filename() != kBundleMarker) continue;
    auto folder = it->path().parent_path();
    auto name = AsciiLower(fs::relative(folder, source).generic_string());
    // The relative path of the source root to itself is ".", which gives no usable bundle name.
    if (name.empty() || name == ".") {
      error("the source root itself cannot be a bundle");
      continue;
    }
    // Bundle names are lower case, so the manifest's name is lowered to compare. On a file system
    // that ignores case both would be the same output file.
    if (name == AsciiLower(kManifestBundle)) {
      error("the bundle name " + name + " is taken by the manifest");
      continue;
    }
    // Folders "UI" and "ui" can exist side by side on a case-sensitive file system, yet both give
    // the name ui.
    if (bundles.count(name)) {
      error("two folders give the bundle name " + name);
      continue;
    }
    SourceBundle b;
    b.name = name;
    b.folder = folder;
    b.writer = engine::AssetBundleWriter(name);
    bundles.emplace(name, std::move(b));
  }
  if (ec) error("cannot read the source tree: " + ec.message());
  // A bundle is a file, so no bundle may sit in another's path.
  for (auto& [name, b] : bundles)
    for (auto& [other, o] : bundles)
      if (other.size() > name.size() && other.compare(0, name.size() + 1, name + "/") == 0)
        error("bundle " + other + " lies inside the path of bundle " + name);

  // The complete set of names is needed before any asset is read, because a template may refer to
  // a bundle that comes later in the map.
  std::set<std::string> names;
  for (auto& [name, b] : bundles) names.insert(name);

  // Read the assets of each bundle.
  for (auto& [name, b] : bundles) {
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(b.folder, ec))
      if (entry.is_regular_file() && entry.path().filename() != kBundleMarker) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the order of the assets, and which of
    // two clashing files is reported, independent of it.
    std::sort(files.begin(), files.end());
    std::set<std::string> seen;
    for (auto& path : files) {
      const std::string file = path.filename().string();
      const std::string where = name + "/" + file;
      auto kind = engine::ClassifyAssetFile(file);
      if (kind.type.empty()) continue;  // a sprite list, read with its texture
      auto bytes = ReadBytes(path);
      std::string asset = kind.name, type = kind.type, why;
      std::vector<engine::AssetBundle::SpriteInfo> sprites;
      if (type == "GameObject" || type == "Material") {
        // With exceptions off, a syntax error gives a discarded value, which is not an object, so
        // the one test below catches both bad JSON and a wrong top-level type.
        auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (!json.is_object()) {
          error(where + ": not a JSON object");
          continue;
        }
        if (type == "Material" && !(json.contains("shader") && json["shader"].is_string())) {
          error(where + ": a material needs a \"shader\" name");
          continue;
        }
        CollectReferences(json, names, name, b.direct);
      } else if (type == "Texture2D") {
        auto image = engine::DecodeImage(bytes, &why);
        if (!image) {
          error(where + ": not a readable image (" + why + ")");
          continue;
        }
        auto sidecar = b.folder / (asset + std::string(engine::kSpriteListEnding));
        // The sprite list is optional; a texture without one is added with no sprites.
        if (fs::exists(sidecar, ec)) {
          auto text = ReadBytes(sidecar);
          auto list = engine::ParseSpriteList(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), &why);
          if (!list) {
            error(name + "/" + sidecar.filename().string() + ": " + why);
            continue;
          }
          for (auto& info : *list) {
            auto r = info.rect;
            // The right and bottom edges may touch the border: in an image 64 wide, x 60 with
            // width 4 passes and x 61 with width 4 fails.
            if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x + r.width > static_cast<float>(image->width) ||
                r.y + r.height > static_cast<float>(image->height)) {
              error(where + ": sprite " + info.name + " lies outside the image");
              continue;
            }
            sprites.push_back(info);
          }
        }
      } else if (type == "AudioClip") {
        if (!engine::ParseWavHeader(bytes, &why)) {
          error(where + ": not a wave file (" + why + ")");
          continue;
        }
      }
      // Asset names are compared without case and across types, so "Icon" and "icon" clash within
      // a bundle even if one is a texture and the other a sound.
      if (!seen.insert(AsciiLower(asset)).second) {
        error(where + ": another file of the bundle gives the asset name " + asset);
        continue;
      }
      b.writer.Add(asset, type, file, std::move(bytes), std::move(sprites));
      b.assets += 1;
    }
  }

  // Full dependency lists: dependencies before their dependents, each once.
  std::map<std::string, std::vector<std::string>> full;
  // Declared before it is assigned so that the lambda can call itself through the captured
  // reference.
  std::function<bool(const std::string&, std::vector<std::string>&)> visit;
  std::set<std::string> onPath;
  // Depth-first walk that fills full[name]. If a uses b and b uses c, full[c] is empty, full[b] is
  // {c} and full[a] is {c, b}. chain keeps the current path in order for the error text, and
  // onPath holds the same names for quick lookup.
  visit = [&](const std::string& name, std::vector<std::string>& chain) -> bool {
    if (full.count(name)) return true;
    // Meeting a name that is still being visited means a cycle: with a using b and b using a, the
    // text reads "a -> b -> a".
    if (onPath.count(name)) {
      std::string cycle;
      for (auto& c : chain) cycle += c + " -> ";
      error("dependency cycle: " + cycle + name);
      return false;
    }
    onPath.insert(name);
    chain.push_back(name);
    std::vector<std::string> list;
    for (auto& dep : bundles.at(name).direct) {
      if (!visit(dep, chain)) return false;
      // What dep needs goes in ahead of dep, and the searches drop repeats: if a uses b and c,
      // which both use d, the list is {d, b, c}.
      for (auto& d : full.at(dep))
        if (std::find(list.begin(), list.end(), d) == list.end()) list.push_back(d);
      if (std::find(list.begin(), list.end(), dep) == list.end()) list.push_back(dep);
    }
    chain.pop_back();
    onPath.erase(name);
    full[name] = std::move(list);
    return true;
  };
  for (auto& [name, b] : bundles) {
    std::vector<std::string> chain;
    // A failed visit leaves its names in onPath, so going on could report cycles that do not
    // exist; the walk ends at the first one.
    if (!visit(name, chain)) break;
  }
  // Past this point every bundle has an entry in full, which the at call below relies on.
  if (!result.ok()) return result;

  // Write.
  std::vector<engine::AssetBundleManifest::Entry> manifest;
  for (auto& [name, b] : bundles) {
    std::vector<uint8_t> bytes;
    try {
      bytes = b.writer.ToBytes();
    } catch (const std::exception& e) {
      error(name + ": " + e.what());
      continue;
    }
    auto file = output / name;
    // A name such as ui/common contains a slash, so its parent folder must exist first. If it
    // cannot be made, opening the file fails and the check of out reports it.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error("cannot write " + file.string());
      continue;
    }
    // The hash is taken from the same in-memory bytes that were handed to the file.
    PackedBundle packed{name, file, engine::Hash128::Compute(bytes), full.at(name),
                        {b.direct.begin(), b.direct.end()}, b.assets};
    // The manifest entry copies from packed, so it has to come before packed is moved into the
    // result.
    manifest.push_back({packed.name, packed.hash, packed.dependencies, packed.direct});
    result.bundles.push_back(std::move(packed));
  }
  // If a bundle failed, no manifest is written, though bundles written before it stay in the
  // output folder.
  if (!result.ok()) return result;
  engine::AssetBundleWriter writer(kManifestBundle);
  writer.AddManifest(manifest);
  std::string why;
  if (!writer.WriteTo(output / kManifestBundle, &why)) error(why);
  return result;
}

}  // namespace pack
