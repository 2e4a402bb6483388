#include "framework/managers/BackgroundDownloads.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

namespace Tessaro {

namespace fs = std::filesystem;

namespace {

// Large receive buffers keep the number of writes (and progress reports) low.
constexpr long kReceiveBuffer = 512 * 1024;
constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long kStallSeconds = 60;
constexpr long kMaxRedirects = 5;
// Transfers beyond these wait inside curl; their files are opened only when bytes
// come, so a long queue holds no descriptors.
constexpr long kConnectionsPerHost = 6;
constexpr long kConnectionsInAll = 16;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string CheckedScheme(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) throw std::runtime_error("out of memory");
  CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  std::string scheme;
  if (rc == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = part;
    curl_free(part);
  }
  curl_url_cleanup(parsed);
  if (rc != CURLUE_OK) throw std::invalid_argument("malformed URL \"" + url + "\": " + curl_url_strerror(rc));
  if (scheme != "http" && scheme != "https" && scheme != "file")
    throw std::invalid_argument("unsupported URL scheme \"" + scheme + "\" in \"" + url + "\"");
  return scheme;
}

std::atomic<uint64_t> nextTransferId{1};

}  // namespace

struct BackgroundDownloads::Transfer {
  CURL* easy = nullptr;
  int fd = -1;
  fs::path target;
  fs::path temp;
  bool http = false;
  uint64_t written = 0;
  int writeErrno = 0;
  long refusedStatus = 0;  // a non-2xx answer whose body reached us
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  ProgressHandler progress;
  DoneHandler done;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (fd >= 0) ::close(fd);
  }

  bool Open() {
    if (fd >= 0) return true;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) writeErrno = errno;
    return fd >= 0;
  }

  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (t.http && (status < 200 || status >= 300)) {  // never store an error page
      t.refusedStatus = status;
      return 0;
    }
    if (!t.Open()) return 0;
    size_t left = bytes;
    while (left > 0) {
      ssize_t n = ::write(t.fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        t.writeErrno = n < 0 ? errno : ENOSPC;
        return 0;
      }
      data += n;
      left -= static_cast<size_t>(n);
    }
    t.written += bytes;
    if (t.progress) {
      curl_off_t total = -1;
      curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
      t.progress(DownloadProgress{t.written, static_cast<int64_t>(total), t.Seconds()});
    }
    return bytes;
  }
};

BackgroundDownloads::BackgroundDownloads() {
  InitCurlOnce();
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("cannot start the download thread");
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, kConnectionsInAll);
  thread_ = std::thread([this] { Run(); });
}

BackgroundDownloads::~BackgroundDownloads() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  thread_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void BackgroundDownloads::Start(const std::string& url, const fs::path& target, ProgressHandler progress,
                                DoneHandler done) {
  const std::string scheme = CheckedScheme(url);
  auto t = std::make_unique<Transfer>();
  t->target = target;
  t->temp = target;
  t->temp += "." + std::to_string(nextTransferId++) + ".part";
  t->http = scheme != "file";
  t->progress = std::move(progress);
  t->done = std::move(done);
  t->easy = curl_easy_init();
  if (!t->easy) throw std::runtime_error("cannot start a transfer");
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(t));
    ++running_;
  }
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
      const CURLcode result = msg->data.result;
      std::unique_ptr<Transfer> t = std::move(it->second);
      active.erase(it);
      curl_multi_remove_handle(multi, t->easy);
      Finish(*t, result);
      std::lock_guard lock(mutex_);
      --running_;
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Stopped: cancel what is still in flight.
  for (auto& [easy, t] : active) {
    curl_multi_remove_handle(multi, easy);
    if (t->fd >= 0) {
      ::close(t->fd);
      t->fd = -1;
      ::unlink(t->temp.c_str());
    }
  }
}

void BackgroundDownloads::Finish(Transfer& t, int code) {
  const auto result = static_cast<CURLcode>(code);
  std::string error;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (t.writeErrno) {
    error = "cannot write " + t.temp.string() + ": " + std::strerror(t.writeErrno);
  } else if (t.refusedStatus) {
    error = "HTTP " + std::to_string(t.refusedStatus);
  } else if (result == CURLE_HTTP_RETURNED_ERROR || (result == CURLE_OK && t.http && (status < 200 || status >= 300))) {
    error = "HTTP " + std::to_string(status);
  } else if (result != CURLE_OK) {
    error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(result));
  } else {
    curl_off_t total = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (total >= 0 && static_cast<uint64_t>(total) != t.written)
      error = "incomplete: " + std::to_string(t.written) + " of " + std::to_string(total) + " bytes";
  }
  if (error.empty() && !t.Open())  // an empty body: nothing was written, the file is still due
    error = "cannot write " + t.temp.string() + ": " + std::strerror(t.writeErrno);
  if (t.fd >= 0 && ::close(t.fd) != 0 && error.empty())
    error = "cannot write " + t.temp.string() + ": " + std::strerror(errno);
  t.fd = -1;
  if (error.empty()) {
    std::error_code ec;
    fs::rename(t.temp, t.target, ec);
    if (ec) error = "cannot replace " + t.target.string() + ": " + ec.message();
  }
  if (!error.empty()) ::unlink(t.temp.c_str());
  if (t.done) t.done(DownloadOutcome{error.empty(), error, t.written});
}

}  // namespace Tessaro
