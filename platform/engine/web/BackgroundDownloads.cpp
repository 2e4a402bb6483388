/*
 * Runs file downloads on one worker thread. Start, on the caller's thread, checks the URL, sets up
 * a curl handle and queues the transfer; Run, on the worker, adopts queued transfers, drives them
 * through curl's multi interface and passes each ended one to Finish, which commits or discards
 * its file and reports the outcome. The mutex guards the queue, the limits, the running count and
 * the stop flag. Transfers already adopted belong to the worker alone and need no lock.
 */
#include "platform/engine/web/BackgroundDownloads.h"

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <stdexcept>

#include "platform/engine/web/detail/CurlSetup.h"
#include "platform/engine/web/detail/PartFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Large receive buffers keep the number of writes (and progress reports) low.
constexpr long kReceiveBuffer = 512 * 1024;
// Transfers beyond these wait inside curl; their files are opened only when bytes
// come, so a long queue holds no descriptors.
constexpr long kConnectionsPerHost = 6;
// Three hosts with six transfers each would want 18 connections; two of those transfers wait for a
// free one.
constexpr long kConnectionsInAll = 16;

std::string CheckedScheme(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) throw std::runtime_error("out of memory");
  // With no flags curl guesses no scheme, so "example.com/a" is refused as malformed instead of
  // being taken for http.
  CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  std::string scheme;
  if (rc == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = part;
    curl_free(part);
  }
  // Freed before the checks below, so neither throw leaks the parsed URL.
  curl_url_cleanup(parsed);
  if (rc != CURLUE_OK) throw std::invalid_argument("malformed URL \"" + url + "\": " + curl_url_strerror(rc));
  if (scheme != "http" && scheme != "https" && scheme != "file")
    throw std::invalid_argument("unsupported URL scheme \"" + scheme + "\" in \"" + url + "\"");
  return scheme;
}

}  // namespace

// curl keeps this object's address as callback data, so a transfer stays behind its unique_ptr and
// must not be copied or moved once Start has set it up.
struct BackgroundDownloads::Transfer {
  explicit Transfer(const fs::path& target) : file(target) {}
  ~Transfer() {
    // Runs before the members are destroyed, so the handle is gone before the file and the watch
    // it refers to. It must have left the multi handle by then.
    if (easy) curl_easy_cleanup(easy);
  }

  CURL* easy = nullptr;
  detail::PartFile file;
  bool http = false;
  uint64_t written = 0;
  long refusedStatus = 0;  // a non-2xx answer whose body reached us
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  ProgressHandler progress;
  DoneHandler done;
  detail::TransferWatch watch;

  // Counts from Start, so time spent waiting for a connection is included.
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // A file URL has no status and is exempt. Returning 0 makes curl end the transfer with a plain
    // write error; refusedStatus keeps the real reason for Finish.
    if (t.http && (status < 200 || status >= 300)) {  // never store an error page
      t.refusedStatus = status;
      return 0;
    }
    if (!t.file.Write(data, bytes)) return 0;
    t.written += bytes;
    if (t.progress) {
      curl_off_t total = -1;
      curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
      t.progress(DownloadProgress{t.written, static_cast<int64_t>(total), t.Seconds()});
    }
    return bytes;
  }
};

BackgroundDownloads::BackgroundDownloads(TransferLimits limits) : limits_(limits) {
  detail::InitCurlOnce();
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("cannot start the download thread");
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, kConnectionsInAll);
  // Started last: Run uses multi_ at once and needs its connection limits in place.
  thread_ = std::thread([this] { Run(); });
}

// The wakeup ends a poll in progress, and the join must come before the cleanup because Run uses
// the multi handle until it returns. Must not run inside a handler: a thread cannot join itself.
BackgroundDownloads::~BackgroundDownloads() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  thread_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void BackgroundDownloads::SetLimits(const TransferLimits& limits) {
  std::lock_guard lock(mutex_);
  limits_ = limits;
}

void BackgroundDownloads::Start(const std::string& url, const fs::path& target, ProgressHandler progress,
                                DoneHandler done) {
  const std::string scheme = CheckedScheme(url);
  auto t = std::make_unique<Transfer>(target);
  t->http = scheme != "file";
  t->progress = std::move(progress);
  t->done = std::move(done);
  t->easy = curl_easy_init();
  if (!t->easy) throw std::runtime_error("cannot start a transfer");
  CURL* e = t->easy;
  // Copied under the lock, so a concurrent SetLimits affects this transfer wholly or not at all.
  TransferLimits limits;
  {
    std::lock_guard lock(mutex_);
    limits = limits_;
  }
  detail::SetCommonOptions(e, url, limits, t->watch);
  // Makes curl fail on a status of 400 or above; other non-2xx answers are caught in OnWrite and
  // Finish.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  {
    // From here the worker owns the transfer. Queue and count change under one lock, so the count
    // cannot be decremented before it was incremented.
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(t));
    ++running_;
  }
  // Without this an idle worker could sleep out its poll before it sees the new transfer.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

size_t BackgroundDownloads::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void BackgroundDownloads::Run() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Transfer>> active;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      for (auto& t : incoming_) {
        curl_multi_add_handle(multi, t->easy);
        CURL* key = t->easy;
        active.emplace(key, std::move(t));
      }
      incoming_.clear();
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      // Copied first: the message is no longer valid once its handle is removed.
      const CURLcode result = msg->data.result;
      std::unique_ptr<Transfer> t = std::move(it->second);
      active.erase(it);
      curl_multi_remove_handle(multi, t->easy);
      // Called without the lock, so a done handler may call Start or running(); the latter still
      // counts this transfer. A handler must not throw, as nothing on this thread catches it.
      Finish(*t, result);
      std::lock_guard lock(mutex_);
      --running_;
    }
    // Returns early on socket activity or a wakeup, including a wakeup sent just before the poll
    // began.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Stopped: cancel what is still in flight (their temporaries go with them).
  for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
}

void BackgroundDownloads::Finish(Transfer& t, int code) {
  const auto result = static_cast<CURLcode>(code);
  std::string error;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  // The most specific cause comes first: after a failed write or a refused status, curl itself
  // reports only a write error.
  if (!t.file.error().empty()) {
    error = t.file.error();
  } else if (t.refusedStatus) {
    error = "HTTP " + std::to_string(t.refusedStatus);
  } else if (result == CURLE_HTTP_RETURNED_ERROR || (result == CURLE_OK && t.http && (status < 200 || status >= 300))) {
    error = "HTTP " + std::to_string(status);
  } else if (result != CURLE_OK) {
    error = detail::FailureText(result, t.watch);
  } else {
    // An announced 1000 bytes with 900 written gives "incomplete: 900 of 1000 bytes". A total of
    // -1 means unknown and skips the check.
    curl_off_t total = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (total >= 0 && static_cast<uint64_t>(total) != t.written)
      error = "incomplete: " + std::to_string(t.written) + " of " + std::to_string(total) + " bytes";
  }
  // Commit is tried only when nothing failed before, and its own failure leads to Discard as well.
  // The handler comes last, when the file's fate is settled.
  if (error.empty() && !t.file.Commit()) error = t.file.error();
  if (!error.empty()) t.file.Discard();
  if (t.done) t.done(DownloadOutcome{error.empty(), error, t.written});
}

}  // namespace engine
