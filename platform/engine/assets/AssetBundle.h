#pragma once
// Asset bundles in our own container: a zip file at <root>/<bundle name> (no
// extension) whose entry "bundle.json" lists the assets:
//
//   { "format": "tessaro-bundle/1", "name": "ui/common",
//     "assets": [ { "name": "Common", "type": "Texture2D", "file": "Common.png",
//                   "sprites": [ { "name": "btn_ok", "rect": [0, 0, 64, 32], "pivot": [0.5, 0.5] } ] },
//                 { "name": "Main.lua_64", "type": "TextAsset", "file": "Main.lua_64.bytes" } ] }
//
// Types: TextAsset (raw bytes), Texture2D (PNG or JPEG) with Sprite sub-assets,
// AudioClip (WAV), Material (JSON), GameObject (a scene-tree template, JSON) and
// AssetBundleManifest (JSON). Opening reads the whole file into memory. Asset names
// are matched ignoring ASCII case, against the asset's name or its file name.
// Templates and materials name other assets as "bundle@asset" (split at the first
// '@'; an empty bundle part means the same bundle); references are resolved against
// the open bundles when the asset is loaded.
//
// Only one bundle of a name is open in the process: a second open logs an error and
// gives none. Unload(false) keeps what was loaded from the bundle (the engine owns it
// from then on); Unload(true) destroys it. Either way handles to the bundle go empty.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/AssetType.h"
#include "platform/engine/core/AsyncOperation.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {

class AssetBundle;

class AssetBundleCreateRequest final : public AsyncOperation {
 public:
  AssetBundle* assetBundle() const;

 private:
  friend class AssetBundleSystem;
  Ref<AssetBundle> bundle_;
  void Finish(AssetBundle* bundle);
};

class AssetBundleRequest final : public AsyncOperation {
 public:
  // The first asset (none when nothing matched).
  Object* asset() const;
  std::vector<Object*> allAssets() const;

 private:
  friend class AssetBundle;
  friend class AssetBundleSystem;
  std::vector<Ref<Object>> assets_;
};

class AssetBundle final : public Object {
 public:
  static constexpr std::string_view kTypeName = "AssetBundle";
  static constexpr std::string_view kDescriptorName = "bundle.json";
  static constexpr std::string_view kFormat = "tessaro-bundle/1";

  std::string_view className() const override { return kTypeName; }
  ~AssetBundle() override;

  // None when the file is missing (silently), not a bundle, or a bundle of that
  // name is already open (both logged as errors).
  static AssetBundle* LoadFromFile(const std::filesystem::path& path);
  static AssetBundle* LoadFromMemory(std::vector<uint8_t> bytes);
  // Opens the file first and only then closes old (which must be the open bundle of
  // the same name, or none), unloading its objects as asked: a file that does not
  // open leaves old open and answers none (with why in *error).
  static AssetBundle* ReplaceFromFile(const std::filesystem::path& path, AssetBundle* old, bool unloadAllLoadedObjects,
                                      std::string* error = nullptr);
  // Completes on a later frame.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& path);
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
  // The open bundle of that name (ignoring ASCII case), or none.
  static AssetBundle* Find(std::string_view bundleName);
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  // The bundle's own name as its descriptor gives it ("model/npc/npc").
  const std::string& bundleName() const { return name(); }
  bool Contains(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;

  // An asset of the type (or a type derived from it); a main asset of the name that
  // is not of the type offers its first sub-asset of the type. None when nothing
  // matches; a payload that cannot be decoded is logged and gives none.
  Object* LoadAsset(std::string_view assetName, const AssetType& type);
  template <typename T>
  T* LoadAsset(std::string_view assetName) {
    return static_cast<T*>(LoadAsset(assetName, AssetType::Of<T>()));
  }
  // Every asset and sub-asset of the type, in descriptor order.
  std::vector<Object*> LoadAllAssets(const AssetType& type);
  // The same, completing on a later frame.
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName, const AssetType& type);
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const AssetType& type);

  void Unload(bool unloadAllLoadedObjects);

  struct SpriteInfo {
    std::string name;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
  };
  struct AssetInfo {
    std::string name;
    std::string type;  // an AssetType name
    std::string file;
    std::vector<SpriteInfo> sprites;
  };
  const std::vector<AssetInfo>& assets() const { return assets_; }

 private:
  friend class AssetBundleSystem;
  friend class BundleReferenceResolver;
  AssetBundle(std::string name, std::vector<AssetInfo> assets, std::vector<std::pair<std::string, std::vector<uint8_t>>> payloads);

  // Parses a bundle held in memory; none with the reason in *error.
  static std::unique_ptr<AssetBundle> Parse(std::span<const uint8_t> bytes, std::string* error);

  Object* LoadMain(size_t index);
  Object* LoadSprite(size_t index, size_t sprite);
  Object* Build(size_t index);
  const std::vector<uint8_t>* Payload(std::string_view file) const;
  // Hands everything loaded to the engine; destroys it with destroyObjects.
  void ReleaseLoaded(bool destroyObjects);

  struct Slot {
    Object* main = nullptr;
    std::vector<Object*> sprites;
  };
  std::vector<AssetInfo> assets_;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> payloads_;
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<Object>> owned_;
};

}  // namespace engine
