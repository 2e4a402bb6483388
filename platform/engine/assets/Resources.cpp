/*
 * Loads built-in assets on first request and serves them from memory afterwards. Load and LoadAll
 * go through the running engine's cache, which splits the path into folder and leaf, builds a
 * matching file and adds a texture's sprites. The cache owns the objects and hands out plain
 * pointers, which the two loaders filter by type. A folder is read once per path, so later changes
 * on disk go unnoticed.
 */
#include "platform/engine/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/engine/assets/AssetBundleSystem.h"
#include "platform/engine/assets/AssetFiles.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineService.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SafePath.h"

namespace engine {

namespace {

// "bundle@asset" against the open bundles.
class OpenBundles final : public AssetResolver {
 public:
  // Splits at the first '@': "ui/common@btn_ok" asks bundle "ui/common" for "btn_ok". Asking for
  // Object leaves the asset's type open.
  Object* Resolve(std::string_view reference) const override {
    auto at = reference.find('@');
    if (at == std::string_view::npos) return nullptr;
    auto* bundle = AssetBundle::Find(reference.substr(0, at));
    return bundle ? bundle->LoadAsset(reference.substr(at + 1), AssetType::Of<Object>()) : nullptr;
  }
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// What has been loaded from the folder, by path, for the running engine.
class ResourceCache final : public Object {
 public:
  explicit ResourceCache(Engine& engine) : engine_(engine) {}
  std::string_view className() const override { return "ResourceCache"; }

  // The entry is created before the search, so a path that finds nothing is remembered as an empty
  // list and not searched again. Map nodes do not move, so the returned reference survives later
  // insertions.
  const std::vector<Object*>& At(std::string_view path) {
    auto key = std::string(path);
    if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
    auto& objects = byPath_[key];
    Fill(path, objects);
    return objects;
  }

 private:
  // Leaves the list empty when the path is refused or no file matches. "ui/icons/ok" becomes
  // folder "ui/icons" and leaf "ok"; a path without a slash looks in the root folder itself.
  void Fill(std::string_view path, std::vector<Object*>& objects) {
    auto slash = path.rfind('/');
    std::string folder(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
    std::string leaf(slash == std::string_view::npos ? path : path.substr(slash + 1));
    const std::filesystem::path root = std::filesystem::path(engine_.application().dataPath()) / "Resources";
    auto dir = folder.empty() ? std::optional(root) : SafeJoin(root, folder);
    if (!dir || leaf.empty() || !IsSafeRelativePath(leaf)) return;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(*dir, ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the choice repeatable when files share an
    // asset name, so hero.png is tried before hero.wav.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
      auto kind = ClassifyAssetFile(file.filename().string());
      // An empty type marks a sprite list, which is read only along with its texture.
      if (kind.type.empty() || kind.name != leaf) continue;
      AssetBundle::AssetInfo info{kind.name, kind.type, file.filename().string(), {}};
      std::string why;
      auto object = BuildAsset(info, ReadBytes(file), OpenBundles(), "Resources", &why);
      if (!object) {
        Log::Errorf("Resources: cannot load {}: {}", file.string(), why);
        // A file that fails to build does not end the search; the next one with the same name gets
        // its turn.
        continue;
      }
      // Taken before the move below. Only ownership moves, so the pointer stays valid for the
      // sprites.
      auto* texture = dynamic_cast<Texture2D*>(object.get());
      // The main asset goes in before its sprites, so a load that accepts both types gets the
      // texture first.
      objects.push_back(Keep(std::move(object)));
      auto sprites = *dir / (kind.name + std::string(kSpriteListEnding));
      if (texture && std::filesystem::exists(sprites, ec)) {
        auto bytes = ReadBytes(sprites);
        auto list = ParseSpriteList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
        // A malformed list costs only the sprites; the texture stays loaded.
        if (!list) Log::Errorf("Resources: {}: {}", sprites.string(), why);
        for (auto& s : list ? *list : std::vector<AssetBundle::SpriteInfo>{})
          objects.push_back(Keep(std::make_unique<Sprite>(s.name, texture, s.rect, s.pivot)));
      }
      return;
    }
  }
  // The vector may move its unique_ptrs as it grows, but not the objects they own, so the pointers
  // in byPath_ stay valid.
  Object* Keep(std::unique_ptr<Object> object) {
    owned_.push_back(std::move(object));
    return owned_.back().get();
  }

  Engine& engine_;
  std::map<std::string, std::vector<Object*>> byPath_;
  std::vector<std::unique_ptr<Object>> owned_;
};

// Returns the first match in list order. A destroyed object is skipped, not loaded again, because
// its path is already cached.
Object* Resources::Load(std::string_view path, const AssetType& type) {
  for (Object* o : EngineService<ResourceCache>::Get().At(path))
    if (!o->destroyed() && type.Accepts(*o)) return o;
  return nullptr;
}

std::vector<Object*> Resources::LoadAll(std::string_view path, const AssetType& type) {
  std::vector<Object*> out;
  for (Object* o : EngineService<ResourceCache>::Get().At(path))
    if (!o->destroyed() && type.Accepts(*o)) out.push_back(o);
  return out;
}

}  // namespace engine
