#pragma once
// The request frame sent to the game server, big-endian: body length (int32),
// encrypt flag (always 0), zip flag (1 = gzip body), request event (low 16 bits),
// call id (int32), timestamp (int64 ms), then the body.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net {

inline constexpr std::size_t kSendHeaderSize = 20;

struct SendHeader {
  bool zip = false;
  std::uint16_t event = 0;
  std::int32_t callId = 0;
  std::int64_t timestamp = 0;
};

// Header and body in one buffer, ready to write.
std::vector<std::uint8_t> EncodeSendFrame(const SendHeader& header, std::span<const std::uint8_t> body);

// Milliseconds from 1970-01-01 00:00 local time to the local time now: Unix time
// shifted by the zone's current offset from UTC, as the server expects.
std::int64_t LocalWallClockMillis();

}  // namespace net
