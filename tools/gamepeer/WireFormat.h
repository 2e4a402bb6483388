#pragma once
// The game server's side of the wire: request frames in (20-byte header), packets
// out (12-byte header). Written apart from the host's own codec so tests check
// one against the other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gamepeer {

inline constexpr std::size_t kRequestHeaderSize = 20;
inline constexpr std::size_t kPacketHeaderSize = 12;

// A request frame as the client wrote it.
struct ClientFrame {
  std::int32_t bodyLength = 0;
  std::uint8_t encrypt = 0;
  std::uint8_t zip = 0;
  std::uint16_t event = 0;
  std::int32_t callId = 0;
  std::int64_t timestamp = 0;
  std::string body;     // as sent
  std::string decoded;  // gunzipped when zip is 1, else the body
};

// Header fields of a request, from its first 20 bytes.
ClientFrame DecodeRequestHeader(std::string_view header);

// A packet to send. The body is gzipped when `gzip` is set (the flag goes out too).
struct ServerPacket {
  std::int16_t eventType = 0;
  std::int32_t netCall = 0;
  std::string body;
  bool gzip = false;
  std::uint8_t encrypt = 0;
};

// A raw 12-byte header; any values, also invalid ones.
std::string EncodePacketHeader(std::int32_t bodyLength, std::uint8_t encrypt, std::uint8_t compress,
                               std::int16_t eventType, std::int32_t netCall);
std::string EncodePacket(const ServerPacket& packet);

std::string Gzip(std::string_view bytes);
// Empty when the stream is not valid gzip.
std::optional<std::string> Gunzip(std::string_view gz);

}  // namespace gamepeer
