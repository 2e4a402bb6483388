/*
 * Runs curl transfers from the engine's frame hook, with all requests sharing one multi handle.
 * Add attaches a request's easy handle and records the request under it; Poll advances the
 * transfers, then hands each finished result to its request. The table holds weak pointers, so
 * being listed here keeps no request alive.
 */
#include "platform/engine/web/WebRequestSystem.h"

#include <curl/curl.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineService.h"
#include "platform/engine/web/WebRequest.h"

namespace engine {

WebRequestSystem::WebRequestSystem() {
  multi_ = curl_multi_init();
  hook_ = Engine::Get().AddHook(FramePhase::BeginFrame, [this] { Poll(); });
}

WebRequestSystem::~WebRequestSystem() {
  // The hook captures this, so it is removed before anything else is torn down. TryGet allows for
  // an engine that no longer exists.
  if (auto* engine = Engine::TryGet()) engine->RemoveHook(hook_);
  for (auto& [easy, request] : running_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
  running_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

WebRequestSystem& WebRequestSystem::Get() { return EngineService<WebRequestSystem>::Get(); }

void WebRequestSystem::Add(const std::shared_ptr<WebRequest>& request) {
  curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request->easy_));
  running_[request->easy_] = request;
}

void WebRequestSystem::Remove(WebRequest& request) {
  if (running_.erase(request.easy_))
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
}

void WebRequestSystem::Poll() {
  if (running_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int still = 0;
  curl_multi_perform(multi, &still);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Both values are copied out first: msg does not survive the curl_multi_remove_handle below.
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;
    auto it = running_.find(easy);
    std::shared_ptr<WebRequest> request = it == running_.end() ? nullptr : it->second.lock();
    // The entry goes before Complete runs, so a Remove made from there finds nothing and does not
    // detach the handle twice.
    if (it != running_.end()) running_.erase(it);
    curl_multi_remove_handle(multi, easy);
    if (request) request->Complete(code);
  }
}

void WebRequestSystem::Wait(int milliseconds) {
  if (running_.empty() || milliseconds <= 0) return;
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, milliseconds, nullptr);
}

}  // namespace engine
