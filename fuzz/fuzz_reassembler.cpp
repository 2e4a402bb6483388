// Feeds arbitrary bytes to the packet reassembler split at arbitrary points and
// checks that the split never matters: byte-at-a-time, whole-buffer and the
// fuzzer's chunking give the same packets and the same error, and so does the
// batch form the socket uses, read by read.
//
// Input: byte 0 picks the body cap, byte 1 the read size, byte 2 the number of
// cut points, then two bytes per cut point, then the stream.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/PacketReassembler.h"

namespace {

struct Outcome {
  std::vector<net::Packet> packets;
  std::optional<net::ReassemblyError> error;
};

Outcome Run(std::span<const std::uint8_t> stream, std::size_t cap, std::size_t readSize,
            const std::vector<std::size_t>& cuts) {
  net::PacketReassembler r(cap, readSize);
  Outcome o;
  std::size_t from = 0;
  auto feed = [&](std::size_t to) {
    if (o.error || to <= from) return;
    o.error = r.Feed(stream.subspan(from, to - from), o.packets);
    from = to;
  };
  for (std::size_t cut : cuts) feed(cut);
  feed(stream.size());
  return o;
}

// The same chunking cut into one batch per read, as the game connection does.
Outcome RunBatches(std::span<const std::uint8_t> stream, std::size_t cap, std::size_t readSize,
                   const std::vector<std::size_t>& cuts) {
  net::PacketReassembler r(cap, readSize);
  auto pool = net::PacketBatchPool::Create();
  Outcome o;
  std::size_t from = 0;
  auto feed = [&](std::size_t to) {
    while (!o.error && from < to) {
      auto space = r.WritableSpace();
      std::size_t k = std::min(space.size(), to - from);
      std::memcpy(space.data(), stream.data() + from, k);
      from += k;
      auto batch = pool->Take();
      o.error = r.Commit(k, *batch);
      for (std::size_t i = 0; i < batch->size(); ++i) {
        const auto& p = (*batch)[i];
        auto array = batch->Array(p);
        std::shared_ptr<std::uint8_t[]> copy(new std::uint8_t[std::max<std::size_t>(array.size(), 1)]);
        if (!array.empty()) std::memcpy(copy.get(), array.data(), array.size());
        o.packets.push_back({p.eventType, p.netCall,
                             Pello::ByteString(std::shared_ptr<const std::uint8_t>(copy, copy.get()), array.size(),
                                               p.length)});
      }
    }
  };
  for (std::size_t cut : cuts) feed(cut);
  feed(stream.size());
  return o;
}

void Same(const Outcome& a, const Outcome& b) {
  if (a.packets.size() != b.packets.size()) std::abort();
  for (std::size_t i = 0; i < a.packets.size(); ++i) {
    const auto& p = a.packets[i];
    const auto& q = b.packets[i];
    if (p.eventType != q.eventType || p.netCall != q.netCall) std::abort();
    if (p.payload.arraySize() != q.payload.arraySize() || p.payload.length() != q.payload.length()) std::abort();
    if (p.payload.arraySize() && std::memcmp(p.payload.data(), q.payload.data(), p.payload.arraySize()) != 0)
      std::abort();
    // The delivered length drops exactly the trailing zeros.
    auto arr = p.payload.array();
    if (net::DeliveredLength(arr) != p.payload.length()) std::abort();
  }
  if (a.error.has_value() != b.error.has_value()) std::abort();
  if (a.error && (a.error->kind != b.error->kind || a.error->message != b.error->message)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t cap = std::size_t{data[0]} * 64;  // 0 .. 16320 bytes
  std::size_t readSize = std::size_t{data[1]} + 1;
  std::size_t cutCount = data[2] % 16;
  std::size_t at = 3;
  std::vector<std::size_t> raw;
  for (std::size_t i = 0; i < cutCount && at + 1 < size; ++i, at += 2) raw.push_back((data[at] << 8) | data[at + 1]);
  std::span<const std::uint8_t> stream(data + at, size - at);
  std::vector<std::size_t> cuts;
  for (auto c : raw) cuts.push_back(c % (stream.size() + 1));
  std::sort(cuts.begin(), cuts.end());

  Outcome whole = Run(stream, cap, 1 << 20, {});
  std::vector<std::size_t> each;
  for (std::size_t i = 1; i < stream.size(); ++i) each.push_back(i);
  Outcome single = Run(stream, cap, readSize, each);
  Outcome chunked = Run(stream, cap, readSize, cuts);
  Same(whole, single);
  Same(whole, chunked);
  Same(whole, RunBatches(stream, cap, readSize, cuts));
  return 0;
}
