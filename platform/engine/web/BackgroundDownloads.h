#pragma once
// Downloads into files on one background transfer thread (libcurl, many transfers
// at once). Each transfer streams its body into a temporary sibling of its target
// and renames it over the target only when the transfer succeeded: HTTP 2xx (or a
// file:// read) with every byte written. A failure never touches the target and
// leaves no temporary file behind. A transfer that stalls (see TransferLimits) fails.
//
// The handlers run on the transfer thread; the owner hands their news over to the
// thread it needs them on.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/web/TransferLimits.h"

namespace engine {

struct DownloadProgress {
  uint64_t received = 0;  // bytes written so far
  int64_t total = -1;     // bytes announced by the server; -1 when it said nothing
  double seconds = 0;     // since this transfer started
};

struct DownloadOutcome {
  bool ok = false;
  std::string error;  // why it failed, for the log
  uint64_t bytes = 0;
};

class BackgroundDownloads {
 public:
  using ProgressHandler = std::function<void(const DownloadProgress&)>;
  using DoneHandler = std::function<void(const DownloadOutcome&)>;

  explicit BackgroundDownloads(TransferLimits limits = {});
  // Cancels every transfer in flight (their temporary files are removed, their done
  // handlers are not called) and joins the thread.
  ~BackgroundDownloads();
  BackgroundDownloads(const BackgroundDownloads&) = delete;
  BackgroundDownloads& operator=(const BackgroundDownloads&) = delete;

  // For the transfers started from now on.
  void SetLimits(const TransferLimits& limits);

  // Starts a GET of an http, https or file URL into target and returns at once.
  // The target's folder must exist. Throws std::invalid_argument for a malformed URL
  // or another scheme. A target that cannot be written fails the transfer.
  // The done handler runs exactly once, after the last progress report.
  void Start(const std::string& url, const std::filesystem::path& target, ProgressHandler progress,
             DoneHandler done);

  // Transfers started and not yet done.
  size_t running() const;

 private:
  struct Transfer;
  void Run();
  void Finish(Transfer& transfer, int code);

  mutable std::mutex mutex_;
  TransferLimits limits_;
  std::vector<std::unique_ptr<Transfer>> incoming_;  // started, not yet on the thread
  size_t running_ = 0;
  bool stop_ = false;
  void* multi_ = nullptr;  // CURLM*
  std::thread thread_;
};

}  // namespace engine
