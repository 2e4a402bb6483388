#include "platform/engine/web/detail/CurlSetup.h"

#include <curl/curl.h>

#include <mutex>

namespace engine::detail {

namespace {

constexpr long kMaxRedirects = 8;
static_assert(sizeof(TransferWatch::errorText) >= CURL_ERROR_SIZE);

// Curl calls this at least once a second while the transfer runs (the low-speed
// check below keeps a timer on it), moved bytes or not.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto& watch = *static_cast<TransferWatch*>(user);
  const auto now = std::chrono::steady_clock::now();
  const int64_t bytes = static_cast<int64_t>(received) + static_cast<int64_t>(sent);
  if (bytes != watch.bytesSeen) {
    watch.bytesSeen = bytes;
    watch.lastMoved = now;
    return 0;
  }
  if (now - watch.lastMoved >= std::chrono::seconds(watch.stallSeconds)) {
    watch.stalled = true;
    return 1;  // ends the transfer
  }
  return 0;
}

}  // namespace

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetCommonOptions(void* handle, const std::string& url, const TransferLimits& limits, TransferWatch& watch) {
  CURL* easy = static_cast<CURL*>(handle);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, watch.errorText);
  watch.stallSeconds = limits.stallSeconds;
  if (limits.stallSeconds > 0) {
    // Curl's own check averages over several seconds; it stays as the backstop and
    // the exact one runs in the progress callback.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallSeconds));
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  }
}

std::string FailureText(int curlCode, const TransferWatch& watch) {
  if (watch.stalled) return "stalled: no data for " + std::to_string(watch.stallSeconds) + " s";
  if (watch.errorText[0]) return watch.errorText;
  return curl_easy_strerror(static_cast<CURLcode>(curlCode));
}

}  // namespace engine::detail
