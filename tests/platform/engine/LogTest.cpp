#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/engine/core/Log.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(Log, CaptureSeesExactTextsAndLevels) {
  LogCapture capture;
  Log::Info("hello");
  Log::Warningf("value {}", 3);
  Log::Error("bad");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "hello"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "value 3"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad"));
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "bad"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST(Log, WritersOnManyThreadsLoseNothing) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 250; ++i) Log::Info("x");
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(capture.Count(LogLevel::Info), 1000u);
}
