#include "net/SocketFrames.h"

#include <stdexcept>
#include <string>

namespace net {

std::vector<std::uint8_t> EncodeSocketFrame(std::span<const std::uint8_t> body) {
  if (body.size() > kMaxSocketBody)
    throw std::length_error("a socket message holds at most 65535 bytes, this one has " +
                            std::to_string(body.size()));
  std::vector<std::uint8_t> frame;
  frame.reserve(2 + body.size());
  frame.push_back(static_cast<std::uint8_t>(body.size()));
  frame.push_back(static_cast<std::uint8_t>(body.size() >> 8));
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

void SocketFrameReader::Append(std::span<const std::uint8_t> bytes) {
  // The unread rest moves to the front, so the accumulator holds only what waits.
  if (position_ > 0) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ = 0;
  }
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

std::optional<std::span<const std::uint8_t>> SocketFrameReader::NextBody() {
  std::size_t left = bytes_.size() - position_;
  if (left < 3) return std::nullopt;
  std::size_t length = bytes_[position_] | (static_cast<std::size_t>(bytes_[position_ + 1]) << 8);
  if (left - 2 < length) return std::nullopt;
  std::span<const std::uint8_t> body(bytes_.data() + position_ + 2, length);
  position_ += 2 + length;
  return body;
}

}  // namespace net
