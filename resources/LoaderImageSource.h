#pragma once
// The picture sources of a UI loader whose URL is not a package item: a web picture
// (through the resource manager's picture cache), a local "file:" picture (shown,
// then uploaded), or a texture or sprite inside a bundle ("SpriteTexure" in the URL
// picks the sprite). The loader owns one LoaderImageSource and implements
// LoaderView; the source decides what to load, counts what is shown and tells the
// view what to show.
//
// Bundle textures and sprites are shared by every loader through process-wide
// caches, keyed by the URL folded to lower case like bundle names. A count is the
// number of loaders showing the picture (two loaders that both miss the cache count
// 2); an answer for a URL its loader no longer shows is cached with no count. The
// clearing operations never unload a picture that is still counted, unless told to
// (`clear`). Web pictures are held in the picture cache while shown, so its clears
// and trims spare them; a local picture is destroyed when let go.
//
// Upload: UpLoadImageToServer stores the endpoint and the script function and shows
// the "file:" picture; once shown it is posted with the fields added by AddField (in
// the order first added). A reply that is an http(s) URL becomes a cached, saved
// picture of the local file. The function hears (reply, code) with the codes of the
// picture upload; no picture answers ("", 2).
//
// Main thread only.

#include <map>
#include <memory>
#include <string>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Math.h"
#include "resources/NetImages.h"
#include "resources/detail/ResourceCore.h"

namespace Tessaro {

// What the loader class does for its sources.
class LoaderView {
 public:
  virtual ~LoaderView() = default;
  virtual bool isDisposed() const = 0;
  virtual const std::string& url() const = 0;
  // Sets the loader's URL as a script would (clearing, then loading).
  virtual void SetUrl(const std::string& url) = 0;
  // Shows the whole texture, or a region of it (texture pixels from the bottom left).
  virtual void ShowTexture(engine::Texture2D* texture) = 0;
  virtual void ShowRegion(engine::Texture2D* texture, engine::Rect region) = 0;
  virtual void ShowError() = 0;
  // The loader's externalLoaded callback, when set.
  virtual void ExternalLoaded(bool isSuccess, const std::string& url) = 0;
};

class LoaderImageSource {
 public:
  enum LoadFrom : int { kNone = 0, kBundleTexture = 1, kBundleSprite = 2, kWebPicture = 3, kLocalPicture = 4 };
  struct ObjectCache {
    engine::Ref<engine::Texture2D> texture2D;
    int refNum = 0;
    uint64_t serial = 0;  // tells a new entry of the same URL from one dropped before
  };

  LoaderImageSource(LoaderView& view, ResourceCore& resources);
  ~LoaderImageSource();
  LoaderImageSource(const LoaderImageSource&) = delete;
  LoaderImageSource& operator=(const LoaderImageSource&) = delete;

  // The external-load entry, for a URL that is not a package item.
  void LoadExternalEx(const std::string& url);
  // Lets the shown picture go (content cleared or disposed).
  void FreeExternalEx();
  int loadFromType() const { return loadFromType_; }

  // Script-facing members of the loader.
  void SetIconUrl(const std::string& url, bool check, const std::string& def = "");
  void UpLoadImageToServer(const std::string& imageUrl, const std::string& webUrl, UploadCallback fun = {});
  void AddField(const std::string& key, const std::string& value) { _sendData.Set(key, value); }
  void ClearUploadData() { _sendData.Clear(); }
  std::string SelectImage();

  // The process-wide caches; "unload" destroys the texture, which its bundle can
  // load again.
  static std::map<std::string, ObjectCache>& sTextureCache();
  static std::map<std::string, engine::Ref<engine::Sprite>>& sSpriteCache();
  static std::map<uint64_t, int>& sSpriteTextureRef();  // by texture id
  static void ClearCache(bool clear = false);
  static void ClearTextureCacheByUrl(const std::string& key, bool clear = false);
  static void ClearSpriteCache(bool clear = false);
  static void ClearSpriteTextureCacheByUrl(const std::string& key, bool clear = false);
  static void AddTextureRef(engine::Texture2D* texture);
  static void DelTextureRef(engine::Texture2D* texture);
  static int TextureRef(engine::Texture2D* texture);
  // The cache key of a bundle picture URL.
  static std::string CacheKey(const std::string& url);

  const std::string& localFilePath() const { return _localFilePath; }

 private:
  void LoadFromNet(const std::string& url);
  void LoadFromLocal(const std::string& url);
  void LoadBundleAsText2D(const std::string& url);
  void LoadBundleAsSprite(const std::string& url);
  void ShowTexture(engine::Texture2D* texture, const std::string& url);
  void ShowSprite(engine::Sprite* sprite, const std::string& url);
  void SendToServer(engine::Texture2D* picture);
  // Whether an answer for url (asked as request number ticket) may still be shown.
  bool Wants(const std::string& url, uint64_t ticket) const;

  LoaderView& view_;
  ResourceCore& resources_;
  std::weak_ptr<const void> resourcesAlive_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  uint64_t ticket_ = 0;  // bumped by every load and release: older answers are late
  int loadFromType_ = kNone;
  std::string heldKey_;                    // bundle texture cache key shown
  uint64_t heldSerial_ = 0;                // and the entry counted in
  engine::Ref<engine::Texture2D> shown_;   // texture shown (web, local, sprite)

  std::string _localFilePath;
  std::string _webUrl;
  FormFields _sendData;
  UploadCallback _fun;
};

}  // namespace Tessaro
