/*
 * Loads the picture for one UI loader from the web, a local file or a bundle, shows it through the
 * view and gives it back when the loader moves on. LoadExternalEx first releases the old picture,
 * then picks one loader by the form of the URL. Answers may arrive late, so each callback checks
 * that this object still lives and that its ticket and URL are still current. Bundle pictures sit
 * in process-wide caches with counts, and the clearing functions destroy only textures whose count
 * is not above zero. A local picture also goes on to the upload once it is shown.
 */
#include "resources/LoaderImageSource.h"

#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/BundleUri.h"
#include "resources/TexturePick.h"

namespace Tessaro {

namespace {

// The destroyed test matters because one texture can be reached from several cached sprites and so
// arrive here more than once.
void Unload(engine::Object* object) {
  if (object && !object->destroyed()) engine::Destroy(object);
}

bool IsWebUrl(std::string_view url) {
  // Eight characters are enough for the longer of the two prefixes; a shorter reply is simply
  // taken whole.
  std::string lower = engine::AsciiLower(url.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace

std::map<std::string, LoaderImageSource::ObjectCache>& LoaderImageSource::sTextureCache() {
  static std::map<std::string, ObjectCache> cache;
  return cache;
}
std::map<std::string, engine::Ref<engine::Sprite>>& LoaderImageSource::sSpriteCache() {
  static std::map<std::string, engine::Ref<engine::Sprite>> cache;
  return cache;
}
std::map<uint64_t, int>& LoaderImageSource::sSpriteTextureRef() {
  static std::map<uint64_t, int> refs;
  return refs;
}

// Folding the case lets "Ui/Icons@Coin" and "ui/icons@coin" share one entry and one count. Both
// caches and the clear-by-URL functions must use this key.
std::string LoaderImageSource::CacheKey(const std::string& url) { return engine::AsciiLower(url); }

LoaderImageSource::LoaderImageSource(LoaderView& view, ResourceCore& resources) : view_(view), resources_(resources), resourcesAlive_(resources.lifetime()) {}

// Gives back the count or hold while the members still exist. Callbacks keep only a weak_ptr to
// alive_, which expires with this object, so a later answer never reaches a dead loader.
LoaderImageSource::~LoaderImageSource() {
  *alive_ = false;
  FreeExternalEx();
}

// The URL alone is not enough: when a loader leaves a URL and comes back to it, the answer to the
// first request still matches the URL but carries an old ticket.
bool LoaderImageSource::Wants(const std::string& url, uint64_t ticket) const {
  return ticket == ticket_ && !view_.isDisposed() && view_.url() == url;
}

void LoaderImageSource::LoadExternalEx(const std::string& url) {
  FreeExternalEx();
  loadFromType_ = kNone;
  // The order decides mixed cases: a web URL that happens to contain "SpriteTexure" is still
  // loaded from the web. The prefixes are matched with their case.
  if (url.starts_with("http"))
    LoadFromNet(url);
  else if (url.starts_with("file:"))
    LoadFromLocal(url);
  else if (url.find("SpriteTexure") != std::string::npos)
    LoadBundleAsSprite(url);
  else
    LoadBundleAsText2D(url);
}

void LoaderImageSource::FreeExternalEx() {
  // Bumped before anything is released, so requests still under way are out of date from here on.
  ++ticket_;
  switch (loadFromType_) {
    // Before an answer has been counted in, heldSerial_ is 0. Serials start at 1, so releasing
    // early takes nothing off the count.
    case kBundleTexture:
      // Only the entry this loader counted in: a forced clear may have replaced it.
      if (auto it = sTextureCache().find(heldKey_);
          it != sTextureCache().end() && it->second.serial == heldSerial_)
        it->second.refNum -= 1;
      break;
    case kBundleSprite:
      // For a sprite, shown_ holds its texture, which is what the count is kept for. It is empty
      // if no sprite was shown, and then nothing is taken off.
      DelTextureRef(shown_.get());
      break;
    case kWebPicture:
      // At shutdown the resource manager may be gone before the stage's loaders.
      if (!resourcesAlive_.expired()) resources_.pictures().Release(shown_.get());
      break;
    case kLocalPicture:
      // A local picture is in no shared cache here: this loader alone owns it and destroys it.
      Unload(shown_.get());
      break;
    default:
      break;
  }
  // Cleared only after the switch, which needs the old values to find what to give back. A second
  // call then finds kNone and releases nothing.
  heldKey_.clear();
  heldSerial_ = 0;
  shown_.reset();
  loadFromType_ = kNone;
}

void LoaderImageSource::ShowTexture(engine::Texture2D* texture, const std::string& url) {
  if (view_.isDisposed()) return;
  if (texture) {
    view_.ShowTexture(texture);
    view_.ExternalLoaded(true, url);
  } else {
    view_.ShowError();
    view_.ExternalLoaded(false, url);
  }
}

void LoaderImageSource::ShowSprite(engine::Sprite* sprite, const std::string& url) {
  if (view_.isDisposed()) return;
  engine::Texture2D* texture = sprite ? sprite->texture() : nullptr;
  if (texture) {
    engine::Rect r = sprite->rect();
    // Turns the vertical position round to count from the opposite edge: in a texture 256 high, a
    // sprite at y 200 with height 40 is passed on with y 16.
    view_.ShowRegion(texture, {r.x, static_cast<float>(texture->height()) - r.y - r.height, r.width, r.height});
    view_.ExternalLoaded(true, url);
  } else {
    view_.ShowError();
    view_.ExternalLoaded(false, url);
  }
}

void LoaderImageSource::LoadFromNet(const std::string& url) {
  loadFromType_ = kWebPicture;
  // Taken after FreeExternalEx has bumped it, so it stands for this request until the next load or
  // release.
  const uint64_t ticket = ticket_;
  std::weak_ptr<bool> alive = alive_;
  resources_.pictures().LoadAssetFromNet(url, [this, alive, ticket](engine::Texture2D* texture, const std::string& at) {
    if (alive.expired() || !Wants(at, ticket)) return;
    if (texture) {
      // Paired with the Release in FreeExternalEx, and done before showing so that the cache's
      // clears and trims spare the picture.
      resources_.pictures().Hold(texture);
      shown_ = texture;
    }
    ShowTexture(texture, at);
  });
}

void LoaderImageSource::LoadFromLocal(const std::string& url) {
  loadFromType_ = kLocalPicture;
  // Kept for SendToServer, which needs the file again to cache the picture under the name the
  // server replies with.
  _localFilePath = url;
  const uint64_t ticket = ticket_;
  std::weak_ptr<bool> alive = alive_;
  resources_.pictures().LoadAssetFromLocal(
      url, std::function<void(engine::Texture2D*, std::string)>([this, alive, ticket](engine::Texture2D* texture,
                                                                                       std::string at) {
        if (alive.expired() || !Wants(at, ticket)) {
          Unload(texture);  // nobody will show it
          return;
        }
        shown_ = texture;
        ShowTexture(texture, at);
        // An empty texture is passed on too, so that a waiting script function hears that there
        // was no picture.
        SendToServer(texture);
      }));
}

void LoaderImageSource::LoadBundleAsText2D(const std::string& url) {
  loadFromType_ = kBundleTexture;
  const std::string key = CacheKey(url);
  // A hit is counted and shown at once, with no bundle request.
  if (auto it = sTextureCache().find(key); it != sTextureCache().end() && it->second.texture2D) {
    it->second.refNum += 1;
    heldKey_ = key;
    heldSerial_ = it->second.serial;
    shown_ = it->second.texture2D;
    ShowTexture(it->second.texture2D.get(), url);
    return;
  }
  std::string bundleName, assetName, subAssetName;
  Util::ParseBundleAssetURI(url, bundleName, assetName, subAssetName);
  const uint64_t ticket = ticket_;
  std::weak_ptr<bool> alive = alive_;
  auto answer = [this, alive, ticket, key, assetName](engine::AssetBundle*, const ObjectArray& objects,
                                                      const std::string& tag) {
    engine::Texture2D* texture = PickTexture(objects, assetName);
    auto& cache = sTextureCache();
    if (texture) {
      auto it = cache.find(key);
      static uint64_t serials = 0;
      // The first answer to arrive makes the entry and later ones reuse its texture. If two
      // loaders both miss, the first sets the count to 1 and the second finds the entry and makes
      // it 2. The new serial keeps a loader that counted in an earlier entry from lowering this
      // one.
      if (it == cache.end() || !it->second.texture2D) cache[key] = ObjectCache{texture, 0, ++serials};
      texture = cache[key].texture2D.get();
    }
    if (alive.expired() || !Wants(tag, ticket)) return;  // cached with no count
    if (texture) {
      cache[key].refNum += 1;
      heldKey_ = key;
      heldSerial_ = cache[key].serial;
      shown_ = texture;
    }
    ShowTexture(texture, tag);
  };
  resources_.assets().LoadAsset(engine::AssetType::Of<engine::Texture2D>(), bundleName, {assetName}, url,
                                std::move(answer), {}, true);
}

void LoaderImageSource::LoadBundleAsSprite(const std::string& url) {
  loadFromType_ = kBundleSprite;
  const std::string key = CacheKey(url);
  // The texture is tested as well because the sprite may outlive it; such an entry is treated as a
  // miss and loaded again.
  if (auto it = sSpriteCache().find(key); it != sSpriteCache().end() && it->second && it->second->texture()) {
    AddTextureRef(it->second->texture());
    shown_ = it->second->texture();
    ShowSprite(it->second.get(), url);
    return;
  }
  std::string bundleName, assetName, subAssetName;
  Util::ParseBundleAssetURI(url, bundleName, assetName, subAssetName);
  // "bundle@atlas$sprite" names the sprite; without a sub-asset the asset is the sprite.
  const std::string wanted = engine::AsciiLower(subAssetName.empty() ? assetName : subAssetName);
  const uint64_t ticket = ticket_;
  std::weak_ptr<bool> alive = alive_;
  auto answer = [this, alive, ticket, key, wanted, bundleName](engine::AssetBundle*, const ObjectArray& objects,
                                                               const std::string& tag) {
    engine::Sprite* sprite = nullptr;
    for (auto* object : objects)
      if (object && engine::AsciiLower(object->name()) == wanted) {
        sprite = dynamic_cast<engine::Sprite*>(object);
        break;
      }
    auto& cache = sSpriteCache();
    if (sprite) {
      auto it = cache.find(key);
      if (it == cache.end() || !it->second) cache[key] = sprite;
      sprite = cache[key].get();
    }
    // An empty answer shows nothing, not even the error picture; objects without the wanted sprite
    // do show the error.
    const bool show = !objects.empty() && !alive.expired() && Wants(tag, ticket);
    if (show) {
      if (sprite && sprite->texture()) {
        AddTextureRef(sprite->texture());
        shown_ = sprite->texture();
      }
      ShowSprite(sprite, tag);
    }
    // Runs for late answers as well, since each request that got this far asked for the bundle. A
    // cache hit returns earlier and releases nothing. The loader must be alive because resources_
    // is reached through it.
    if (!alive.expired()) resources_.registry().UnloadAssetBundle(bundleName, false);
  };
  resources_.assets().LoadAsset(engine::AssetType::Of<engine::Sprite>(), bundleName, {assetName}, url,
                                std::move(answer), {}, true);
}

// Counted by texture, not by sprite: two loaders showing different sprites of one atlas give it a
// count of 2, and the atlas stays until both let go.
void LoaderImageSource::AddTextureRef(engine::Texture2D* texture) {
  if (texture) sSpriteTextureRef()[texture->id()] += 1;
}

// An entry that falls to 0 stays in the table until a clearing function erases it.
void LoaderImageSource::DelTextureRef(engine::Texture2D* texture) {
  if (!texture) return;
  if (auto it = sSpriteTextureRef().find(texture->id()); it != sSpriteTextureRef().end()) it->second -= 1;
}

int LoaderImageSource::TextureRef(engine::Texture2D* texture) {
  if (!texture) return 0;
  auto it = sSpriteTextureRef().find(texture->id());
  return it == sSpriteTextureRef().end() ? 0 : it->second;
}

// With counts 0 and 2, a plain clear destroys the first texture and keeps the second entry. A
// forced clear drops both entries but still destroys only the first texture; the loaders showing
// the second keep it through shown_.
void LoaderImageSource::ClearCache(bool clear) {
  auto& cache = sTextureCache();
  for (auto it = cache.begin(); it != cache.end();) {
    if (clear || it->second.refNum <= 0) {
      // A texture still counted is shown: forced out of the cache, it is not unloaded.
      if (it->second.refNum <= 0) Unload(it->second.texture2D.get());
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
}

void LoaderImageSource::ClearTextureCacheByUrl(const std::string& key, bool clear) {
  auto& cache = sTextureCache();
  auto it = cache.find(CacheKey(key));
  if (it == cache.end() || !(clear || it->second.refNum < 1)) return;
  if (it->second.refNum < 1) Unload(it->second.texture2D.get());
  cache.erase(it);
}

void LoaderImageSource::ClearSpriteCache(bool clear) {
  auto& cache = sSpriteCache();
  for (auto it = cache.begin(); it != cache.end();) {
    engine::Texture2D* texture = it->second ? it->second->texture() : nullptr;
    const bool counted = TextureRef(texture) > 0;
    if (clear || !counted) {
      if (!counted) {
        // The count goes first because its key is read from the texture, which the next step
        // destroys.
        if (texture) sSpriteTextureRef().erase(texture->id());
        Unload(texture);
      }
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
  // Counts above 0 must survive a forced clear: loaders still showing those textures will lower
  // them later, and until then they mark the texture as in use.
  if (clear)
    for (auto it = sSpriteTextureRef().begin(); it != sSpriteTextureRef().end();)
      it = it->second > 0 ? std::next(it) : sSpriteTextureRef().erase(it);
}

void LoaderImageSource::ClearSpriteTextureCacheByUrl(const std::string& key, bool clear) {
  auto& cache = sSpriteCache();
  auto it = cache.find(CacheKey(key));
  if (it == cache.end()) return;
  engine::Texture2D* texture = it->second ? it->second->texture() : nullptr;
  const bool counted = TextureRef(texture) > 0;
  if (!clear && counted) return;
  // The texture pointer was taken from the sprite above, as the iterator can't be used after this.
  cache.erase(it);
  if (!counted) {
    if (texture) sSpriteTextureRef().erase(texture->id());
    Unload(texture);
  }
}

// With check set, a URL whose bundle is not in the extra-assets folder is replaced by def; without
// it, the URL is used untested.
void LoaderImageSource::SetIconUrl(const std::string& url, bool check, const std::string& def) {
  view_.SetUrl(check && !Util::HasExABFile(url) ? def : url);
}

void LoaderImageSource::UpLoadImageToServer(const std::string& imageUrl, const std::string& webUrl,
                                            UploadCallback fun) {
  // The endpoint and function are stored before the URL is set, because setting it starts the load
  // that ends in SendToServer. Only a "file:" URL gets there; with any other, the function stays
  // waiting.
  _webUrl = webUrl;
  _fun = std::move(fun);
  view_.SetUrl(imageUrl);
}

std::string LoaderImageSource::SelectImage() {
  std::string picked = NetImageCache::UpLoadLocalImage();
  // An empty result leaves the loader's picture as it is.
  if (!picked.empty()) view_.SetUrl(picked);
  return picked;
}

void LoaderImageSource::SendToServer(engine::Texture2D* picture) {
  // Without a waiting function nothing is uploaded, so simply showing a local picture posts
  // nothing.
  if (!_fun) return;
  // Taken out of the member first, so one request to upload posts one picture and a function set
  // meanwhile is not overwritten.
  UploadCallback fun = std::move(_fun);
  _fun = {};
  fun.SetPolicy(lua::CallbackPolicy::OneShot);
  if (!picture) {
    fun.Invoke(std::string(), static_cast<int>(NetImageCache::kNoPicture));
    fun.Clear();
    return;
  }
  NetImageCache& pictures = resources_.pictures();
  std::string localFile = _localFilePath;
  pictures.UpLoadImageToServer(
      picture, _webUrl, _sendData,
      std::function<void(std::string, int)>([&pictures, localFile, fun](std::string iconUrl, int result) mutable {
        if (result == NetImageCache::kUploaded && iconUrl.size() >= 2) {
          if (IsWebUrl(iconUrl)) {
            // The new picture is the local file: cached and saved under the reply's name.
            pictures.ClearNetHeadDataByUrl(iconUrl);
            pictures.ClearNetHeadDataByNum();
            pictures.LoadAssetFromLocalAndSave(iconUrl, localFile,
                                               [&pictures, iconUrl](engine::Texture2D* t, const std::string&) {
                                                 pictures.saveToLocalFile(iconUrl, t, false);
                                               });
          } else {
            engine::Log::Warning("UpLoadImageToServer: the reply is no http(s) picture URL; nothing is cached");
          }
        }
        // The script hears every outcome, including a failed upload or a reply that was not
        // cached.
        fun.Invoke(iconUrl, result);
        fun.Clear();
      }));
}

}  // namespace Tessaro
