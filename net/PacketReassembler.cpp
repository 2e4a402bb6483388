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
// A block is started over, or left for a warmer one, only when no more than
// this is still to be cut from it (a frame's tail): moving it is cheap.
constexpr std::size_t kMaxCarried = 64 * 1024;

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

bool PacketReassembler::Released(const Block& block) const {
  // Only the pool (and block_, when it is this one) holds it: every packet cut
  // from it has been let go. The fence pairs with the releasing thread's
  // decrement before the block is written again.
  bool pooled = std::find(pool_.begin(), pool_.end(), block) != pool_.end();
  long holders = (pooled ? 1 : 0) + (block == block_ ? 1 : 0);
  if (block.use_count() != holders) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

PacketReassembler::Block PacketReassembler::TakeReleased() {
  // The pool is kept in order of use, latest last: the latest block let go is
  // the one most likely still in the cache, so reads keep landing in the same
  // few blocks instead of sweeping through all of them.
  for (std::size_t k = pool_.size(); k-- > 0;) {
    if (pool_[k] == block_ || !Released(pool_[k])) continue;
    Block b = std::move(pool_[k]);
    pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(k));
    pool_.push_back(b);
    return b;
  }
  return nullptr;
}

PacketReassembler::Block PacketReassembler::TakeBlock(std::size_t minCapacity, std::size_t& capacity) {
  if (minCapacity <= readSize_) {
    capacity = readSize_;
    if (Block b = TakeReleased()) return b;
    Block fresh(new std::uint8_t[readSize_]);
    if (pool_.size() < kPoolMax) pool_.push_back(fresh);
    return fresh;
  }
  // A packet larger than a standard block gets a block of its own.
  capacity = minCapacity;
  return Block(new std::uint8_t[minCapacity]);
}

void PacketReassembler::Rotate(std::size_t minCapacity) {
  std::size_t capacity = 0;
  Block next = TakeBlock(std::max(minCapacity, end_ - begin_ + 1), capacity);
  Switch(std::move(next), capacity);
}

void PacketReassembler::Switch(Block next, std::size_t capacity) {
  std::size_t carried = end_ - begin_;
  if (carried) std::memcpy(next.get(), block_.get() + begin_, carried);
  block_ = std::move(next);
  capacity_ = capacity;
  begin_ = 0;
  end_ = carried;
}

std::span<std::uint8_t> PacketReassembler::WritableSpace() {
  std::size_t need = pendingTotal_ ? pendingTotal_ : kReceiveHeaderSize;
  if (block_ && end_ - begin_ <= kMaxCarried) {
    if (Released(block_)) {
      // No packet holds the block any more: start it over, where it is warm.
      if (begin_ != 0) {
        std::memmove(block_.get(), block_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
      }
    } else if (end_ != 0 && capacity_ == readSize_ && need <= readSize_) {
      // The packets of the last read are still being delivered. Rather than
      // reading on into the cold rest of this block, read into the start of
      // one let go since, when there is one.
      if (Block b = TakeReleased()) Switch(std::move(b), readSize_);
    }
  }
  // Keep each packet contiguous in one block, and reads reasonably large.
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
