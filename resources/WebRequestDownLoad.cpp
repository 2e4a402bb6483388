#include "resources/WebRequestDownLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/engine/core/AsyncOperation.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerPrefs.h"
#include "platform/engine/core/SafePath.h"
#include "platform/engine/web/WebRequest.h"

namespace fs = std::filesystem;

namespace {

// A whole decimal number, nothing around it.
std::optional<int64_t> ParseLength(std::string_view text) {
  int64_t value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// The first byte of "bytes 400-999/1000".
std::optional<int64_t> RangeStart(std::string_view contentRange) {
  constexpr std::string_view kUnit = "bytes ";
  if (!contentRange.starts_with(kUnit)) return std::nullopt;
  contentRange.remove_prefix(kUnit.size());
  auto dash = contentRange.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  return ParseLength(contentRange.substr(0, dash));
}

// The target, opened for writing without losing what is there.
class FileStream {
 public:
  explicit FileStream(const fs::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
  }
  ~FileStream() { Close(); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  int64_t Length() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw std::runtime_error("cannot read the length of " + path_.string());
    return static_cast<int64_t>(st.st_size);
  }
  void Truncate(int64_t length = 0) {
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) throw std::runtime_error("cannot truncate " + path_.string() + ": " + std::strerror(errno));
  }
  // Writes the bytes at the offset.
  void WriteAt(int64_t offset, const uint8_t* data, size_t size) {
    while (size > 0) {
      ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("cannot write " + path_.string() + ": " + std::strerror(errno));
      data += n;
      size -= static_cast<size_t>(n);
      offset += n;
    }
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  fs::path path_;
  int fd_ = -1;
};

constexpr int kHeadTimeoutSeconds = 30;

// Beside a partial file: the validator (entity tag or date) of the answer its first
// byte came from. A later run sends it as If-Range, so a server whose copy changed
// meanwhile answers with the whole new file instead of the tail of the new one.
fs::path ValidatorPath(const fs::path& target) {
  fs::path p = target;
  p += ".validator";
  return p;
}

// Empty when there is none, or when the stored text could not be a header value.
std::string ReadValidator(const fs::path& target) {
  std::ifstream in(ValidatorPath(target), std::ios::binary);
  if (!in) return {};
  std::string value(1024, '\0');
  in.read(value.data(), static_cast<std::streamsize>(value.size()));
  value.resize(static_cast<size_t>(in.gcount()));
  for (unsigned char c : value)
    if (c < 0x20 || c == 0x7f) return {};
  return value;
}

void ForgetValidator(const fs::path& target) {
  std::error_code ec;
  fs::remove(ValidatorPath(target), ec);
}

// A strong entity tag identifies the bytes; a weak one cannot guard a range, so the
// date is taken then.
std::string ValidatorOf(const engine::WebRequest& answer) {
  std::string tag = answer.GetResponseHeader("ETag");
  if (!tag.empty() && !tag.starts_with("W/")) return tag;
  return answer.GetResponseHeader("Last-Modified");
}

}  // namespace

struct WebRequestDownLoad::Run {
  std::string url;
  fs::path target;
  Callback callBack;
  bool aborted = false;  // replaced by a new run, or the component went away
  bool failed = false;   // code 0 was reported: the run cannot end complete

  int64_t total = -1;         // the server's length; -1 until the HEAD gave it
  int64_t requestedFrom = 0;  // the bytes on disk when the ranged request went out
  int64_t answerStart = 0;    // where the answer's first byte lies in the file
  std::unique_ptr<FileStream> fileStream;
  std::shared_ptr<engine::WebRequest> request;
  size_t index = 0;        // bytes of the answer written so far
  bool restarted = false;  // a 200 answer: the file is written again from 0
};

WebRequestDownLoad::WebRequestDownLoad() = default;

WebRequestDownLoad::~WebRequestDownLoad() { AbortRun(false); }

void WebRequestDownLoad::DownLoad(std::string url, std::string filePath, Callback callBack) {
  const std::string& root = engine::Engine::Get().application().persistentDataPath();
  if (root.empty()) throw engine::UnsafePathError("refused download to \"" + filePath + "\": no persistent data folder");
  fs::path target = engine::ResolveInside(root, filePath);
  engine::RefuseSymlinksBelow(root, target);

  // The run going on ends first, with its final code; a callback that starts yet
  // another run has that one replaced too.
  while (run_) {
    engine::Log::Warningf("WebRequestDownLoad: the download of {} is replaced by {}", run_->url, url);
    AbortRun(true);
  }
  auto run = std::make_shared<Run>();
  run->url = std::move(url);
  run->target = std::move(target);
  run->callBack = std::move(callBack);
  run_ = run;
  routine_ = StartRoutine(Download(std::move(run)));
}

std::string WebRequestDownLoad::GetfileLength() const { return std::to_string(fileLength_); }

void WebRequestDownLoad::OnDestroy() { AbortRun(true); }

void WebRequestDownLoad::AbortRun(bool report) {
  if (!run_) return;
  std::shared_ptr<Run> run = std::move(run_);
  run->aborted = true;
  if (run->request) run->request->Abort();
  run->request.reset();
  StopRoutine(routine_);
  if (report) {
    Finish(*run);
  } else {
    run->fileStream.reset();
    run->callBack.Clear();
  }
}

void WebRequestDownLoad::Report(Run& run, Code code) {
  if (code == kFailed) run.failed = true;
  if (run.aborted || !run.callBack) return;
  run.callBack.Invoke(static_cast<int>(code));
}

void WebRequestDownLoad::Finish(Run& run) {
  run.fileStream.reset();
  const bool complete = run.total >= 0 && !run.failed && fileLength_ == run.total;
  if (complete) {
    progress = 1.0f;
    ForgetValidator(run.target);
    engine::Log::Warning("isDone");
  }
  Callback callBack = std::move(run.callBack);
  run.callBack.Clear();
  if (run_.get() == &run) run_.reset();
  if (callBack) callBack.Invoke(complete ? kComplete : kIncomplete);
  callBack.Clear();
  isDone = true;
}

void WebRequestDownLoad::SetTransferLimits(const engine::TransferLimits& limits) { limits_ = limits; }

void WebRequestDownLoad::UpdateProgress(const Run& run) {
  if (run.total <= 0 || fileLength_ >= run.total)
    progress = 1.0f;
  else
    progress = static_cast<float>(fileLength_) / static_cast<float>(run.total);
}

bool WebRequestDownLoad::WriteReceived(Run& run) {
  const auto& data = run.request->data();
  if (data.empty()) return true;
  const long code = run.request->responseCode();
  if (code >= 400) return true;  // an error page: never written; the result reports it
  try {
    if (code == 200 && !run.restarted) {
      // The server ignored the range, or its copy changed since the file was begun:
      // it sends the whole file.
      run.restarted = true;
      if (run.requestedFrom > 0)
        engine::Log::Warningf("WebRequestDownLoad: {} answered the range with the whole file; writing it from the start",
                              run.url);
      run.fileStream->Truncate();
      fileLength_ = 0;
      run.answerStart = 0;
    } else if (code == 206) {
      auto start = RangeStart(run.request->GetResponseHeader("Content-Range"));
      if (run.index == 0 && start != run.requestedFrom) {
        engine::Log::Errorf("WebRequestDownLoad: {} answered bytes from \"{}\", not from {}", run.url,
                            run.request->GetResponseHeader("Content-Range"), run.requestedFrom);
        return false;
      }
    } else if (code != 200) {
      engine::Log::Errorf("WebRequestDownLoad: {} answered the ranged request with HTTP {}", run.url, code);
      return false;
    }
    if (run.index == 0 && run.answerStart == 0) {
      // This answer begins the file: its validator guards the runs that resume it.
      const std::string validator = ValidatorOf(*run.request);
      if (validator.empty() || !engine::WriteFileAtomically(ValidatorPath(run.target), validator))
        ForgetValidator(run.target);
    }
    size_t count = data.size();
    if (static_cast<int64_t>(count) > run.total - fileLength_) {
      // Not the file whose length the server gave: none of this answer can be trusted,
      // so the file goes back to what it held before it, and the next run asks again.
      engine::Log::Errorf("WebRequestDownLoad: {} sent more than its length of {} bytes", run.url, run.total);
      run.fileStream->Truncate(run.answerStart);
      fileLength_ = run.answerStart;
      run.request->ReleaseReceived();
      UpdateProgress(run);
      return false;
    }
    run.fileStream->WriteAt(fileLength_, data.data(), count);
    run.index += count;
    fileLength_ += static_cast<int64_t>(count);
    // On disk now: memory holds at most a frame's worth of the answer.
    run.request->ReleaseReceived();
    UpdateProgress(run);
  } catch (const std::exception& e) {
    engine::Log::Errorf("WebRequestDownLoad: {}", e.what());
    return false;
  }
  return true;
}

engine::Routine WebRequestDownLoad::Download(std::shared_ptr<Run> run) {
  // The length first.
  auto head = engine::WebRequest::Head(run->url);
  head->SetTimeout(kHeadTimeoutSeconds);
  head->SetLimits(limits_);
  run->request = head;
  head->Send();
  co_await engine::WaitFor(head);
  if (run->aborted) co_return;
  run->request.reset();

  std::optional<int64_t> total;
  if (head->result() != engine::WebRequestResult::Success) {
    engine::Log::Errorf("WebRequestDownLoad: HEAD {} failed: {}", run->url, head->error());
  } else if (head->responseCode() < 200 || head->responseCode() > 299) {
    engine::Log::Errorf("WebRequestDownLoad: HEAD {} answered HTTP {}", run->url, head->responseCode());
  } else if (!(total = ParseLength(head->GetResponseHeader("Content-Length")))) {
    engine::Log::Errorf("WebRequestDownLoad: HEAD {} gave no usable Content-Length (\"{}\")", run->url,
                        head->GetResponseHeader("Content-Length"));
  }

  bool ranged = false;
  if (total) {
    run->total = *total;
    try {
      fs::create_directories(run->target.parent_path());
      run->fileStream = std::make_unique<FileStream>(run->target);
      fileLength_ = run->fileStream->Length();
      if (fileLength_ > run->total) {
        engine::Log::Warningf("WebRequestDownLoad: {} is longer than the server's {} bytes; fetching it again",
                              run->target.string(), run->total);
        run->fileStream->Truncate();
        fileLength_ = 0;
      }
      UpdateProgress(*run);
      ranged = fileLength_ < run->total;
    } catch (const std::exception& e) {
      engine::Log::Errorf("WebRequestDownLoad: {}", e.what());
      total.reset();
      run->total = -1;
      run->fileStream.reset();
    }
  }
  if (!total) {
    Report(*run, kFailed);
    if (run->aborted) co_return;
    isDone = true;
  }

  if (ranged) {
    run->requestedFrom = fileLength_;
    run->answerStart = fileLength_;
    auto get = engine::WebRequest::Get(run->url);
    // Open-ended: the rest of the file, whatever its last byte's index.
    get->SetRequestHeader("Range", "bytes=" + std::to_string(fileLength_) + "-");
    if (fileLength_ > 0)
      if (std::string validator = ReadValidator(run->target); !validator.empty())
        get->SetRequestHeader("If-Range", validator);
    get->SetLimits(limits_);
    run->request = get;
    get->Send();
    for (;;) {
      if (get->isDone()) {
        // What arrived with the last read is written before the result is decided.
        bool usable = WriteReceived(*run);
        if (!usable || get->isNetworkError() || get->isHttpError()) {
          if (usable) engine::Log::Errorf("WebRequestDownLoad: GET {} failed: {}", run->url, get->error());
          Report(*run, kFailed);
          if (run->aborted) co_return;
          isDone = true;
        }
        break;
      }
      if (isStop) {
        if (!WriteReceived(*run)) run->failed = true;
        get->Abort();
        Report(*run, kStopped);
        if (run->aborted) co_return;
        isDone = true;
        break;
      }
      co_await engine::NextFrame();
      if (run->aborted) co_return;
      bool usable = WriteReceived(*run);
      if (!usable || get->isNetworkError() || get->isHttpError()) {
        if (usable) engine::Log::Errorf("WebRequestDownLoad: GET {} failed: {}", run->url, get->error());
        get->Abort();
        Report(*run, kFailed);
        if (run->aborted) co_return;
        isDone = true;
        break;
      }
    }
    run->request.reset();
  }

  // The end of every run: one final code.
  Finish(*run);
}
