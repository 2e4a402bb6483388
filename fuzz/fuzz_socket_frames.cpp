// Feeds arbitrary bytes to the framework socket's frame reader, split at
// arbitrary points, and reads every body with the byte buffer the way a script
// might. The split must never matter, and no input may crash or read out of
// bounds; malformed values only raise ByteBufferError.
//
// Input: byte 0 is the number of cut points, then one byte per cut point (a
// step from the previous cut), then the stream.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "net/ByteBuffer.h"
#include "net/SocketFrames.h"

namespace {

using Bodies = std::vector<std::vector<std::uint8_t>>;

Bodies Cut(std::span<const std::uint8_t> stream, const std::vector<std::size_t>& cuts) {
  net::SocketFrameReader reader;
  Bodies bodies;
  std::size_t from = 0;
  auto feed = [&](std::size_t to) {
    if (to <= from) return;
    reader.Append(stream.subspan(from, to - from));
    while (auto body = reader.NextBody()) bodies.emplace_back(body->begin(), body->end());
    from = to;
  };
  for (std::size_t cut : cuts) feed(cut);
  feed(stream.size());
  return bodies;
}

// Reads the body as a script would: the id, then fields picked by the body's own bytes.
void Read(const std::vector<std::uint8_t>& body) {
  Tessaro::ByteBuffer buffer(body);
  try {
    buffer.ReadShort();
    for (int i = 0; i < 16 && buffer.Remaining() > 0; ++i) {
      switch (buffer.ReadByte() % 9) {
        case 0: buffer.ReadInt(); break;
        case 1: buffer.ReadShort(); break;
        case 2: buffer.ReadLong(); break;
        case 3: buffer.ReadFloat(); break;
        case 4: buffer.ReadDouble(); break;
        case 5: buffer.ReadString(); break;
        case 6: buffer.ReadBytes(); break;
        case 7: buffer.ReadBuffer(); break;
        default: buffer.ReadByte(); break;
      }
    }
  } catch (const Tessaro::ByteBufferError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t ncuts = data[0] % 16;
  if (size < 1 + ncuts) return 0;
  std::span<const std::uint8_t> stream(data + 1 + ncuts, size - 1 - ncuts);
  std::vector<std::size_t> cuts;
  std::size_t at = 0;
  for (std::size_t i = 0; i < ncuts; ++i) cuts.push_back(std::min(at += data[1 + i], stream.size()));

  Bodies whole = Cut(stream, {});
  Bodies split = Cut(stream, cuts);
  if (whole != split) std::abort();
  for (const auto& body : whole) Read(body);
  return 0;
}
