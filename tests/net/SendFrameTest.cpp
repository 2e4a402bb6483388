#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "net/SendFrame.h"

namespace {

TEST(SendFrame, HeaderBytesAreBigEndianInFieldOrder) {
  struct Case {
    net::SendHeader header;
    std::vector<std::uint8_t> body;
    std::vector<std::uint8_t> want;
  };
  const Case cases[] = {
      {{false, 1001, 1, 0x0102030405060708}, {1, 2, 3},
       {0, 0, 0, 3, 0, 0, 0x03, 0xE9, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3}},
      {{true, 0xFFFF, 0, 0}, {}, {0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{false, static_cast<std::uint16_t>(70000 & 0xFFFF), -2, -1},
       {9},
       {0, 0, 0, 1, 0, 0, 0x11, 0x70, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9}},
  };
  for (const auto& c : cases) EXPECT_EQ(net::EncodeSendFrame(c.header, c.body), c.want);
}

TEST(SendFrame, TimestampIsLocalWallClockMilliseconds) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  auto expected = unixMs + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
  EXPECT_NEAR(static_cast<double>(net::LocalWallClockMillis()), static_cast<double>(expected), 2000.0);
}

}  // namespace
