#pragma once
// Frames of the framework socket, both directions: a 16-bit little-endian body
// length, then the body (at most 65535 bytes). Pure: no socket, so the cutting
// rules can be tested alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace net {

inline constexpr std::size_t kMaxSocketBody = 65535;

// Length and body in one buffer. Throws std::length_error for a body over 65535
// bytes: its length would wrap and the peer would lose the framing for good.
std::vector<std::uint8_t> EncodeSocketFrame(std::span<const std::uint8_t> body);

// The receive accumulator. Bytes are appended as they arrive; complete bodies
// are taken one at a time, in order. A body is taken only while at least three
// bytes are left, so an empty frame that ends the data waits for more.
class SocketFrameReader {
 public:
  void Append(std::span<const std::uint8_t> bytes);
  // The next complete body (valid until the next Append), or none.
  std::optional<std::span<const std::uint8_t>> NextBody();
  std::size_t Buffered() const { return bytes_.size() - position_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace net
