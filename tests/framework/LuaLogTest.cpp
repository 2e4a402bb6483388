// Script logging: the three print functions and their value printer.

#include <gtest/gtest.h>


#include "framework/scripthost/LuaLog.h"
#include "platform/engine/core/Log.h"
#include "tests/support/LuaStack.h"

namespace {

using engine::LogLevel;

class LuaLogTest : public testsupport::LuaTest {
 protected:
  void SetUp() override { Tessaro::LuaLog::OpenLibs(state); }
  // The one entry the chunk logs.
  engine::LogEntry Logged(std::string_view chunk) {
    engine::LogCapture log;
    EXPECT_STACK_BALANCED(state, Run(chunk));
    auto entries = log.Entries();
    EXPECT_EQ(entries.size(), 1u) << chunk;
    return entries.empty() ? engine::LogEntry{LogLevel::Info, "<nothing>"} : entries.front();
  }
};

TEST_F(LuaLogTest, PrintsValuesAtTheirLevels) {
  struct Case {
    const char* chunk;
    LogLevel level;
    const char* text;
  };
  for (const Case& c : {
           Case{"print_log('a', 1, true, nil)", LogLevel::Info, "a    1    true    nil"},
           Case{"print_warning({x = 1})", LogLevel::Warning, "{x = 1}"},
           Case{"print_log({10, 20, 30})", LogLevel::Info, "{1 = 10, 2 = 20, 3 = 30}"},
           Case{"print_log({a = {b = {c = {d = {e = 1}}}}})", LogLevel::Info, "{a = {b = {c = {d = {...}}}}}"},
           Case{"print_log({})", LogLevel::Info, "{}"},
           Case{"print_error()", LogLevel::Error, ""},
           Case{"print_log(1.5, -0.25, 1e20, false)", LogLevel::Info, "1.5    -0.25    1e+20    false"},
           Case{"print_log({[true] = 'yes'})", LogLevel::Info, "{true = yes}"},
       }) {
    auto entry = Logged(c.chunk);
    EXPECT_EQ(entry.level, c.level) << c.chunk;
    EXPECT_EQ(entry.text, c.text) << c.chunk;
  }
  // Strings keep every byte.
  EXPECT_EQ(Logged("print_log('with\\0zero')").text, std::string("with\0zero", 9));
}

TEST_F(LuaLogTest, TwoKeysArePrintedInTraversalOrder) {
  auto expected = Run(R"(
    local t = {x = 1, y = 2}
    local parts = {}
    for k, v in pairs(t) do parts[#parts + 1] = k .. ' = ' .. v end
    return '{' .. table.concat(parts, ', ') .. '}')")[0].AsString();
  EXPECT_EQ(Logged("print_warning({x = 1, y = 2})").text, expected);
}

TEST_F(LuaLogTest, OtherValuesPrintTheirTypeAndAddress) {
  auto text = Logged("print_log(print_log, coroutine.create(function() end))").text;
  // type:0x and upper-case hexadecimal digits, for both values.
  auto isAddressOf = [](std::string_view printed, std::string_view type) {
    if (!printed.starts_with(type) || printed.substr(type.size(), 3) != ":0x") return false;
    auto digits = printed.substr(type.size() + 3);
    return !digits.empty() && digits.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
  };
  const size_t gap = text.find("    ");
  ASSERT_NE(gap, std::string::npos) << text;
  EXPECT_TRUE(isAddressOf(std::string_view(text).substr(0, gap), "function")) << text;
  EXPECT_TRUE(isAddressOf(std::string_view(text).substr(gap + 4), "thread")) << text;
  auto address = Run("return tostring(print_log):match('0x(%x+)')")[0].AsString();
  std::string upper = address;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  while (upper.size() > 1 && upper.front() == '0') upper.erase(upper.begin());
  EXPECT_EQ(Logged("print_log(print_log)").text, "function:0x" + upper);
}

TEST_F(LuaLogTest, NumberKeysDoNotBreakTheTraversalAndTheStackStaysBalanced) {
  auto text = Logged("print_log({[1.5] = 'a', [2] = {3, 4}}, 'tail')").text;
  EXPECT_NE(text.find("1.5 = a"), std::string::npos) << text;
  EXPECT_NE(text.find("2 = {1 = 3, 2 = 4}"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("}    tail")) << text;
}

TEST_F(LuaLogTest, AFailureInsidePrintIsAScriptErrorAtTheCall) {
  int sink = engine::Log::AddSink([](const engine::LogEntry& entry) {
    if (entry.text == "explode") throw std::runtime_error("sink failed");
  });
  auto result = Run("local ok, err = pcall(print_log, 'explode') return ok, err");
  engine::Log::RemoveSink(sink);
  EXPECT_FALSE(result[0].AsBool());
  EXPECT_NE(result[1].AsString().find("sink failed"), std::string::npos) << result[1].AsString();
}

}  // namespace
