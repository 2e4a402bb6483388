#pragma once
// Writes bundles in our container format (see AssetBundle.h). The packer and the
// tests' fixtures both build bundles through it. Output is deterministic: the same
// assets give the same bytes, so a bundle's hash changes only with its content.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/Image.h"

namespace engine {

class AssetBundleWriter {
 public:
  explicit AssetBundleWriter(std::string bundleName);

  // The general form: payload bytes stored under `file` for an asset of `type`.
  AssetBundleWriter& Add(std::string name, std::string type, std::string file, std::vector<uint8_t> bytes,
                         std::vector<AssetBundle::SpriteInfo> sprites = {});
  AssetBundleWriter& AddText(std::string name, std::string_view text);
  AssetBundleWriter& AddTexture(std::string name, const ImageRGBA8& image, std::vector<AssetBundle::SpriteInfo> sprites = {});
  AssetBundleWriter& AddTemplate(std::string name, const nlohmann::json& tree);
  AssetBundleWriter& AddMaterial(std::string name, const nlohmann::json& material);
  AssetBundleWriter& AddAudio(std::string name, std::vector<uint8_t> wav);
  // The asset "AssetBundleManifest" of a root's "StreamingAssets" bundle.
  AssetBundleWriter& AddManifest(std::span<const AssetBundleManifest::Entry> entries);

  const std::string& bundleName() const { return name_; }
  std::vector<uint8_t> ToBytes() const;
  // Writes through a temporary file and a rename; creates the parent folders.
  bool WriteTo(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  struct Item {
    AssetBundle::AssetInfo info;
    std::vector<uint8_t> bytes;
  };
  std::string name_;
  std::vector<Item> items_;
};

// A PCM wave file of silence (tests and demo content).
std::vector<uint8_t> MakeWav(int channels, int frequency, int64_t samples);

}  // namespace engine
