#pragma once
// How loose files become assets (the packer's source folders and the built-in
// resources folder), and the building of one asset from its bytes, shared by
// bundles and built-in resources.
//
//   .png .jpg .jpeg   Texture2D, named by the file name without its ending;
//                     "<name>.sprites.json" beside it lists its sprites
//   .wav              AudioClip
//   .prefab.json      GameObject template
//   .mat.json         Material
//   anything else     TextAsset, named by the file name without its last ending

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/SceneTree.h"

namespace engine {

struct AssetFileKind {
  std::string name;  // the asset name
  std::string type;  // an AssetType name; empty for a sprite list
};
AssetFileKind ClassifyAssetFile(std::string_view fileName);
inline constexpr std::string_view kSpriteListEnding = ".sprites.json";

// [ { "name": "btn_ok", "rect": [x, y, w, h], "pivot": [0.5, 0.5] } ]; none (with the
// reason) when malformed.
std::optional<std::vector<AssetBundle::SpriteInfo>> ParseSpriteList(std::string_view json, std::string* error = nullptr);

// Builds the asset an entry describes from its payload; none with the reason in
// *error. References in templates and materials go through the resolver; `context`
// names the owner in warnings ("AssetBundle ui/common").
std::unique_ptr<Object> BuildAsset(const AssetBundle::AssetInfo& info, std::span<const uint8_t> payload,
                                   const AssetResolver& resolver, std::string_view context, std::string* error);

}  // namespace engine
