#include "net/SendFrame.h"

#include <chrono>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace net {
namespace {

void PutBe(std::uint8_t* p, std::uint64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeSendFrame(const SendHeader& header, std::span<const std::uint8_t> body) {
  if (body.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("request body too large for its length field");
  std::vector<std::uint8_t> frame(kSendHeaderSize + body.size());
  std::uint8_t* p = frame.data();
  PutBe(p, body.size(), 4);
  p[4] = 0;
  p[5] = header.zip ? 1 : 0;
  PutBe(p + 6, header.event, 2);
  PutBe(p + 8, static_cast<std::uint32_t>(header.callId), 4);
  PutBe(p + 12, static_cast<std::uint64_t>(header.timestamp), 8);
  if (!body.empty()) std::copy(body.begin(), body.end(), p + kSendHeaderSize);
  return frame;
}

std::int64_t LocalWallClockMillis() {
  auto now = std::chrono::system_clock::now();
  auto unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  return unixMs + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

}  // namespace net
