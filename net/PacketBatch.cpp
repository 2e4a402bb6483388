/*
 * Records packets as offsets into one of two byte stores and recycles the batches that hold them.
 * Take hands out an empty batch; when its PacketBatchPtr is destroyed, the deleter passes it to
 * Give, which clears it and then keeps or frees it.
 */
#include "net/PacketBatch.h"

#include <cassert>

namespace net {

void PacketBatch::AddPlain(const std::shared_ptr<std::uint8_t[]>& block, std::int16_t eventType,
                           std::int32_t netCall, std::span<const std::uint8_t> body, std::size_t length) {
  if (!block_) {
    block_ = std::shared_ptr<const void>(block, block.get());
    base_ = block.get();
  }
  assert(base_ == block.get());
  packets_.push_back({eventType, netCall, false, static_cast<std::size_t>(body.data() - base_), body.size(), length});
  payloadBytes_ += body.size();
}

void PacketBatch::AddInflated(std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> body,
                              std::size_t length) {
  // The offset is read before the insert and survives a reallocation, which a pointer would not:
  // after a first body of 100 bytes, the next one gets offset 100.
  packets_.push_back({eventType, netCall, true, inflated_.size(), body.size(), length});
  inflated_.insert(inflated_.end(), body.begin(), body.end());
  payloadBytes_ += body.size();
}

void PacketBatch::Clear() {
  block_.reset();
  base_ = nullptr;
  packets_.clear();
  // A read of many inflated bodies may have grown the storage far beyond what
  // reads need; a pooled batch keeps no more than this.
  constexpr std::size_t kKeptInflated = std::size_t{4} << 20;
  // clear() keeps a vector's capacity, so only the swap with an empty one gives the memory back.
  if (inflated_.capacity() > kKeptInflated) {
    std::vector<std::uint8_t>().swap(inflated_);
  } else {
    inflated_.clear();
  }
  payloadBytes_ = 0;
}

void PacketBatchReturn::operator()(PacketBatch* batch) const {
  if (pool) {
    pool->Give(batch);
  } else {
    delete batch;
  }
}

PacketBatchPtr PacketBatchPool::Take() {
  std::unique_ptr<PacketBatch> batch;
  {
    std::lock_guard lock(mutex_);
    if (!free_.empty()) {
      batch = std::move(free_.back());
      free_.pop_back();
    }
  }
  if (!batch) batch = std::make_unique<PacketBatch>();
  // The deleter shares ownership of the pool, which therefore outlives every batch still out.
  return PacketBatchPtr(batch.release(), PacketBatchReturn{shared_from_this()});
}

void PacketBatchPool::Give(PacketBatch* batch) {
  std::unique_ptr<PacketBatch> owned(batch);
  // Cleared before locking, so the receive block is let go even when the batch is then freed.
  owned->Clear();
  std::lock_guard lock(mutex_);
  if (free_.size() < kKept) free_.push_back(std::move(owned));
}

}  // namespace net
