#pragma once
// Packs a source tree into bundles and their manifest.
//
// Every folder of the source tree that holds a file named "bundle.pack" is one
// bundle, named by its path below the source root in lower case ("UI/Common" gives
// the bundle ui/common). The files directly in that folder are its assets, typed by
// their endings:
//   .png .jpg .jpeg   Texture2D, named by the file name without its ending; a file
//                     "<name>.sprites.json" beside it lists its sprites:
//                     [ { "name": "btn_ok", "rect": [x, y, w, h], "pivot": [0.5, 0.5] } ]
//   .wav              AudioClip
//   .prefab.json      GameObject template (a scene tree)
//   .mat.json         Material
//   anything else     TextAsset, named by the file name without its last ending
//                     ("Main.lua_64.bytes" gives Main.lua_64)
// A UI package is authored as one bundle folder (or two: the description and its
// resources): "package.ui.json" holds the package description (see
// platform/gui/UIPackage.h) and packs as the text asset "package.ui"; each component
// item's "file" names an XML description beside it ("Panel.xml" packs as "Panel");
// atlas and picture items name PNG files ("atlas0.png" packs as "atlas0").
// A string anywhere in a template or material whose text before its first '@' is
// the name of another bundle of the tree ("ui/common@btn_ok") makes that bundle a
// dependency. The manifest bundle "StreamingAssets" lists every bundle in name
// order with the MD5 of its file and its full dependency list in load order.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/core/Hash128.h"

namespace pack {

struct PackedBundle {
  std::string name;
  std::filesystem::path file;
  engine::Hash128 hash;
  std::vector<std::string> dependencies;  // full list, load order
  std::vector<std::string> direct;
  size_t assets = 0;
};

struct PackResult {
  bool ok() const { return errors.empty(); }
  std::vector<std::string> errors;
  std::vector<PackedBundle> bundles;  // name order; the manifest bundle is not listed
};

inline constexpr const char* kBundleMarker = "bundle.pack";
inline constexpr const char* kManifestBundle = "StreamingAssets";

// Writes every bundle to output/<name> and the manifest to output/StreamingAssets.
// Nothing is written when the tree has errors.
PackResult Pack(const std::filesystem::path& source, const std::filesystem::path& output);

}  // namespace pack
