/*
 * Covers the log from both ends. Captures show which entries the logging calls produce, including
 * from several threads and inside exception handlers, and a console that prints into a string
 * shows how entries become lines. The console tests set the clock by hand, so the printed times
 * are exact. Prefixes, folding of repeated lines and level filtering are all checked on the
 * resulting text.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>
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
  // The text was logged, but as an error: a match needs both the level and the text.
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "bad"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

// Four threads write 250 entries each, and all 1000 must arrive. The joins come before the count,
// so no writer is still running.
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

namespace {

using engine::LogConsole;
using namespace std::chrono_literals;

// A console writing into a string, with a clock the test sets.
struct Console {
  std::string out;
  LogConsole console{[this](std::string_view line) { out += line; }};
  std::chrono::milliseconds now{0};
  void Print(LogLevel level, std::string text, std::string detail = {}) {
    console.Print({level, std::move(text), std::move(detail)}, {now, {}});
  }
};

}  // namespace

// Milliseconds are padded to three digits and seconds are never folded into minutes or hours:
// 3600001 ms reads 3600.001.
TEST(LogConsole, PrefixesTheSecondsSinceStartAndTheLevel) {
  struct Case {
    std::chrono::milliseconds since;
    LogLevel level;
    const char* prefix;
  };
  const Case cases[] = {
      {0ms, LogLevel::Info, "0.000 [info] "},
      {7ms, LogLevel::Warning, "0.007 [warning] "},
      {12345ms, LogLevel::Error, "12.345 [error] "},
      {3600001ms, LogLevel::Info, "3600.001 [info] "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LogConsole::Prefix(c.level, {c.since, {}}, engine::LogClock::SinceStart), c.prefix);
}

TEST(LogConsole, WallClockPrefixIsTheLocalTimeToTheMillisecond) {
  // Years count from 1900 and months from 0, so 4 is May. mktime reads the fields as local time,
  // which keeps the expected text the same in any time zone.
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 17;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 3;
  // A negative value leaves it to mktime to work out whether daylight saving time applies.
  local.tm_isdst = -1;
  auto wall = std::chrono::system_clock::from_time_t(std::mktime(&local)) + 42ms;
  EXPECT_EQ(LogConsole::Prefix(LogLevel::Error, {0ms, wall}, engine::LogClock::Wall),
            "2024-05-17 09:05:03.042 [error] ");
}

// Five equal entries at 0 to 400 ms print once, and the other four are only counted. The count
// comes out just before the next different line, stamped with the time of the last repeat, 0.400.
TEST(LogConsole, ARepeatedLineIsPrintedOnceWithItsCountAtTheNextOtherLine) {
  Console c;
  for (int i = 0; i < 5; ++i) {
    c.now = std::chrono::milliseconds(100 * i);
    c.Print(LogLevel::Error, "boom", "stack traceback:\n\tmain.lua:1");
  }
  c.now = 1000ms;
  c.Print(LogLevel::Info, "next");
  c.Print(LogLevel::Error, "boom", "stack traceback:\n\tmain.lua:1");  // not a repeat any more
  c.Print(LogLevel::Warning, "once");
  c.Print(LogLevel::Warning, "once");
  // No other line follows the repeated warning, so without the flush its count would never be
  // printed.
  c.console.Flush();  // at exit
  EXPECT_EQ(c.out,
            "0.000 [error] boom\n"
            "    stack traceback:\n"
            "    \tmain.lua:1\n"
            "0.400 [error] last message repeated 4 more times\n"
            "1.000 [info] next\n"
            "1.000 [error] boom\n"
            "    stack traceback:\n"
            "    \tmain.lua:1\n"
            "1.000 [warning] once\n"
            "1.000 [warning] last message repeated 1 more time\n");
}

// Two entries are repeats only if level, text and detail all match. Lines after the first are
// indented, whether they come from the text or from the detail.
TEST(LogConsole, SameTextAtAnotherLevelOrWithAnotherTracebackIsNoRepeat) {
  Console c;
  c.Print(LogLevel::Warning, "x");
  c.Print(LogLevel::Error, "x");
  c.Print(LogLevel::Error, "x", "stack traceback:\n\ta.lua:1");
  c.Print(LogLevel::Error, "two\nlines");
  EXPECT_EQ(c.out,
            "0.000 [warning] x\n"
            "0.000 [error] x\n"
            "0.000 [error] x\n"
            "    stack traceback:\n"
            "    \ta.lua:1\n"
            "0.000 [error] two\n"
            "    lines\n");
}

TEST(LogConsole, TheLevelFilterDropsLowerLevels) {
  Console c;
  c.console.SetOptions({LogLevel::Warning, engine::LogClock::SinceStart});
  c.Print(LogLevel::Info, "chatter");
  c.Print(LogLevel::Warning, "careful");
  c.Print(LogLevel::Info, "chatter");
  c.Print(LogLevel::Error, "bad");
  EXPECT_EQ(c.out, "0.000 [warning] careful\n0.000 [error] bad\n");
}

TEST(Log, AWarningOrErrorWrittenWhileHandlingAnExceptionCarriesItsDetail) {
  // The formatter is global to the log, so the test takes it away again afterwards to keep it from
  // affecting other tests.
  Log::SetExceptionDetail([](const std::exception& e) { return std::string("detail of ") + e.what(); });
  LogCapture capture;
  Log::Error("outside");
  try {
    throw std::runtime_error("oops");
  } catch (const std::exception& e) {
    // The exception is not handed to the log as such; being inside the catch block is what
    // attaches the detail.
    Log::Errorf("caught: {}", e.what());
    Log::Warning("also");
    Log::Info("info carries none");
  }
  Log::SetExceptionDetail(nullptr);
  // Read after the formatter is gone, yet the details are there: they are made when an entry is
  // written, not when it is read.
  const auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].detail, "");
  EXPECT_EQ(entries[1].text, "caught: oops");
  EXPECT_EQ(entries[1].detail, "detail of oops");
  EXPECT_EQ(entries[2].detail, "detail of oops");
  EXPECT_EQ(entries[3].detail, "");
}

TEST(Log, LevelNamesParseBack) {
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    LogLevel parsed = LogLevel::Info;
    EXPECT_TRUE(engine::ParseLogLevel(engine::LogLevelName(level), parsed));
    EXPECT_EQ(parsed, level);
  }
  // Starts at a level other than the default-looking Info, so that a failed parse which overwrote
  // its output would be noticed.
  LogLevel parsed = LogLevel::Warning;
  EXPECT_FALSE(engine::ParseLogLevel("debug", parsed));
  EXPECT_EQ(parsed, LogLevel::Warning);
}
