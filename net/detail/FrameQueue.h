#pragma once
// The frames waiting to go out on one socket. Everything queued leaves in one
// gathered write, each frame whole, and only one write is outstanding at a time.
// Used on the socket's completion thread only.

#include <cstdint>
#include <deque>
#include <vector>

#include <asio/buffer.hpp>

namespace net {

class FrameQueue {
 public:
  void Push(std::vector<std::uint8_t> frame) { queued_.push_back(std::move(frame)); }

  // The buffers of the next write, or none while one is outstanding or nothing
  // waits. They stay valid until Written().
  const std::vector<asio::const_buffer>* NextWrite() {
    if (!writing_.empty() || queued_.empty()) return nullptr;
    while (!queued_.empty()) {
      writing_.push_back(std::move(queued_.front()));
      queued_.pop_front();
    }
    buffers_.clear();
    for (const auto& frame : writing_) buffers_.push_back(asio::buffer(frame));
    return &buffers_;
  }
  // The outstanding write has completed.
  void Written() { writing_.clear(); }

 private:
  std::deque<std::vector<std::uint8_t>> queued_;
  std::vector<std::vector<std::uint8_t>> writing_;
  std::vector<asio::const_buffer> buffers_;
};

}  // namespace net
