#pragma once
// A bundle fetched from the web with a GET, built when the body has arrived. Three
// cache modes: none; by version (the URL and a version number); by name and hash
// (the bundle name and its manifest hash, which the downloaded bytes must match). A
// cached copy is opened without any request. A name-and-hash request whose hash is
// zero (the manifest does not know the bundle) is not cached: a zero hash would pin
// the first copy forever.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/AsyncOperation.h"
#include "platform/engine/core/Hash128.h"
#include "platform/engine/web/WebRequest.h"

namespace engine {

class WebBundleRequest final : public AsyncOperation {
 public:
  enum class Cache { None, ByVersion, ByNameAndHash };
  struct Options {
    Cache cache = Cache::None;
    uint32_t version = 0;      // ByVersion
    std::string bundleName;    // ByNameAndHash
    Hash128 hash;              // ByNameAndHash
  };

  // Starts at once: a cache hit completes on the next frame, a miss sends the GET.
  static std::shared_ptr<WebBundleRequest> Get(std::string url, Options options);
  static std::shared_ptr<WebBundleRequest> Get(std::string url) { return Get(std::move(url), Options()); }
  ~WebBundleRequest() override;
  WebBundleRequest(const WebBundleRequest&) = delete;
  WebBundleRequest& operator=(const WebBundleRequest&) = delete;

  AssetBundle* assetBundle() const { return bundle_.get(); }
  WebRequestResult result() const { return result_; }
  bool isNetworkError() const { return result_ == WebRequestResult::ConnectionError; }
  bool isHttpError() const { return result_ == WebRequestResult::ProtocolError; }
  const std::string& error() const { return error_; }
  bool fromCache() const { return fromCache_; }
  // The web request when one was sent (none for a cache hit).
  const std::shared_ptr<WebRequest>& request() const { return request_; }
  float progress() const override { return request_ && !isDone() ? request_->progress() : AsyncOperation::progress(); }

  // Advances the request; called by the frame hook the request installs.
  void Step();

 private:
  WebBundleRequest(std::string url, Options options);
  void Finish(WebRequestResult result, std::string error, AssetBundle* bundle);

  std::string url_;
  Options options_;
  std::shared_ptr<WebRequest> request_;
  std::optional<std::vector<uint8_t>> cached_;
  int64_t startFrame_ = 0;
  int hook_ = 0;
  bool fromCache_ = false;
  Ref<AssetBundle> bundle_;
  WebRequestResult result_ = WebRequestResult::InProgress;
  std::string error_;
};

}  // namespace engine
