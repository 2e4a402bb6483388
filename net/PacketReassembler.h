#pragma once
// Cuts game-server packets out of the received byte stream. Pure: bytes in,
// packets out, no socket, so it can be tested and fuzzed alone.
//
// Receive frame, big-endian: body length (int32), encrypt flag (1, ignored),
// compress flag (1, non-zero = gzip body), event type (int16), net call (int32),
// then the body.
//
// The socket reads straight into WritableSpace(); uncompressed payloads are
// handed out as views into that block (shared, never written again), so the
// steady state copies nothing and allocates nothing: blocks come back to a small
// pool once every packet cut from them has been released.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/ByteString.h"
#include "net/Gzip.h"
#include "net/PacketBatch.h"

namespace net {

inline constexpr std::size_t kReceiveHeaderSize = 12;
inline constexpr std::size_t kDefaultMaxBodyLength = std::size_t{16} << 20;  // 16 MiB
inline constexpr std::size_t kDefaultReadSize = std::size_t{1} << 20;       // 1 MiB

// The length the scripts see: the payload without its trailing zero bytes (the
// server pads bodies; the scripts rely on the padding being gone).
std::size_t DeliveredLength(std::span<const std::uint8_t> payload);

struct Packet {
  std::int16_t eventType = 0;
  std::int32_t netCall = 0;
  // The whole (inflated) body as the array, the delivered length as the length.
  Pello::ByteString payload;
};

enum class FrameError { NegativeLength, TooLarge, BadGzip, GzipTooLarge };

struct ReassemblyError {
  FrameError kind;
  std::string message;
};

class PacketReassembler {
 public:
  // Bodies (declared or inflated) above `maxBodyLength` bytes are errors.
  explicit PacketReassembler(std::size_t maxBodyLength = kDefaultMaxBodyLength,
                             std::size_t readSize = kDefaultReadSize);
  PacketReassembler(const PacketReassembler&) = delete;
  PacketReassembler& operator=(const PacketReassembler&) = delete;

  // Room for the next read: between 1 and `readSize` bytes.
  std::span<std::uint8_t> WritableSpace();

  // `n` bytes were written at the start of WritableSpace(). Appends every packet
  // now complete to `out`, in stream order. On a malformed frame returns the
  // error (packets before it are in `out`); the reassembler then stays failed.
  std::optional<ReassemblyError> Commit(std::size_t n, std::vector<Packet>& out);
  // The same, into a batch: plain payloads stay in the receive block, which the
  // batch then holds, and nothing is allocated per packet.
  std::optional<ReassemblyError> Commit(std::size_t n, PacketBatch& out);

  // Copies `bytes` in through WritableSpace/Commit (tests, fuzzers, benchmarks).
  std::optional<ReassemblyError> Feed(std::span<const std::uint8_t> bytes, std::vector<Packet>& out);

  // Bytes received and not yet cut into packets.
  std::size_t Buffered() const { return end_ - begin_; }

 private:
  using Block = std::shared_ptr<std::uint8_t[]>;

  // Cuts every complete packet; `plain`(header, body) for a body left in the
  // block, `inflated`(header, bytes) for an inflated one (valid during the call).
  template <typename Plain, typename Inflated>
  std::optional<ReassemblyError> Cut(std::size_t n, Plain&& plain, Inflated&& inflated);
  void Rotate(std::size_t minCapacity);
  // Makes `next` the block read into, carrying over what is not cut yet.
  void Switch(Block next, std::size_t capacity);
  Block TakeBlock(std::size_t minCapacity, std::size_t& capacity);
  // Whether no packet holds `block` any more.
  bool Released(const Block& block) const;
  // The pooled block let go most recently, or null.
  Block TakeReleased();

  std::size_t maxBodyLength_;
  std::size_t readSize_;
  Block block_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // first byte not cut yet
  std::size_t end_ = 0;    // end of the received bytes
  std::size_t pendingTotal_ = 0;  // header + body of the packet being waited for, 0 when unknown
  std::vector<Block> pool_;
  GzipInflater inflater_;
  std::vector<std::uint8_t> inflated_;
  std::optional<ReassemblyError> failed_;
};

}  // namespace net
