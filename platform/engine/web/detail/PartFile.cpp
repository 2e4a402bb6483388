#include "platform/engine/web/detail/PartFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine::detail {

namespace fs = std::filesystem;

namespace {
// Two transfers to one target never share a temporary.
std::atomic<uint64_t> nextPartId{1};
}  // namespace

PartFile::PartFile(fs::path target) : target_(std::move(target)), temp_(target_) {
  // Appended piece by piece: gcc 12 at -O3 mistakes one chained concatenation for an
  // overlapping copy (-Wrestrict).
  temp_ += ".";
  temp_ += std::to_string(nextPartId++);
  temp_ += ".part";
}

PartFile::~PartFile() {
  if (!committed_) Discard();
}

bool PartFile::Fail(const std::string& what, int errorNumber) {
  if (error_.empty()) error_ = what + ": " + std::strerror(errorNumber);
  return false;
}

bool PartFile::Open() {
  if (fd_ >= 0) return true;
  if (!error_.empty()) return false;
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return Fail("cannot write " + temp_.string(), errno);
  return true;
}

bool PartFile::Write(const char* data, size_t size) {
  if (!Open()) return false;
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot write " + temp_.string(), n < 0 ? errno : ENOSPC);
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool PartFile::Commit() {
  // An empty body writes nothing: the (empty) file is still due.
  if (!Open()) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    Fail("cannot write " + temp_.string(), errno);
    Discard();
    return false;
  }
  std::error_code ec;
  fs::rename(temp_, target_, ec);
  if (ec) {
    if (error_.empty()) error_ = "cannot replace " + target_.string() + ": " + ec.message();
    Discard();
    return false;
  }
  committed_ = true;
  return true;
}

void PartFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!committed_) ::unlink(temp_.c_str());
}

}  // namespace engine::detail
