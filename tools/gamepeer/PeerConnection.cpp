/*
 * Reads request frames from one connected socket and writes packets to it; the object owns the
 * descriptor and closes it. Each recv is preceded by WaitReadable, which cuts the caller's
 * deadline at the end of life. ReadFrame calls ReadExactly twice, for the header and then for the
 * body whose length the header gives. After Close the descriptor is -1, and reads and sends fail
 * at once.
 */
#include "tools/gamepeer/PeerConnection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace gamepeer {

PeerConnection::PeerConnection(int fd, Clock::time_point endOfLife) : fd_(fd), endOfLife_(endOfLife) {
  // TCP_NODELAY stops the kernel from holding back small writes to merge them, which would undo
  // the cuts made by Send.
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

PeerConnection::~PeerConnection() { Close(); }

void PeerConnection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool PeerConnection::WaitReadable(Clock::time_point deadline) {
  deadline = std::min(deadline, endOfLife_);
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    // poll also returns above 0 for a hang-up or socket error, so true means only that recv has
    // something to report.
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
  }
}

std::optional<std::string> PeerConnection::ReadExactly(std::size_t n, std::chrono::milliseconds timeout) {
  if (fd_ < 0) return std::nullopt;
  // One deadline covers all n bytes, so a client that trickles data cannot stretch the wait.
  auto deadline = Clock::now() + timeout;
  std::string out(n, '\0');
  std::size_t got = 0;
  // For n = 0 the loop is skipped and an empty string comes back, so a frame without a body is a
  // success.
  while (got < n) {
    if (!WaitReadable(deadline)) return std::nullopt;
    ssize_t r = ::recv(fd_, out.data() + got, n - got, 0);
    if (r == 0) return std::nullopt;
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::nullopt;
    }
    got += static_cast<std::size_t>(r);
  }
  return out;
}

std::optional<ClientFrame> PeerConnection::ReadFrame(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  auto header = ReadExactly(kRequestHeaderSize, timeout);
  if (!header) return std::nullopt;
  ClientFrame frame = DecodeRequestHeader(*header);
  // The length is signed on the wire: FF FF FF FF decodes to -1, which as a size_t would ask for a
  // huge buffer.
  if (frame.bodyLength < 0) return std::nullopt;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // The body gets what the header left over: 700 of 1000 ms if the header took 300, and at least 1
  // ms so that bytes already here can still be read.
  auto body = ReadExactly(static_cast<std::size_t>(frame.bodyLength), std::max(left, std::chrono::milliseconds(1)));
  if (!body) return std::nullopt;
  frame.body = std::move(*body);
  if (frame.zip == 1) {
    auto decoded = Gunzip(frame.body);
    // A body that does not gunzip leaves decoded empty; the raw bytes stay in frame.body.
    frame.decoded = decoded ? std::move(*decoded) : std::string();
  } else {
    frame.decoded = frame.body;
  }
  return frame;
}

bool PeerConnection::Send(std::string_view bytes, std::span<const std::size_t> splitAt,
                          std::chrono::milliseconds pause) {
  if (fd_ < 0) return false;
  std::size_t from = 0;
  auto writeAll = [&](std::string_view part) {
    while (!part.empty()) {
      if (Clock::now() >= endOfLife_) return false;
      // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
      // SIGPIPE that would end the process.
      ssize_t w = ::send(fd_, part.data(), part.size(), MSG_NOSIGNAL);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      part.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
  };
  for (std::size_t cut : splitAt) {
    cut = std::min(cut, bytes.size());
    // Cuts {3, 15} on 10 bytes write 0-3 and 3-10, since 15 is clamped to 10; a repeated or
    // descending cut is skipped.
    if (cut <= from) continue;
    if (!writeAll(bytes.substr(from, cut - from))) return false;
    from = cut;
    std::this_thread::sleep_for(pause);
  }
  return writeAll(bytes.substr(from));
}

bool PeerConnection::SendPacket(const ServerPacket& packet, std::span<const std::size_t> splitAt) {
  return Send(EncodePacket(packet), splitAt);
}

bool PeerConnection::WaitForClientClose(std::chrono::milliseconds timeout) {
  if (fd_ < 0) return true;
  auto deadline = Clock::now() + timeout;
  char sink[4096];
  for (;;) {
    if (!WaitReadable(deadline)) return false;
    ssize_t r = ::recv(fd_, sink, sizeof sink, 0);
    if (r == 0) return true;
    if (r < 0 && errno != EINTR && errno != EAGAIN) return true;  // reset counts as closed
  }
}

}  // namespace gamepeer
