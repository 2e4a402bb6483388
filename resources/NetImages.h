#pragma once
// Web pictures of the resource manager: player head pictures and other pictures on
// web servers, fetched as textures, kept in a small in-memory cache and written as
// PNG files under the head-picture folder (persistent data + "/head"). Also the
// uncached load of a local picture and the picture upload as a multipart form.
//
// Cache: keyed by the URL's picture name (UrlToABName: the last two path segments,
// no query), so every version of one picture shares an entry; the key also carries
// the URL's host, so two servers' "avatar/1.jpg" are two pictures. Loads of one key
// share one GET: the first starts it, later ones join and are answered in order.
// A download that fails (network, HTTP status, bytes that are no image) removes
// its entry, answers the native waiters with none and releases the script ones
// without a call, so the picture can be asked for again.
//
// Files: http://h/avatar/10086.jpg?t=5 is stored as head/avatar_10086/t=5.jpg (one
// folder per picture, one file per version, older versions deleted on download);
// http://h/avatar/10086.jpg as head/avatar_10086.jpg. The bytes are always PNG. The
// names come from outside, so '/', '\\', "..", ':' and NUL are taken out of them and
// the path must lie inside head/; a URL that leaves nothing usable writes nothing.
// Names keep no host: two servers' pictures of one name share one file on disk.
//
// Textures still shown are never destroyed by the clears or the trim: a shower
// holds the texture (Hold/Release) and a dropped entry's texture goes with the
// last release.
//
// Main thread only; downloads and uploads are routines of the host component.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"
#include "platform/lua/Value.h"
#include "resources/ScriptCallback.h"
#include "resources/detail/PendingTable.h"

namespace Tessaro {

// Text fields of an upload form, sent in the order they were first set; setting a
// key again replaces its value in place.
class FormFields {
 public:
  void Set(std::string key, std::string value);
  void Clear() { fields_.clear(); }
  bool empty() const { return fields_.empty(); }
  const std::vector<std::pair<std::string, std::string>>& items() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// Native answer of a picture load: the texture (none on failure) and the location.
using NetImageCallback = std::function<void(engine::Texture2D*, const std::string&)>;
// Answer of an upload: the reply text and the code (see NetImageCache::UploadCode).
using UploadCallback = ScriptCallback<std::string, int>;
using LocalImageCallback = ScriptCallback<engine::Texture2D*, std::string>;

class NetImageCache {
 public:
  struct NetImage {
    engine::Ref<engine::Texture2D> spriteObj;
    int64_t useTime = 0;  // local clock, 100 ns ticks: stored or last handed out
    std::string abName;
  };
  struct LoadNetAssetRequest {
    lua::Function luaFunc;             // may be none
    NetImageCallback sharpFunc;        // may be none
    std::string url;                   // the location loaded
  };
  enum UploadCode : int { kUploadFailed = 0, kUploaded = 1, kNoPicture = 2, kTooLarge = 3 };
  static constexpr int kMaxUploadSide = 512;
  static constexpr int kDefaultMaxNetImage = 60;

  explicit NetImageCache(engine::Component& host);
  ~NetImageCache();
  NetImageCache(const NetImageCache&) = delete;
  NetImageCache& operator=(const NetImageCache&) = delete;

  // The picture at url through the cache. A cache hit answers at once: action and
  // func get (texture, url). A download answers action with (texture, url) and func
  // with (texture) alone.
  void LoadAssetFromNet(const std::string& url, NetImageCallback action = nullptr, lua::Function func = {});
  // The picture at localPath (a "file:" URL) through the cache, keyed by url.
  void LoadAssetFromLocalAndSave(const std::string& url, const std::string& localPath,
                                 NetImageCallback action = nullptr, lua::Function func = {});
  void LoadAssetFromFile(const std::string& abName, const std::string& url, NetImageCallback action,
                         lua::Function func, bool fromNet = true);
  engine::Routine OnLoadAssetFromNet(std::string key, std::string url);

  // Writes the texture as PNG to url's file under head/; del first deletes the
  // picture's folder (its older versions). Answers whether a file was written.
  bool saveToLocalFile(const std::string& url, engine::Texture2D* t, bool del = false);
  void ClearNetHeadData();
  void ClearNetHeadDataByUrl(const std::string& url);
  // Above the limit, drops the least recently used half.
  void ClearNetHeadDataByNum();
  // Values below 10 are ignored.
  void SetMaxNetImage(int num);
  int maxNetImage() const { return _maxNetImage; }
  std::string headFilePath() const;

  // One GET of url, uncached; action gets (texture, url), or (none, url) on failure.
  // The texture belongs to the caller.
  void LoadAssetFromLocal(const std::string& url, LocalImageCallback action);
  // Uploads the picture as a form: the PNG as "imageData" ("image.png", image/png),
  // then the fields. Codes: 0 failed (logged), 1 uploaded (reply body), 2 no
  // picture, 3 wider or taller than 512.
  void UpLoadImageToServer(engine::Texture2D* image, const std::string& url, const FormFields& fields,
                           UploadCallback action);
  // No picture picker in the host: always "".
  static std::string UpLoadLocalImage() { return {}; }

  // A shower of a cached texture holds it while it is shown.
  void Hold(engine::Texture2D* texture);
  void Release(engine::Texture2D* texture);

  // The cache key of a URL: host (lower case) and picture name.
  static std::string CacheKey(std::string_view url);
  // The head-picture folder and file names of a URL (image folder empty when none),
  // already freed of path characters.
  static void UrlToFileName(std::string_view url, std::string& imageFolder, std::string& fileName);

  const std::map<std::string, NetImage>& netImages() const { return m_netImages; }
  bool IsLoading(const std::string& url) const { return m_LoadNetRequests.Contains(CacheKey(url)); }
  // The clock of useTime, for tests.
  void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

 private:
  engine::Routine Upload(engine::Ref<engine::Texture2D> image, std::string url, FormFields fields,
                         UploadCallback action);
  engine::Routine LoadLocal(std::string url, LocalImageCallback action);
  // Drops an entry's texture now, or when its last shower lets go.
  void Discard(engine::Texture2D* texture);
  int64_t Now() const;

  engine::Component& host_;
  std::map<std::string, NetImage> m_netImages;
  PendingTable<LoadNetAssetRequest> m_LoadNetRequests;
  int _maxNetImage = kDefaultMaxNetImage;
  std::map<uint64_t, int> holders_;  // texture id -> showers
  std::set<uint64_t> discarded_;     // dropped from the cache, destroyed on last release
  std::function<int64_t()> clock_;
};

}  // namespace Tessaro
