#include "net/PacketReassembler.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <fmt/format.h>

#include "net/Gzip.h"

namespace net {
namespace {

// Standard blocks kept for reuse; enough for a consumer a few reads behind.
constexpr std::size_t kPoolMax = 8;

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

std::size_t DeliveredLength(std::span<const std::uint8_t> payload) {
  std::size_t n = payload.size();
  while (n > 0 && payload[n - 1] == 0) --n;
  return n;
}

PacketReassembler::PacketReassembler(std::size_t maxBodyLength, std::size_t readSize)
    : maxBodyLength_(std::min<std::size_t>(maxBodyLength, 0x7FFFFFFF)), readSize_(std::max<std::size_t>(readSize, 1)) {}

PacketReassembler::Block PacketReassembler::TakeBlock(std::size_t minCapacity, std::size_t& capacity) {
  if (minCapacity <= readSize_) {
    capacity = readSize_;
    for (const Block& b : pool_) {
      // Only the pool holds it: every packet cut from it has been released. The
      // fence pairs with the releasing thread's decrement before we overwrite it.
      if (b != block_ && b.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        return b;
      }
    }
    Block fresh(new std::uint8_t[readSize_]);
    if (pool_.size() < kPoolMax) pool_.push_back(fresh);
    return fresh;
  }
  // A packet larger than a standard block gets a block of its own.
  capacity = minCapacity;
  return Block(new std::uint8_t[minCapacity]);
}

void PacketReassembler::Rotate(std::size_t minCapacity) {
  std::size_t carried = end_ - begin_;
  std::size_t capacity = 0;
  Block next = TakeBlock(std::max(minCapacity, carried + 1), capacity);
  if (carried) std::memcpy(next.get(), block_.get() + begin_, carried);
  block_ = std::move(next);
  capacity_ = capacity;
  begin_ = 0;
  end_ = carried;
}

std::span<std::uint8_t> PacketReassembler::WritableSpace() {
  if (block_ && begin_ == end_) {
    // Everything cut; when no packet holds the block any more, start it over.
    bool pooled = std::find(pool_.begin(), pool_.end(), block_) != pool_.end();
    if (block_.use_count() == (pooled ? 2 : 1)) {
      std::atomic_thread_fence(std::memory_order_acquire);
      begin_ = end_ = 0;
    }
  }
  // Keep each packet contiguous in one block, and reads reasonably large.
  std::size_t need = pendingTotal_ ? pendingTotal_ : kReceiveHeaderSize;
  std::size_t have = end_ - begin_;
  std::size_t missing = need > have ? need - have : 1;
  std::size_t minRoom = std::max<std::size_t>(readSize_ / 8, 1);
  if (!block_ || begin_ + need > capacity_ || capacity_ - end_ < std::min(minRoom, missing)) {
    Rotate(need);
  }
  return {block_.get() + end_, std::min(capacity_ - end_, readSize_)};
}

template <typename Plain, typename Inflated>
std::optional<ReassemblyError> PacketReassembler::Cut(std::size_t n, Plain&& plain, Inflated&& inflated) {
  if (failed_) return failed_;
  end_ += std::min(n, capacity_ - end_);
  auto fail = [&](FrameError kind, std::string message) {
    failed_ = ReassemblyError{kind, std::move(message)};
    return failed_;
  };
  for (;;) {
    std::size_t avail = end_ - begin_;
    if (avail < kReceiveHeaderSize) {
      pendingTotal_ = 0;
      break;
    }
    const std::uint8_t* p = block_.get() + begin_;
    auto length = static_cast<std::int32_t>(Be32(p));
    if (length < 0) return fail(FrameError::NegativeLength, fmt::format("negative body length {}", length));
    if (static_cast<std::size_t>(length) > maxBodyLength_)
      return fail(FrameError::TooLarge,
                  fmt::format("body length {} above the limit of {} bytes", length, maxBodyLength_));
    std::size_t total = kReceiveHeaderSize + static_cast<std::size_t>(length);
    if (avail < total) {
      pendingTotal_ = total;
      break;
    }
    auto eventType = static_cast<std::int16_t>(Be16(p + 6));
    auto netCall = static_cast<std::int32_t>(Be32(p + 8));
    std::span<const std::uint8_t> body(p + kReceiveHeaderSize, static_cast<std::size_t>(length));
    if (p[5] != 0) {
      std::string error;
      GunzipResult r = inflater_.Inflate(body, maxBodyLength_, inflated_, &error);
      if (r == GunzipResult::TooLarge) return fail(FrameError::GzipTooLarge, error);
      if (r != GunzipResult::Ok) return fail(FrameError::BadGzip, error);
      inflated(eventType, netCall, std::span<const std::uint8_t>(inflated_));
    } else {
      plain(eventType, netCall, body);
    }
    begin_ += total;
    pendingTotal_ = 0;
  }
  return std::nullopt;
}

std::optional<ReassemblyError> PacketReassembler::Commit(std::size_t n, std::vector<Packet>& out) {
  return Cut(
      n,
      [&](std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> body) {
        out.push_back({eventType, netCall,
                       Pello::ByteString(std::shared_ptr<const std::uint8_t>(block_, body.data()), body.size(),
                                         DeliveredLength(body))});
      },
      [&](std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> bytes) {
        std::shared_ptr<std::uint8_t[]> own(new std::uint8_t[std::max<std::size_t>(bytes.size(), 1)]);
        if (!bytes.empty()) std::memcpy(own.get(), bytes.data(), bytes.size());
        out.push_back({eventType, netCall,
                       Pello::ByteString(std::shared_ptr<const std::uint8_t>(own, own.get()), bytes.size(),
                                         DeliveredLength(bytes))});
      });
}

std::optional<ReassemblyError> PacketReassembler::Commit(std::size_t n, PacketBatch& out) {
  return Cut(
      n,
      [&](std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> body) {
        out.AddPlain(block_, eventType, netCall, body, DeliveredLength(body));
      },
      [&](std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> bytes) {
        out.AddInflated(eventType, netCall, bytes, DeliveredLength(bytes));
      });
}

std::optional<ReassemblyError> PacketReassembler::Feed(std::span<const std::uint8_t> bytes,
                                                       std::vector<Packet>& out) {
  do {
    auto space = WritableSpace();
    std::size_t k = std::min(space.size(), bytes.size());
    if (k) std::memcpy(space.data(), bytes.data(), k);
    if (auto error = Commit(k, out)) return error;
    bytes = bytes.subspan(k);
  } while (!bytes.empty());
  return std::nullopt;
}

}  // namespace net
