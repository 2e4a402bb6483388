#pragma once
// Extracts one zip archive into a folder on a thread of its own, so the update
// script can unpack a downloaded archive without stopping the frame loop. The
// script polls progress, isDone, isError and error each frame; they are safe to read
// while the extraction writes them, and the error fields are final once isDone
// reads true. When the extraction ends, successfully or not, the archive is deleted.
//
// A refused run touches nothing: an archive outside the application's own folders
// (data, persistent data, temporary cache), an output folder outside the persistent
// data folder, or a file that is not a zip archive ends the run with the error and
// the archive where it was. UnZipFile also raises those refusals to its caller.
//
// The output folder must lie inside the persistent data folder, and every entry
// inside the output folder: absolute names, drive letters, backslashes, ".."
// components, symbolic-link entries and paths through symbolic links already there
// are refused. File entries get their folders made. Each file goes to a temporary
// sibling first and replaces the old one by a rename, so a file that is open (a
// bundle) never reads half-written bytes. Entry count and total size are capped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tessaro {

// Caps that refuse archive bombs before anything is written: declared sizes are
// checked up front, real sizes while the entries are read.
struct ZipLimits {
  uint64_t maxEntries = 100'000;
  uint64_t maxTotalBytes = uint64_t{2} << 30;  // 2 GiB unpacked
};

class Zipper {
 public:
  // The extraction of one archive into one folder.
  using AsyncOp = std::function<void(const std::string& zipFile, const std::string& outDir)>;

  // The handle of one started extraction.
  class ZipperAsyncOperation {
   public:
    ZipperAsyncOperation(AsyncOp aop, std::shared_future<void> ar);
    // Whether the run has finished.
    bool IsCompleted() const;
    // Waits until the run has finished.
    void EndInvode();

   private:
    AsyncOp _aop;
    std::shared_future<void> _innerAsyncResult;
  };

  // The output folder must lie in the running engine's persistent data folder, the
  // archive in one of its application folders.
  Zipper(std::string zipFile, std::string outDir);
  // Native: the folder the output must lie in given explicitly, and the folders the
  // archive may be read and deleted in (root alone when none are given).
  Zipper(std::string zipFile, std::string outDir, std::string root, std::vector<std::string> archiveFolders = {});

  // Starts the extraction on a thread of its own. While one runs, a second call is
  // refused with an error log and answers the running one's handle. A refused
  // archive or output folder is logged, ends the run at once and is raised.
  ZipperAsyncOperation UnZipFile();

  float progress() const;  // 0 to 1: entry i of n sets i/n before it is written; 1 when done
  bool isDone() const;
  bool isError() const;
  std::string error() const;  // the failure's message, "" until then

  // The extraction itself, on the calling thread.
  void ExecuteUnZip(const std::string& zipFile, const std::string& outDir);

  void SetLimits(const ZipLimits& limits) { limits_ = limits; }
  const ZipLimits& limits() const { return limits_; }

 private:
  // The fields the run writes; shared with it, so a zipper dropped by its script
  // while the run goes on leaves the run nothing dangling.
  struct State {
    std::atomic<float> progress{0};
    std::atomic<bool> isError{false};
    std::atomic<bool> isDone{false};
    std::atomic<bool> running{false};
    mutable std::mutex errorLock;
    std::string error;
    void Fail(const std::string& message);
  };
  // Why a run over these paths is refused, or "".
  static std::string Refusal(const std::string& zipFile, const std::string& outDir, const std::string& root,
                             const std::vector<std::string>& archiveFolders);
  static void Extract(State& state, const std::string& zipFile, const std::string& outDir, const std::string& root,
                      const std::vector<std::string>& archiveFolders, const ZipLimits& limits);

  std::string _zipFile;
  std::string _outDir;
  std::string root_;
  std::vector<std::string> archiveFolders_;
  ZipLimits limits_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::shared_ptr<ZipperAsyncOperation> running_;
};

using ZipperAsyncOperation = Zipper::ZipperAsyncOperation;

}  // namespace Tessaro
