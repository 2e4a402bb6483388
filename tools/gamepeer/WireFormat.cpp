/*
 * Converts frame headers to and from their big-endian layout and wraps zlib for gzip bodies.
 * EncodePacket compresses before it builds the header, because the length field must count the
 * bytes that follow on the wire. DecodeRequestHeader fills only the header fields;
 * PeerConnection::ReadFrame adds the body and its decoded form.
 */
#include "tools/gamepeer/WireFormat.h"

#include <zlib.h>

#include <stdexcept>

namespace gamepeer {
namespace {

// The caller makes sure that at + width lies within s. Bytes 03 E9 give 0x03E9, which is 1001; the
// unsigned cast keeps bytes from 0x80 up from being sign-extended over the earlier ones.
std::uint64_t GetBe(std::string_view s, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Writes the highest byte first: the value 7 with width 4 appends 00 00 00 07.
void PutBe(std::string& out, std::uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

ClientFrame DecodeRequestHeader(std::string_view header) {
  if (header.size() < kRequestHeaderSize) throw std::invalid_argument("request header too short");
  ClientFrame f;
  f.bodyLength = static_cast<std::int32_t>(GetBe(header, 0, 4));
  f.encrypt = static_cast<std::uint8_t>(header[4]);
  f.zip = static_cast<std::uint8_t>(header[5]);
  f.event = static_cast<std::uint16_t>(GetBe(header, 6, 2));
  // The fields lie back to back: length at 0, two flag bytes at 4 and 5, event at 6, call id at 8
  // and timestamp at 12, ending at byte 20.
  f.callId = static_cast<std::int32_t>(GetBe(header, 8, 4));
  f.timestamp = static_cast<std::int64_t>(GetBe(header, 12, 8));
  return f;
}

std::string EncodePacketHeader(std::int32_t bodyLength, std::uint8_t encrypt, std::uint8_t compress,
                               std::int16_t eventType, std::int32_t netCall) {
  std::string out;
  PutBe(out, static_cast<std::uint32_t>(bodyLength), 4);
  out.push_back(static_cast<char>(encrypt));
  out.push_back(static_cast<char>(compress));
  PutBe(out, static_cast<std::uint16_t>(eventType), 2);
  PutBe(out, static_cast<std::uint32_t>(netCall), 4);
  return out;
}

std::string EncodePacket(const ServerPacket& packet) {
  std::string body = packet.gzip ? Gzip(packet.body) : packet.body;
  std::string out = EncodePacketHeader(static_cast<std::int32_t>(body.size()), packet.encrypt, packet.gzip ? 1 : 0,
                                       packet.eventType, packet.netCall);
  return out + body;
}

std::string Gzip(std::string_view bytes) {
  z_stream zs{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own format.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete;
  // the string is then cut to the bytes produced.
  std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

std::optional<std::string> Gunzip(std::string_view gz) {
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return std::nullopt;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  zs.avail_in = static_cast<uInt>(gz.size());
  std::string out;
  char chunk[16384];
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    // Input that ends early stops making progress and gives Z_BUF_ERROR, which leaves the loop
    // here and returns nothing, as does empty input.
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, sizeof chunk - zs.avail_out);
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace gamepeer
