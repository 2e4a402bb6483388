#pragma once
// The worker-thread queue of the content update. One worker thread takes requests
// (ThreadEvent) in order: "UpdateDownload" [url, target file] starts a download into
// the file and "UpdateExtract" only reports back; other keys are dropped.
//
// Notices (NotiData) reach the main thread: the frame loop delivers each one to the
// manager's callback and then as a facade message of the same name, in the order
// they were raised. A script callback is never called on another thread.
//
// Download notices, per transfer: "UpdateProgress" (the rate, "12.50 kb/s") while
// bytes arrive, then "UpdateDownload" (the target path as requested) once, when the
// transfer has succeeded: HTTP 2xx and every byte in the file, with or without a
// Content-Length. A failed transfer (a stalled one too: no byte for a minute) logs an
// error, leaves the target as it was and raises no notice. Targets must lie inside the persistent data folder.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/Manager.h"
#include "framework/managers/ThreadEvent.h"
#include "platform/engine/web/TransferLimits.h"
#include "platform/lua/ScriptCallback.h"

namespace engine {
class BackgroundDownloads;
class MainThreadQueue;
}

namespace Tessaro {

class ThreadManager : public Manager {
 public:
  // A script function or a native one; called on the main thread only.
  using NoticeCallback = lua::ScriptCallback<NotiData>;

  ThreadManager();
  ~ThreadManager() override;

  std::string_view className() const override { return "Tessaro.ThreadManager"; }

  // Queues the request and makes func the receiver of every notice from now on
  // (also for requests still queued). Returns once the request is queued.
  void AddEvent(ThreadEvent ev, NoticeCallback func);

  // Target of the most recently started download, as requested.
  std::string currDownFile() const;

  // The time limits of downloads started from now on (main thread); a transfer that
  // stalls fails like any other.
  void SetTransferLimits(const engine::TransferLimits& limits);

  void Awake() override;      // creates the worker
  void Start() override;      // the first frame starts it
  void OnDestroy() override;  // stops the worker and cancels transfers in flight

 private:
  struct Progress;
  void ReportProgress(const std::shared_ptr<Progress>& slot, std::string text);
  void WorkerLoop();
  void Handle(const ThreadEvent& ev);
  void OnUpdateDownload(const ThreadEvent& ev);
  void OnUpdateExtract(const ThreadEvent& ev);
  // Hands a notice to the main thread.
  void Notify(std::string name, std::any param);
  // On the main thread: the callback, then the facade message.
  void Deliver(const NotiData& notice);
  void StopWorker();

  std::thread thread;
  NoticeCallback func;
  std::string currDownFile_;
  mutable std::mutex m_lockObject;  // the queue, func and currDownFile_
  std::condition_variable wake_;
  std::deque<ThreadEvent> events;
  bool stopping_ = false;
  bool created_ = false;

  std::string dataRoot_;                       // downloads stay inside it
  engine::MainThreadQueue* mainThread_ = nullptr;
  engine::Ref<ThreadManager> self_;            // read by delivered notices, main thread only
  std::unique_ptr<engine::BackgroundDownloads> downloads_;
  engine::TransferLimits limits_;
};

}  // namespace Tessaro
