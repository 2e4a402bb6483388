#pragma once
// The packets cut from one read of the game connection, handed to the main thread
// as one unit. Plain payloads stay where they were read, in the receive block the
// batch keeps alive; inflated ones sit back to back in the batch's own bytes.
// Batches come from a pool and go back to it once delivered, with their storage,
// so the steady state allocates nothing per packet or per read.
//
// Filled on the socket thread, then only read; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace net {

struct BatchPacket {
  std::int16_t eventType = 0;
  std::int32_t netCall = 0;
  bool inflated = false;
  std::size_t offset = 0;  // in the receive block, or in the inflated bytes
  std::size_t size = 0;    // the whole (inflated) body
  std::size_t length = 0;  // what the scripts see: the body without its trailing zeros
};

class PacketBatch {
 public:
  std::size_t size() const { return packets_.size(); }
  bool empty() const { return packets_.empty(); }
  const BatchPacket& operator[](std::size_t index) const { return packets_[index]; }

  // The whole body of a packet of this batch, and the part the scripts see.
  std::span<const std::uint8_t> Array(const BatchPacket& packet) const {
    return {(packet.inflated ? inflated_.data() : base_) + packet.offset, packet.size};
  }
  std::span<const std::uint8_t> Bytes(const BatchPacket& packet) const { return Array(packet).first(packet.length); }

  // Body bytes of every packet.
  std::size_t payloadBytes() const { return payloadBytes_; }

  // A body that lies in `block` (kept alive by the batch). Every plain body of a
  // batch lies in the same block.
  void AddPlain(const std::shared_ptr<std::uint8_t[]>& block, std::int16_t eventType, std::int32_t netCall,
                std::span<const std::uint8_t> body, std::size_t length);
  // A body copied into the batch.
  void AddInflated(std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> body,
                   std::size_t length);
  // Empty again, keeping the storage; the block is let go.
  void Clear();

 private:
  std::shared_ptr<const void> block_;
  const std::uint8_t* base_ = nullptr;
  std::vector<BatchPacket> packets_;
  std::vector<std::uint8_t> inflated_;
  std::size_t payloadBytes_ = 0;
};

class PacketBatchPool;

// Gives a batch back to its pool (or frees it when it has none).
struct PacketBatchReturn {
  std::shared_ptr<PacketBatchPool> pool;
  void operator()(PacketBatch* batch) const;
};
using PacketBatchPtr = std::unique_ptr<PacketBatch, PacketBatchReturn>;

// Empty batches for the socket thread, given back by the main thread. Any thread.
class PacketBatchPool : public std::enable_shared_from_this<PacketBatchPool> {
 public:
  static std::shared_ptr<PacketBatchPool> Create() { return std::shared_ptr<PacketBatchPool>(new PacketBatchPool); }

  PacketBatchPtr Take();

 private:
  friend struct PacketBatchReturn;
  PacketBatchPool() = default;
  void Give(PacketBatch* batch);

  // Enough for a main thread a few reads behind; more are freed.
  static constexpr std::size_t kKept = 16;
  std::mutex mutex_;
  std::vector<std::unique_ptr<PacketBatch>> free_;
};

}  // namespace net
