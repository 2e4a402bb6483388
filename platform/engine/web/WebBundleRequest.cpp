/*
 * Fetches an asset bundle from the cache or the web and opens it across frames. Get reads the
 * cache or sends a request, then installs a frame hook that calls Step until Finish removes it.
 * Step opens the cached bytes, falling back to a download when they are damaged, or waits for the
 * download, checks it, opens it and stores it.
 */
#include "platform/engine/web/WebBundleRequest.h"

#include "platform/engine/assets/AssetBundleSystem.h"
#include "platform/engine/assets/BundleCache.h"
#include "platform/engine/core/Engine.h"

namespace engine {

namespace {
// No key means the cache is neither read nor written for this request.
std::optional<BundleCache::Key> CacheKey(const std::string& url, const WebBundleRequest::Options& o) {
  switch (o.cache) {
    case WebBundleRequest::Cache::ByVersion:
      return BundleCache::ByVersion(url, o.version);
    case WebBundleRequest::Cache::ByNameAndHash:
      if (!o.hash.isValid()) return std::nullopt;
      return BundleCache::ByHash(o.bundleName, o.hash);
    case WebBundleRequest::Cache::None:
      break;
  }
  return std::nullopt;
}
}  // namespace

WebBundleRequest::WebBundleRequest(std::string url, Options options) : url_(std::move(url)), options_(std::move(options)) {}

std::shared_ptr<WebBundleRequest> WebBundleRequest::Get(std::string url, Options options) {
  auto r = std::shared_ptr<WebBundleRequest>(new WebBundleRequest(std::move(url), std::move(options)));
  auto& engine = Engine::Get();
  r->startFrame_ = engine.time().frameCount;
  if (auto key = CacheKey(r->url_, r->options_)) r->cached_ = BundleCache::ForApplication().Read(*key);
  if (r->cached_) {
    r->fromCache_ = true;
  } else {
    r->request_ = WebRequest::Get(r->url_);
    r->request_->Send();
  }
  // Removed in Finish or by the destructor; the hook never outlives the request.
  WebBundleRequest* raw = r.get();
  r->hook_ = engine.AddHook(FramePhase::BeginFrame, [raw] { raw->Step(); });
  return r;
}

// hook_ is nonzero only while the request is unfinished. The engine may already be gone at
// shutdown, hence TryGet.
WebBundleRequest::~WebBundleRequest() {
  if (hook_)
    if (auto* engine = Engine::TryGet()) engine->RemoveHook(hook_);
}

void WebBundleRequest::Step() {
  if (isDone()) return;
  auto& engine = Engine::Get();
  // Built from the same url_ and options_ as in Get, so a key exists whenever cached_ was filled;
  // the removal below relies on that.
  auto key = CacheKey(url_, options_);
  if (cached_) {
    // A request made in frame 10 opens its cached copy in frame 11 at the earliest.
    if (engine.time().frameCount <= startFrame_) return;  // a cache hit still completes on a later frame
    auto bytes = std::move(*cached_);
    // Emptied so that, if opening fails, the next Step takes the download path instead of trying
    // the cache again.
    cached_.reset();
    if (AssetBundle* bundle = AssetBundleSystem::Get().OpenFromMemory(std::move(bytes), url_)) {
      Finish(WebRequestResult::Success, {}, bundle);
      return;
    }
    // A damaged copy: forget it and fetch the bundle again.
    BundleCache::ForApplication().Remove(*key);
    fromCache_ = false;
    request_ = WebRequest::Get(url_);
    request_->Send();
    return;
  }
  if (!request_ || !request_->isDone()) return;
  if (request_->result() != WebRequestResult::Success) {
    Finish(request_->result(), request_->error(), nullptr);
    return;
  }
  const auto& bytes = request_->data();
  // Only name-and-hash requests are compared; a version number says nothing about the content.
  if (options_.cache == Cache::ByNameAndHash && options_.hash.isValid() && Hash128::Compute(bytes) != options_.hash) {
    Finish(WebRequestResult::DataProcessingError, "the downloaded bundle does not match its manifest hash", nullptr);
    return;
  }
  AssetBundle* bundle = AssetBundleSystem::Get().OpenFromMemory(bytes, url_);
  if (!bundle) {
    Finish(WebRequestResult::DataProcessingError, "the downloaded data cannot be opened as a bundle", nullptr);
    return;
  }
  // Stored only after the hash check and a successful open, so bytes that failed either never
  // enter the cache.
  if (key) BundleCache::ForApplication().Store(*key, bytes);
  Finish(WebRequestResult::Success, {}, bundle);
}

// The hook id is cleared so the destructor does not remove it a second time. MarkDone comes last,
// so result, error and bundle are in place when the request counts as done.
void WebBundleRequest::Finish(WebRequestResult result, std::string error, AssetBundle* bundle) {
  result_ = result;
  error_ = std::move(error);
  bundle_ = bundle;
  if (auto* engine = Engine::TryGet()) engine->RemoveHook(hook_);
  hook_ = 0;
  MarkDone();
}

}  // namespace engine
