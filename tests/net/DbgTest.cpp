/*
 * Captures what the leveled log functions send to the engine log and checks the line head, the
 * engine level of each call and the filtering. The level is static and shared by the process, so a
 * test that changes it must put it back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "net/Dbg.h"
#include "platform/engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;
using Pello::Dbg;
using Pello::DEBUGLEVEL;

namespace {

// Restores DEBUG when the test scope ends, so the lowered level does not leak into later tests.
struct LevelGuard {
  ~LevelGuard() { Dbg::debugLevel = DEBUGLEVEL::DEBUG; }
};

TEST(Dbg, LinesCarryALocalTimeHeadAndMapToEngineLevels) {
  LogCapture capture;
  Dbg::DEBUG_MSG("d");
  Dbg::INFO_MSG("i");
  Dbg::WARNING_MSG("w");
  Dbg::ERROR_MSG("e");
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 4u);
  const char* head = R"(^\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{3}\] )";
  const std::pair<LogLevel, const char*> want[] = {
      {LogLevel::Info, "d"}, {LogLevel::Info, "i"}, {LogLevel::Warning, "w"}, {LogLevel::Error, "e"}};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(entries[k].level, want[k].first);
    EXPECT_THAT(entries[k].text, testing::ContainsRegex(head));
    // The bracketed 23-character stamp and one blank make 26 characters, so the message starts at
    // index 26.
    EXPECT_EQ(entries[k].text.substr(26), want[k].second);
  }
}

TEST(Dbg, LevelFiltersLowerLines) {
  LevelGuard guard;
  LogCapture capture;
  Dbg::debugLevel = DEBUGLEVEL::WARNING;
  Dbg::DEBUG_MSG("d");
  Dbg::INFO_MSG("i");
  Dbg::WARNING_MSG("w");
  Dbg::ERROR_MSG("e");
  EXPECT_EQ(capture.Count(LogLevel::Info), 0u);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  Dbg::debugLevel = DEBUGLEVEL::NOLOG;
  // NOLOG silences errors too, so the count stays at 1.
  Dbg::ERROR_MSG("e");
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

}  // namespace
