/*
 * Unpacks a zip archive into a confined output folder, on a detached thread through UnZipFile or
 * on the caller's thread through ExecuteUnZip. UnZipFile claims the run with the running flag,
 * clears the previous result, checks both paths and gives the thread its own copies of the inputs.
 * Extract then checks the paths again, opens the archive, adds up the declared sizes and writes
 * the entries one by one through TempFile. Progress and errors travel through the shared State,
 * and Extract stores isDone last. The exception type decides the archive's fate: Refused leaves it
 * in place, other failures let it be deleted.
 */
#include "resources/Zipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SafePath.h"

namespace Tessaro {

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyBuffer = 256 * 1024;

// Without a running engine this answers an empty root, which ConfinedOutput turns into a refusal.
std::string RootOfRunningEngine() {
  engine::Engine* engine = engine::Engine::TryGet();
  return engine ? engine->application().persistentDataPath() : std::string();
}

std::vector<std::string> FoldersOfRunningEngine() {
  std::vector<std::string> out;
  if (engine::Engine* engine = engine::Engine::TryGet())
    for (const auto& folder : engine::ApplicationFolders(engine->application().info())) out.push_back(folder.string());
  return out;
}

// A run refused before it began: nothing may be touched, the archive included.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns UnsafePathError into Refused, the type Extract looks for when it decides whether the
// archive may be deleted.
fs::path ConfinedArchive(const std::string& zipFile, const std::vector<std::string>& folders) {
  const std::vector<fs::path> roots(folders.begin(), folders.end());
  try {
    return engine::ConfineTo(roots, zipFile);
  } catch (const engine::UnsafePathError& e) {
    throw Refused(std::string("refused archive: ") + e.what());
  }
}

fs::path ConfinedOutput(const std::string& outDir, const std::string& root) {
  try {
    // Thrown inside the try on purpose: a missing root takes the same way out as an unsafe path
    // and ends as Refused.
    if (root.empty()) throw engine::UnsafePathError("no persistent data folder");
    const fs::path out = engine::ResolveInside(root, outDir);
    engine::RefuseSymlinksBelow(root, out);
    return out;
  } catch (const engine::UnsafePathError& e) {
    throw Refused("refused output folder \"" + outDir + "\": " + e.what());
  }
}

// The archive, closed without writing when it goes.
struct Archive {
  // A file that does not open as a zip archive is refused: it is left alone.
  explicit Archive(const std::string& path) {
    int code = 0;
    za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za) {
      zip_error_t error;
      // zip_open reports only a number here, so an error object is built to get its text. The
      // message is copied before zip_error_fini releases that object.
      zip_error_init_with_code(&error, code);
      std::string message = "cannot open archive " + path + ": " + zip_error_strerror(&error);
      zip_error_fini(&error);
      throw Refused(message);
    }
  }
  ~Archive() { Close(); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  void Close() {
    // zip_discard frees the handle without writing changes back. Clearing za afterwards makes a
    // second Close, such as the destructor's, do nothing.
    if (za) zip_discard(za);
    za = nullptr;
  }
  zip_t* za = nullptr;
};

struct EntryStream {
  // A failed open throws from the constructor, so the destructor never runs with a null zf.
  EntryStream(zip_t* za, zip_uint64_t index, const std::string& name) : zf(zip_fopen_index(za, index, 0)) {
    if (!zf) throw std::runtime_error("cannot read entry " + name + ": " + zip_strerror(za));
  }
  ~EntryStream() { zip_fclose(zf); }
  EntryStream(const EntryStream&) = delete;
  EntryStream& operator=(const EntryStream&) = delete;
  zip_file_t* zf;
};

// A temporary sibling of the target; removed unless it was renamed over the target.
struct TempFile {
  explicit TempFile(const fs::path& target) : path(target) {
    // Appends to the file name without a separator: "a/b.txt" becomes "a/b.txt.unzip-tmp". Staying
    // in the target's folder lets the later rename replace the target in one step.
    path += ".unzip-tmp";
    // O_TRUNC empties a leftover from an interrupted run, and O_NOFOLLOW makes the open fail when
    // the temporary name is itself a symbolic link.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
  }
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!kept) ::unlink(path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void Write(const char* data, size_t size) {
    while (size > 0) {
      ssize_t n = ::write(fd, data, size);
      // A signal can interrupt the call before any byte is written; the same bytes are then tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes sets no errno, so it is reported as a full disk instead of looping
      // forever.
      if (n <= 0) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(n < 0 ? errno : ENOSPC));
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  void ReplaceTarget(const fs::path& target) {
    int rc = ::close(fd);
    // Cleared before the result is checked: the descriptor must not be closed a second time by the
    // destructor when the throw below unwinds.
    fd = -1;
    if (rc != 0) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    if (::rename(path.c_str(), target.c_str()) != 0)
      throw std::runtime_error("cannot replace " + target.string() + ": " + std::strerror(errno));
    // Set only after the rename succeeded; until then the destructor unlinks the temporary file.
    kept = true;
  }

  fs::path path;
  int fd = -1;
  bool kept = false;
};

bool IsSymlinkEntry(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  // Archives made on Unix keep the file mode in the upper 16 bits. For example 0xA1FF0000 shifts
  // down to 0xA1FF, octal 0120777, whose type bits are those of a symbolic link.
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

// --- the handle ---------------------------------------------------------------------

Zipper::ZipperAsyncOperation::ZipperAsyncOperation(AsyncOp aop, std::shared_future<void> ar)
    : _aop(std::move(aop)), _innerAsyncResult(std::move(ar)) {}

bool Zipper::ZipperAsyncOperation::IsCompleted() const {
  // A handle without a valid future counts as completed. The zero timeout makes this a poll that
  // does not block.
  return !_innerAsyncResult.valid() ||
         _innerAsyncResult.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Zipper::ZipperAsyncOperation::EndInvode() {
  // Waits without raising anything: a failed extraction is reported through isError and error, not
  // through the future.
  if (_innerAsyncResult.valid()) _innerAsyncResult.wait();
}

// --- the zipper ---------------------------------------------------------------------

Zipper::Zipper(std::string zipFile, std::string outDir)
    : Zipper(std::move(zipFile), std::move(outDir), RootOfRunningEngine(), FoldersOfRunningEngine()) {}

Zipper::Zipper(std::string zipFile, std::string outDir, std::string root, std::vector<std::string> archiveFolders)
    : _zipFile(std::move(zipFile)), _outDir(std::move(outDir)), root_(std::move(root)),
      archiveFolders_(std::move(archiveFolders)) {
  // With no archive folders given, the root serves as the single one. If the root is empty too,
  // the list stays empty and ConfinedOutput's check refuses the run.
  if (archiveFolders_.empty() && !root_.empty()) archiveFolders_.push_back(root_);
}

std::string Zipper::Refusal(const std::string& zipFile, const std::string& outDir, const std::string& root,
                            const std::vector<std::string>& archiveFolders) {
  try {
    // The resulting paths are dropped, since Extract works them out again for itself. The archive
    // is checked first, so its message wins when both paths are bad.
    ConfinedArchive(zipFile, archiveFolders);
    ConfinedOutput(outDir, root);
  } catch (const Refused& e) {
    return e.what();
  }
  return {};
}

float Zipper::progress() const { return state_->progress.load(std::memory_order_acquire); }
// Pairs with the release store at the end of a run: whoever reads true here also sees the progress
// and error written before it.
bool Zipper::isDone() const { return state_->isDone.load(std::memory_order_acquire); }
bool Zipper::isError() const { return state_->isError.load(std::memory_order_acquire); }

std::string Zipper::error() const {
  std::lock_guard lock(state_->errorLock);
  return state_->error;
}

void Zipper::State::Fail(const std::string& message) {
  std::lock_guard lock(errorLock);
  // A relaxed read is enough because errorLock is held. If extraction fails and deleting the
  // archive fails too, the extraction error stays.
  if (isError.load(std::memory_order_relaxed)) return;  // the first failure is the one reported
  error = message;
  isError.store(true, std::memory_order_release);
}

Zipper::ZipperAsyncOperation Zipper::UnZipFile() {
  // The exchange tests and claims in one step, so two calls at once cannot both start a run.
  if (state_->running.exchange(true)) {
    engine::Log::Errorf("UnZipFile: {} is being extracted already", _zipFile);
    return *running_;
  }
  // A new run starts from a clean slate.
  {
    std::lock_guard lock(state_->errorLock);
    state_->error.clear();
    state_->isError.store(false, std::memory_order_relaxed);
  }
  state_->progress.store(0, std::memory_order_relaxed);
  state_->isDone.store(false, std::memory_order_release);

  // Refusals are known at once: the script hears of them from this call.
  if (std::string refusal = Refusal(_zipFile, _outDir, root_, archiveFolders_); !refusal.empty()) {
    const std::string message = "UnZipFile: " + refusal;
    engine::Log::Error(message);
    // The state keeps the bare refusal, while the log and the raised error carry the "UnZipFile: "
    // prefix.
    state_->Fail(refusal);
    state_->progress.store(1, std::memory_order_release);
    state_->isDone.store(true, std::memory_order_release);
    state_->running.store(false, std::memory_order_release);
    throw engine::UnsafePathError(message);
  }

  // Copies the settings and shares the state instead of capturing this. A later SetLimits
  // therefore affects the next run, not the one under way.
  AsyncOp op = [state = state_, root = root_, folders = archiveFolders_, limits = limits_](
                   const std::string& zipFile, const std::string& outDir) {
    Extract(*state, zipFile, outDir, root, folders, limits);
  };
  auto finished = std::make_shared<std::promise<void>>();
  std::shared_future<void> result = finished->get_future().share();
  running_ = std::make_shared<ZipperAsyncOperation>(op, result);
  // The run owns everything it touches; it may outlive this zipper.
  std::thread([op, finished, state = state_, zipFile = _zipFile, outDir = _outDir] {
    op(zipFile, outDir);
    // Cleared before the promise is fulfilled, so a caller woken by EndInvode can start the next
    // run without being turned away as a duplicate.
    state->running.store(false, std::memory_order_release);
    finished->set_value();
  }).detach();
  return *running_;
}

void Zipper::ExecuteUnZip(const std::string& zipFile, const std::string& outDir) {
  // Blocks until the extraction ends; failures are recorded in the state, as they are for the
  // threaded run.
  Extract(*state_, zipFile, outDir, root_, archiveFolders_, limits_);
}

void Zipper::Extract(State& state, const std::string& zipFile, const std::string& outDir, const std::string& root,
                     const std::vector<std::string>& archiveFolders, const ZipLimits& limits) {
  state.progress.store(0, std::memory_order_release);
  // Declared outside the try so that the archive is still open on leaving it, and can be closed
  // explicitly before the file is deleted.
  std::unique_ptr<Archive> archive;
  fs::path archivePath;
  bool refused = false;
  try {
    archivePath = ConfinedArchive(zipFile, archiveFolders);
    const fs::path out = ConfinedOutput(outDir, root);
    archive = std::make_unique<Archive>(archivePath.string());
    // Comes after the archive was opened: a file that is not a zip is refused without leaving a
    // new output folder behind.
    fs::create_directories(out);
    zip_t* za = archive->za;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) throw std::runtime_error("cannot read archive " + zipFile);
    const auto entries = static_cast<zip_uint64_t>(count);
    if (entries > limits.maxEntries)
      throw std::runtime_error("archive " + zipFile + " has " + std::to_string(entries) + " entries, more than " +
                               std::to_string(limits.maxEntries));

    // Declared sizes first: an archive that would unpack too large is refused before
    // anything is written.
    std::vector<zip_uint64_t> declared(entries);
    zip_uint64_t total = 0;
    for (zip_uint64_t i = 0; i < entries; ++i) {
      zip_stat_t st;
      // The size field is meaningful only when its valid bit is set; an entry without a declared
      // size fails the run.
      if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw std::runtime_error("cannot read archive " + zipFile + ": " + zip_strerror(za));
      declared[i] = st.size;
      // Written as a subtraction so the sum cannot overflow. total never exceeds the cap: with a
      // cap of 100 and 70 counted, 30 are left, and an entry of 40 fails.
      if (st.size > limits.maxTotalBytes - total)
        throw std::runtime_error("archive " + zipFile + " unpacks to more than " +
                                 std::to_string(limits.maxTotalBytes) + " bytes");
      total += st.size;
    }

    std::vector<char> buffer(kCopyBuffer);
    zip_uint64_t unpacked = 0;
    for (zip_uint64_t i = 0; i < entries; ++i) {
      state.progress.store(static_cast<float>(i + 1) / static_cast<float>(entries), std::memory_order_release);
      const char* rawName = zip_get_name(za, i, 0);
      if (!rawName) throw std::runtime_error("cannot read archive " + zipFile + ": " + zip_strerror(za));
      const std::string name = rawName;
      // Not a Refused, so the archive is deleted after this failure. Entries replaced earlier in
      // the loop stay in the output folder.
      if (IsSymlinkEntry(za, i)) throw engine::UnsafePathError("refused entry \"" + name + "\": a symbolic link");
      const fs::path target = engine::JoinInside(out, name);
      engine::RefuseSymlinksBelow(out, target);
      // A trailing slash marks a folder entry, which has no content to copy.
      if (name.back() == '/') {
        fs::create_directories(target);
        continue;
      }
      fs::create_directories(target.parent_path());
      // Opened before the temporary file, so an entry that cannot be read creates no file at all.
      EntryStream entry(za, i, name);
      TempFile temp(target);
      zip_uint64_t written = 0;
      for (;;) {
        zip_int64_t n = zip_fread(entry.zf, buffer.data(), buffer.size());
        if (n < 0) throw std::runtime_error("cannot read entry " + name + ": " + zip_file_strerror(entry.zf));
        if (n == 0) break;
        written += static_cast<zip_uint64_t>(n);
        unpacked += static_cast<zip_uint64_t>(n);
        // Checked before the chunk is written. With 1000 bytes declared and 900 written, a chunk
        // of 200 makes 1100 and throws; TempFile's destructor removes the partial file and the old
        // target stays.
        if (written > declared[i] || unpacked > limits.maxTotalBytes)
          throw std::runtime_error("entry " + name + " unpacks to more than its declared " +
                                   std::to_string(declared[i]) + " bytes");
        temp.Write(buffer.data(), static_cast<size_t>(n));
      }
      temp.ReplaceTarget(target);
    }
  } catch (const Refused& e) {
    refused = true;
    state.Fail(e.what());
  } catch (const std::exception& e) {
    state.Fail(e.what());
  }
  // Close the archive, then delete it, unless the run was refused.
  archive.reset();
  // The error_code overloads report failures without throwing. This code stands outside the try,
  // where an exception would leave the thread's function and end the process.
  std::error_code ec;
  // When remove answers false without setting ec, the file was already gone, which is no failure.
  if (!refused && fs::exists(archivePath, ec) && !fs::remove(archivePath, ec) && ec)
    state.Fail("cannot delete archive " + zipFile + ": " + ec.message());
  state.progress.store(1, std::memory_order_release);
  // Stored after the deletion and its possible error, so a poller that sees isDone finds the final
  // result.
  state.isDone.store(true, std::memory_order_release);
}

}  // namespace Tessaro
