#pragma once
// The server end of one accepted client connection. Every blocking call waits at
// most for its time-out and never past the peer's end of life.

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/gamepeer/WireFormat.h"

namespace gamepeer {

class PeerConnection {
 public:
  using Clock = std::chrono::steady_clock;

  PeerConnection(int fd, Clock::time_point endOfLife);
  ~PeerConnection();  // closes
  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

  // The next request frame, or nothing on time-out, end of stream or error.
  std::optional<ClientFrame> ReadFrame(std::chrono::milliseconds timeout);
  // Exactly `n` bytes, or nothing.
  std::optional<std::string> ReadExactly(std::size_t n, std::chrono::milliseconds timeout);

  // Writes the bytes, cut at the given offsets (ascending) into separate writes
  // with a short pause between them so the client sees separate reads.
  bool Send(std::string_view bytes, std::span<const std::size_t> splitAt = {},
            std::chrono::milliseconds pause = std::chrono::milliseconds(5));
  bool SendPacket(const ServerPacket& packet, std::span<const std::size_t> splitAt = {});

  // True once the client has closed its side (end of stream) within the time-out.
  // Bytes arriving meanwhile are discarded.
  bool WaitForClientClose(std::chrono::milliseconds timeout);

  void Close();
  bool open() const { return fd_ >= 0; }

 private:
  // Waits until the socket is readable (true) or the time-out / end of life passes.
  bool WaitReadable(Clock::time_point deadline);

  int fd_;
  Clock::time_point endOfLife_;
};

}  // namespace gamepeer
