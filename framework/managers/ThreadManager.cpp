/*
 * Runs queued requests on one worker thread and brings their results back to the main thread.
 * AddEvent pushes a request under m_lockObject and wakes WorkerLoop, which passes it to Handle; a
 * download then continues in downloads_, whose callbacks report through ReportProgress and Notify.
 * Both post a closure to mainThread_, where Deliver calls the stored callback and then the facade.
 * Awake has to run before Start, because it sets the queue, the data folder and the downloader
 * that the worker uses without checking them.
 */
#include "framework/managers/ThreadManager.h"

#include <fmt/format.h>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "framework/startup/AppFacade.h"
#include "core/NotiConst.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SafePath.h"
#include "platform/engine/web/BackgroundDownloads.h"

namespace Tessaro {

namespace fs = std::filesystem;

namespace {

// A request parameter as text: strings as they are, numbers in their decimal form.
std::string ParamText(const ThreadEvent& ev, size_t index) {
  if (index >= ev.evParams.size())
    throw std::out_of_range(fmt::format("{} needs parameter {}, the request has {}", ev.Key, index,
                                        ev.evParams.size()));
  const std::any& v = ev.evParams[index];
  // The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches the
  // exact stored type only. Each accepted type therefore needs its own line; a float or a bool
  // ends at the throw below.
  if (auto* s = std::any_cast<std::string>(&v)) return *s;
  if (auto* s = std::any_cast<std::string_view>(&v)) return std::string(*s);
  // A null pointer reads as empty text, since a std::string must not be built from null.
  if (auto* s = std::any_cast<const char*>(&v)) return *s ? *s : "";
  if (auto* n = std::any_cast<int>(&v)) return std::to_string(*n);
  if (auto* n = std::any_cast<int64_t>(&v)) return std::to_string(*n);
  if (auto* n = std::any_cast<double>(&v)) return fmt::format("{}", *n);
  throw std::invalid_argument(fmt::format("{} parameter {} is not text", ev.Key, index));
}

// Bytes received in KiB per second, two decimals. The first report of a transfer can
// come before any measurable time has passed; it reads 0.00.
std::string RateText(uint64_t received, double seconds) {
  // 25600 bytes in 2 seconds are 25 KiB over 2, which prints as "12.50 kb/s".
  double rate = seconds > 0 ? static_cast<double>(received) * (1.0 / 1024) / seconds : 0.0;
  return fmt::format("{:.2f} kb/s", rate);
}

}  // namespace

// The latest rate of one transfer, waiting for the main thread. A transfer that
// reports faster than frames run has its reports folded into the newest.
struct ThreadManager::Progress {
  std::mutex mutex;
  std::string text;
  // True from the posting of a delivery until that delivery takes the text. Both fields are
  // guarded by mutex.
  bool posted = false;
};

ThreadManager::ThreadManager() = default;

ThreadManager::~ThreadManager() { StopWorker(); }

void ThreadManager::Awake() {
  auto& engine = engine::Engine::Get();
  mainThread_ = &engine.mainThread();
  dataRoot_ = engine.application().persistentDataPath();
  self_ = engine::Ref<ThreadManager>(this);
  downloads_ = std::make_unique<engine::BackgroundDownloads>(limits_);
  created_ = true;
}

void ThreadManager::Start() {
  // Without Awake there is nothing for the worker to use. A second Start must not assign over a
  // running std::thread, which would terminate the program.
  if (!created_ || thread.joinable()) return;
  thread = std::thread([this] { WorkerLoop(); });
}

void ThreadManager::OnDestroy() { StopWorker(); }

void ThreadManager::SetTransferLimits(const engine::TransferLimits& limits) {
  limits_ = limits;
  if (downloads_) downloads_->SetLimits(limits);
}

void ThreadManager::StopWorker() {
  {
    // The flag is set under the lock so that the worker cannot miss it between testing its wait
    // condition and falling asleep.
    std::lock_guard lock(m_lockObject);
    stopping_ = true;
  }
  wake_.notify_all();
  // The join comes before the reset because the worker may be inside OnUpdateDownload, using
  // downloads_. Calling this again from the destructor after OnDestroy finds no thread to join and
  // an empty pointer.
  if (thread.joinable()) thread.join();
  downloads_.reset();  // cancels transfers in flight; nothing is posted after this
}

void ThreadManager::AddEvent(ThreadEvent ev, NoticeCallback callback) {
  {
    std::lock_guard lock(m_lockObject);
    func = std::move(callback);
    events.push_back(std::move(ev));
  }
  wake_.notify_one();
}

std::string ThreadManager::currDownFile() const {
  std::lock_guard lock(m_lockObject);
  return currDownFile_;
}

void ThreadManager::WorkerLoop() {
  std::unique_lock lock(m_lockObject);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !events.empty(); });
    // Stopping is tested before the queue, so requests still waiting at shutdown are not handled.
    if (stopping_) return;
    // The request leaves the queue before it is handled: one that throws is logged and not tried
    // again.
    ThreadEvent ev = std::move(events.front());
    events.pop_front();
    // The lock stays held while one request is handled: an AddEvent waits at most
    // for the start of one download.
    try {
      // An exception leaving the thread function would end the program, so a failed request is
      // caught here and the loop goes on.
      Handle(ev);
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    }
  }
}

void ThreadManager::Handle(const ThreadEvent& ev) {
  if (ev.Key == NotiConst::UPDATE_EXTRACT) return OnUpdateExtract(ev);
  if (ev.Key == NotiConst::UPDATE_DOWNLOAD) return OnUpdateDownload(ev);
  // Any other key, or none: dropped.
}

void ThreadManager::OnUpdateExtract(const ThreadEvent& ev) {
  engine::Log::Warning("Thread evParams: >>" + std::to_string(ev.evParams.size()));
  Notify(std::string(NotiConst::UPDATE_EXTRACT), {});
}

void ThreadManager::OnUpdateDownload(const ThreadEvent& ev) {
  const std::string url = ParamText(ev, 0);
  const std::string file = ParamText(ev, 1);
  if (dataRoot_.empty()) throw engine::UnsafePathError("refused download to \"" + file + "\": no persistent data folder");
  // The path is resolved and checked for symlinks before any folder is created, so a refused
  // target leaves nothing on disk.
  const fs::path target = engine::ResolveInside(dataRoot_, file);
  engine::RefuseSymlinksBelow(dataRoot_, target);
  fs::create_directories(target.parent_path());
  // No lock is taken here because WorkerLoop already holds m_lockObject, and a std::mutex must not
  // be locked twice by one thread.
  currDownFile_ = file;

  // One slot per transfer, shared by its progress callback and the closures waiting on the main
  // thread, so it lives as long as either needs it.
  auto slot = std::make_shared<Progress>();
  downloads_->Start(
      url, target,
      [this, slot](const engine::DownloadProgress& p) { ReportProgress(slot, RateText(p.received, p.seconds)); },
      [this, url, file](const engine::DownloadOutcome& outcome) {
        if (outcome.ok) {
          Notify(std::string(NotiConst::UPDATE_DOWNLOAD), std::any(file));
        } else {
          engine::Log::Errorf("Download of {} into {} failed: {}", url, file, outcome.error);
        }
      });
}

void ThreadManager::ReportProgress(const std::shared_ptr<Progress>& slot, std::string text) {
  {
    std::lock_guard lock(slot->mutex);
    slot->text = std::move(text);
    // With three reports before the next frame, the first posts a delivery and the other two only
    // replace the text, so a single notice carries the third rate.
    if (slot->posted) return;
    slot->posted = true;
  }
  mainThread_->Post([self = self_, slot] {
    std::string latest;
    {
      std::lock_guard lock(slot->mutex);
      latest = std::move(slot->text);
      // Cleared in the same locked step that takes the text: a report arriving later posts a new
      // delivery, so the newest rate is not lost.
      slot->posted = false;
    }
    if (self) self->Deliver(NotiData(std::string(NotiConst::UPDATE_PROGRESS), std::any(std::move(latest))));
  });
}

void ThreadManager::Notify(std::string name, std::any param) {
  mainThread_->Post([self = self_, notice = NotiData(std::move(name), std::move(param))] {
    if (self) self->Deliver(notice);
  });
}

void ThreadManager::Deliver(const NotiData& notice) {
  NoticeCallback callback;
  {
    std::lock_guard lock(m_lockObject);
    // The callback is copied under the lock and called after its release, because it may call
    // AddEvent, which takes the same mutex.
    callback = func;
  }
  if (callback) {
    try {
      callback.Invoke(notice);
    } catch (const std::exception& e) {
      // A failing callback is only logged, so the facade message below still goes out.
      engine::Log::Errorf("Exception in the {} callback: {}", notice.evName, e.what());
    }
  }
  facade()->SendMessageCommand(notice.evName, notice.evParam);
}

}  // namespace Tessaro
