#pragma once
// Downloads one large file over HTTP into a local path, resuming where an earlier,
// interrupted download of the same file stopped. The scripts add it to a scene
// object and call DownLoad; it asks the server for the length (HEAD), keeps the
// bytes already on disk, requests only the missing range and appends what arrives
// frame by frame. The outcome reaches the script function as a number:
//
//   0  the length or the ranged request failed (logged), then the final code
//   1  the file is complete (its length on disk equals the server's)  -- final
//   2  the script stopped the run through isStop, then the final code
//   3  the run ended with the file incomplete                          -- final
//
// Every run ends with exactly one final code, also a run cut short by a second
// DownLoad or by the component's end; 0 and 2 come just before it, and a run that
// reported 0 never ends with 1. The ranged request asks for the rest of the file
// ("bytes=400-"); a ranged answer must be 206 with a Content-Range starting at the
// bytes on disk; a 200 (a server that ignores Range) truncates the file and writes
// it from the start. An answer longer than the server's length puts the file back to
// what it held before that answer. A local file longer than the server's is
// truncated and fetched again. A ranged request that moves no byte for the stall
// limit (a minute unless set) fails with 0.
//
// Resuming: a stopped or failed run leaves the bytes received so far in place, and
// calling DownLoad again with the same URL and file resumes. The validator of the
// answer that began the file (its strong ETag, else its Last-Modified) is kept
// beside it as "<file>.validator" and sent as If-Range, so a server whose copy has
// changed sends the whole new file, which is then written from the start. The
// validator file goes once the file is complete.
//
// Targets must lie inside the persistent data folder. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/web/TransferLimits.h"
#include "platform/lua/ScriptCallback.h"

class WebRequestDownLoad : public engine::Component {
 public:
  static constexpr std::string_view kClassName = "WebRequestDownLoad";
  std::string_view className() const override { return kClassName; }

  using Callback = lua::ScriptCallback<int>;
  enum Code : int { kFailed = 0, kComplete = 1, kStopped = 2, kIncomplete = 3 };

  WebRequestDownLoad();
  ~WebRequestDownLoad() override;

  // Share of the file on disk, 0 to 1.
  float progress = 0;
  // Set when a run has ended, in any way; a new run does not clear it.
  bool isDone = false;
  // Set by the script to stop the running download; a new run does not clear it.
  bool isStop = false;

  // Starts a run for url into filePath (relative to the persistent data folder, or
  // an absolute path inside it). Throws engine::UnsafePathError for a target
  // outside it; the run going on, if any, is then left alone.
  void DownLoad(std::string url, std::string filePath, Callback callBack);
  // Bytes of the target on disk, as decimal text.
  std::string GetfileLength() const;
  int64_t fileLength() const { return fileLength_; }
  // The time limits of the requests of runs started from now on.
  void SetTransferLimits(const engine::TransferLimits& limits);

  void OnDestroy() override;

 private:
  struct Run;
  engine::Routine Download(std::shared_ptr<Run> run);
  // Writes what the request has received since the last call; false (and the
  // reason logged) when the answer cannot be used or the file cannot be written.
  bool WriteReceived(Run& run);
  void UpdateProgress(const Run& run);
  void Report(Run& run, Code code);
  // The end of a run: closes the file and gives the final code.
  void Finish(Run& run);
  // Ends the run going on at once, with its final code when report is set.
  void AbortRun(bool report);

  int64_t fileLength_ = 0;
  engine::TransferLimits limits_;
  std::shared_ptr<Run> run_;  // the run going on; holds the file stream and the request
  engine::RoutineHandle routine_;
};
