/*
 * Reads a zip archive into memory, checks its JSON descriptor, and builds the assets it lists only
 * when they are asked for. Parse yields the asset list and the raw payloads; LoadAsset and
 * LoadAllAssets go through LoadMain and LoadSprite, which keep each built object in a slot so that
 * later calls return the same one. Opening, closing and queued loads are handed to the bundle
 * system. The bundle owns what it builds until ReleaseLoaded passes those objects to the engine.
 */
#include "platform/engine/assets/AssetBundle.h"

#include <zip.h>

#include <nlohmann/json.hpp>


#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/assets/AssetBundleSystem.h"
#include "platform/engine/assets/AssetFiles.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"

namespace engine {

namespace {

// A bundle is read whole into memory; these bound what a damaged or hostile file
// can make us allocate.
constexpr uint64_t kMaxEntryBytes = uint64_t{256} << 20;
// This bounds the sum of the uncompressed sizes, so many entries that each pass the limit above
// still cannot add up without end.
constexpr uint64_t kMaxBundleBytes = uint64_t{1} << 30;

bool ReadRect(const nlohmann::json& v, Rect& out) {
  if (!v.is_array() || v.size() != 4) return false;
  for (auto& n : v)
    if (!n.is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
  // Zero sizes pass and negative ones fail. Whether the rectangle fits its texture can only be
  // told once the texture is built, so LoadSprite checks that.
  return out.width >= 0 && out.height >= 0;
}

bool ReadPair(const nlohmann::json& v, Vector2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

}  // namespace

// Resolves "bundle@asset" against the open bundles while one asset is built.
class BundleReferenceResolver final : public AssetResolver {
 public:
  // Both arguments are held by reference, so a resolver must not outlive the Build call that makes
  // it.
  BundleReferenceResolver(AssetBundle& self, const std::string& asset) : self_(self), asset_(asset) {}
  Object* Resolve(std::string_view reference) const override {
    // "ui@logo" looks for "logo" in the bundle "ui", while "logo" or "@logo" looks in this bundle.
    // The first '@' splits, so "a@b@c" means asset "b@c" of bundle "a".
    auto at = reference.find('@');
    std::string_view bundleName = at == std::string_view::npos ? std::string_view() : reference.substr(0, at);
    std::string_view assetName = at == std::string_view::npos ? reference : reference.substr(at + 1);
    AssetBundle* bundle = bundleName.empty() || AsciiEqualsIgnoreCase(bundleName, self_.name())
                              ? &self_
                              : AssetBundleSystem::Get().Find(bundleName);
    Object* found = bundle ? bundle->LoadAsset(assetName, AssetType::Of<Object>()) : nullptr;
    if (!found) {
      // A missing reference is counted and logged but does not throw; the asset being built gets
      // null and decides for itself.
      AssetBundleSystem::Get().missingReferences_ += 1;
      Log::Warningf("AssetBundle {}: {} refers to \"{}\", which is not loaded", self_.name(), asset_, reference);
    }
    return found;
  }

 private:
  AssetBundle& self_;
  const std::string& asset_;
};

// ---- requests ----------------------------------------------------------------------

AssetBundle* AssetBundleCreateRequest::assetBundle() const { return bundle_.get(); }

void AssetBundleCreateRequest::Finish(AssetBundle* bundle) {
  // The bundle is stored before the request is marked done, so whoever sees it done also sees the
  // result.
  bundle_ = bundle;
  MarkDone();
}

Object* AssetBundleRequest::asset() const {
  // Objects destroyed since the load are passed over, so the answer can change after the request
  // is done.
  for (auto& a : assets_)
    if (a) return a.get();
  return nullptr;
}

std::vector<Object*> AssetBundleRequest::allAssets() const {
  std::vector<Object*> out;
  for (auto& a : assets_)
    if (a) out.push_back(a.get());
  return out;
}

// ---- opening ----------------------------------------------------------------------

AssetBundle::AssetBundle(std::string name, std::vector<AssetInfo> assets,
                         std::vector<std::pair<std::string, std::vector<uint8_t>>> payloads)
    : Object(std::move(name)), assets_(std::move(assets)), payloads_(std::move(payloads)), slots_(assets_.size()) {
  // slots_ runs parallel to assets_, and each slot's sprites parallel to that asset's sprite list,
  // so one pair of indices serves both.
  for (size_t i = 0; i < assets_.size(); ++i) slots_[i].sprites.resize(assets_[i].sprites.size(), nullptr);
}

AssetBundle::~AssetBundle() = default;

// Returns null at the first problem, with the reason in error when the caller gave one. The
// entries are copied out of the archive, so the result does not depend on bytes afterwards.
std::unique_ptr<AssetBundle> AssetBundle::Parse(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<AssetBundle> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The 0 leaves the buffer with the caller: libzip reads from it but does not free it.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  if (!source) {
    zip_error_fini(&zerr);
    return fail("cannot read the data");
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zerr);
  if (!archive) {
    // A failed open leaves the source with us, so it is freed here. After a successful open the
    // archive owns it.
    zip_source_free(source);
    std::string why = std::string("not a zip archive: ") + zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return fail(why);
  }
  zip_error_fini(&zerr);
  // Closes the archive on every return below; discarding suits an archive that is only read.
  std::unique_ptr<zip_t, decltype(&zip_discard)> closer(archive, zip_discard);

  std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
  uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE))
      return fail("unreadable entry");
    std::string entryName = st.name;
    if (!entryName.empty() && entryName.back() == '/') continue;  // folder entries
    total += st.size;
    // The limits are tested before the memory is allocated. The entry test also catches a size so
    // large that adding it would wrap total around.
    if (st.size > kMaxEntryBytes || total > kMaxBundleBytes) return fail("entry " + entryName + " is too large");
    std::vector<uint8_t> data(static_cast<size_t>(st.size));
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (!file) return fail("cannot open entry " + entryName);
    zip_int64_t got = data.empty() ? 0 : zip_fread(file, data.data(), data.size());
    // Reading to the end makes libzip check the entry's CRC.
    char probe;
    zip_int64_t extra = zip_fread(file, &probe, 1);
    zip_fclose(file);
    // A short read means missing data. An extra result of 1 means more data than the entry
    // declared, and -1 a read or checksum error.
    if (got != static_cast<zip_int64_t>(data.size()) || extra != 0) return fail("entry " + entryName + " is damaged");
    entries.emplace_back(std::move(entryName), std::move(data));
  }

  auto descriptor = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.first == kDescriptorName; });
  if (descriptor == entries.end()) return fail("no bundle.json");
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(descriptor->second.begin(), descriptor->second.end());
  } catch (const nlohmann::json::exception& e) {  // syntax, or a number out of range
    return fail(std::string("bundle.json: ") + e.what());
  }
  if (!json.is_object()) return fail("bundle.json is not a JSON object");
  if (json.value("format", std::string()) != kFormat) return fail("bundle.json: unknown format");
  if (!json.contains("name") || !json["name"].is_string() || json["name"].get<std::string>().empty())
    return fail("bundle.json: no name");
  std::vector<AssetInfo> assets;
  if (auto it = json.find("assets"); it != json.end()) {
    if (!it->is_array()) return fail("bundle.json: \"assets\" must be an array");
    for (auto& a : *it) {
      if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("type") ||
          !a["type"].is_string() || !a.contains("file") || !a["file"].is_string())
        return fail("bundle.json: every asset needs a name, a type and a file");
      AssetInfo info{a["name"].get<std::string>(), a["type"].get<std::string>(), a["file"].get<std::string>(), {}};
      // "Object" and "Sprite" are refused as entries of their own; sprites are described inside
      // the texture they are cut from.
      if (!AssetType::FromName(info.type) || info.type == "Object" || info.type == "Sprite")
        return fail("bundle.json: asset " + info.name + " has the unknown type " + info.type);
      // The file name must match an entry exactly, case included, unlike the asset names looked up
      // later.
      if (std::none_of(entries.begin(), entries.end(), [&](auto& e) { return e.first == info.file; }))
        return fail("bundle.json: the file " + info.file + " of asset " + info.name + " is missing");
      if (auto s = a.find("sprites"); s != a.end()) {
        if (!s->is_array() || info.type != "Texture2D") return fail("bundle.json: sprites belong to textures");
        for (auto& sprite : *s) {
          // A new record for each sprite means an absent pivot keeps its default instead of the
          // previous sprite's value.
          SpriteInfo si;
          if (!sprite.is_object() || !sprite.contains("name") || !sprite["name"].is_string() ||
              !sprite.contains("rect") || !ReadRect(sprite["rect"], si.rect) ||
              (sprite.contains("pivot") && !ReadPair(sprite["pivot"], si.pivot)))
            return fail("bundle.json: a sprite of " + info.name + " needs a name and a rect [x, y, w, h]");
          si.name = sprite["name"].get<std::string>();
          info.sprites.push_back(std::move(si));
        }
      }
      assets.push_back(std::move(info));
    }
  }
  // The descriptor iterator is invalid after this, but the parsed JSON holds its own copies. The
  // descriptor is thus not kept as a payload.
  std::erase_if(entries, [](auto& e) { return e.first == kDescriptorName; });
  return std::unique_ptr<AssetBundle>(
      new AssetBundle(json["name"].get<std::string>(), std::move(assets), std::move(entries)));
}

AssetBundle* AssetBundle::LoadFromFile(const std::filesystem::path& path) { return AssetBundleSystem::Get().Open(path); }

AssetBundle* AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
  return AssetBundleSystem::Get().OpenFromMemory(std::move(bytes), "memory");
}

AssetBundle* AssetBundle::ReplaceFromFile(const std::filesystem::path& path, AssetBundle* old,
                                         bool unloadAllLoadedObjects, std::string* error) {
  return AssetBundleSystem::Get().Replace(path, old, unloadAllLoadedObjects, error);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::filesystem::path& path) {
  return AssetBundleSystem::Get().OpenAsync(path);
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() { return AssetBundleSystem::Get().All(); }

AssetBundle* AssetBundle::Find(std::string_view bundleName) { return AssetBundleSystem::Get().Find(bundleName); }

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) { AssetBundleSystem::Get().UnloadAll(unloadAllObjects); }

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (destroyed()) return;
  AssetBundleSystem::Get().Close(*this, unloadAllLoadedObjects);
}

// ---- assets -----------------------------------------------------------------------

bool AssetBundle::Contains(std::string_view assetName) const {
  // Sprite names are not searched here, so this can be false for a name that LoadAsset finds as a
  // sprite.
  for (auto& a : assets_)
    if (AsciiEqualsIgnoreCase(a.name, assetName) || AsciiEqualsIgnoreCase(a.file, assetName)) return true;
  return false;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (auto& a : assets_) out.push_back(a.name);
  return out;
}

// The pointer leads into the bundle's own storage. Payloads stay there after a build, so an asset
// can be built again once its slot has been cleared.
const std::vector<uint8_t>* AssetBundle::Payload(std::string_view file) const {
  for (auto& p : payloads_)
    if (p.first == file) return &p.second;
  return nullptr;
}

Object* AssetBundle::LoadAsset(std::string_view assetName, const AssetType& type) {
  if (destroyed()) return nullptr;
  for (size_t i = 0; i < assets_.size(); ++i) {
    auto& info = assets_[i];
    if (!AsciiEqualsIgnoreCase(info.name, assetName) && !AsciiEqualsIgnoreCase(info.file, assetName)) continue;
    // The asset is built before its type can be checked, so a request of the wrong type still
    // leaves it in its slot.
    Object* main = LoadMain(i);
    if (main && type.Accepts(*main)) return main;
    // Asking for a texture's name as a Sprite gives the first of its sprites that loads.
    for (size_t s = 0; s < info.sprites.size(); ++s)
      if (Object* sprite = LoadSprite(i, s); sprite && type.Accepts(*sprite)) return sprite;
  }
  // Only when no asset answers to the name are the sprites' own names tried, so an asset wins over
  // a sprite of the same name if its type fits.
  for (size_t i = 0; i < assets_.size(); ++i)
    for (size_t s = 0; s < assets_[i].sprites.size(); ++s)
      if (AsciiEqualsIgnoreCase(assets_[i].sprites[s].name, assetName))
        if (Object* sprite = LoadSprite(i, s); sprite && type.Accepts(*sprite)) return sprite;
  return nullptr;
}

std::vector<Object*> AssetBundle::LoadAllAssets(const AssetType& type) {
  std::vector<Object*> out;
  if (destroyed()) return out;
  for (size_t i = 0; i < assets_.size(); ++i) {
    if (Object* main = LoadMain(i); main && type.Accepts(*main)) out.push_back(main);
    for (size_t s = 0; s < assets_[i].sprites.size(); ++s)
      if (Object* sprite = LoadSprite(i, s); sprite && type.Accepts(*sprite)) out.push_back(sprite);
  }
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view assetName, const AssetType& type) {
  auto request = std::make_shared<AssetBundleRequest>();
  // The job runs later, so it copies the name and holds the bundle by a handle instead of a bare
  // pointer. If the bundle is gone by then, the request still finishes, with no assets, and nobody
  // waits forever.
  AssetBundleSystem::Get().Queue({}, [request, bundle = Ref<AssetBundle>(this), name = std::string(assetName), type] {
    if (bundle) request->assets_.emplace_back(bundle->LoadAsset(name, type));
    request->MarkDone();
  });
  return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const AssetType& type) {
  auto request = std::make_shared<AssetBundleRequest>();
  AssetBundleSystem::Get().Queue({}, [request, bundle = Ref<AssetBundle>(this), type] {
    if (bundle)
      for (Object* o : bundle->LoadAllAssets(type)) request->assets_.emplace_back(o);
    request->MarkDone();
  });
  return request;
}

Object* AssetBundle::LoadMain(size_t index) {
  Object*& slot = slots_[index].main;
  if (slot && slot->destroyed()) return nullptr;  // destroyed by its user: gone until the bundle reopens
  // A failed build leaves the slot null, so the next call tries again and logs again. Build may
  // load other assets of this bundle through references; the slot reference stays valid because
  // those loads do not resize slots_.
  if (!slot) slot = Build(index);
  return slot;
}

Object* AssetBundle::LoadSprite(size_t index, size_t sprite) {
  Object*& slot = slots_[index].sprites[sprite];
  // A sprite made earlier is returned without looking at its texture; only a new one needs the
  // texture alive.
  if (slot) return slot->destroyed() ? nullptr : slot;
  auto* texture = dynamic_cast<Texture2D*>(LoadMain(index));
  if (!texture) return nullptr;
  auto& info = assets_[index].sprites[sprite];
  const Rect r = info.rect;
  // Touching the edge is allowed: x = 96 with width 32 fits a texture 128 wide, while width 33
  // does not.
  if (r.x < 0 || r.y < 0 || r.x + r.width > static_cast<float>(texture->width()) ||
      r.y + r.height > static_cast<float>(texture->height())) {
    Log::Errorf("AssetBundle {}: sprite {} lies outside its texture {}", name(), info.name, texture->name());
    return nullptr;
  }
  auto object = std::make_unique<Sprite>(info.name, texture, r, info.pivot);
  slot = object.get();
  owned_.push_back(std::move(object));
  return slot;
}

Object* AssetBundle::Build(size_t index) {
  const AssetInfo& info = assets_[index];
  const std::vector<uint8_t>* payload = Payload(info.file);
  if (!payload) return nullptr;
  // The resolver calls back into LoadAsset, so building one asset can first build those it refers
  // to. They then come earlier in owned_.
  BundleReferenceResolver resolver(*this, info.name);
  std::string why;
  auto object = BuildAsset(info, *payload, resolver, "AssetBundle " + name(), &why);
  if (!object) {
    Log::Errorf("AssetBundle {}: cannot load {} ({}): {}", name(), info.name, info.file, why);
    return nullptr;
  }
  Object* raw = object.get();
  // Slots keep bare pointers; this list is what holds the memory, so LoadMain can still ask a
  // destroyed object for its state.
  owned_.push_back(std::move(object));
  return raw;
}

void AssetBundle::ReleaseLoaded(bool destroyObjects) {
  auto& engine = Engine::Get();
  // Objects and slots are detached before anything is handed over, so no slot still points to an
  // object the bundle has given up.
  auto owned = std::move(owned_);
  owned_.clear();
  for (auto& slot : slots_) {
    slot.main = nullptr;
    std::fill(slot.sprites.begin(), slot.sprites.end(), nullptr);
  }
  for (auto& object : owned) {
    // The engine becomes the owner in both cases. Without destruction the objects live on for
    // their users, and a later load from this bundle would build new copies.
    Object* raw = engine.Adopt(std::move(object));
    if (destroyObjects) engine.Destroy(raw);
  }
}

}  // namespace engine
