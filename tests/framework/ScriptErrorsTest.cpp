// What a user sees when a script fails: the error line carries the script's
// traceback at every site that reports it, a script missing from the bundles names
// where it was looked for, and a start that fails ends the run with an error code.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/scripthost/LuaBehaviour.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

using engine::LogEntry;
using engine::LogLevel;

class ScriptErrorsTest : public testsupport::LuaHostTest {
 protected:
  // The first error entry whose text holds `part`.
  static std::optional<LogEntry> ErrorWith(const engine::LogCapture& log, std::string_view part) {
    for (const auto& entry : log.Entries())
      if (entry.level == LogLevel::Error && entry.text.find(part) != std::string::npos) return entry;
    return std::nullopt;
  }
  int ExitCode() { return Engine().application().exitCode(); }
  bool QuitRequested() { return Engine().application().quitRequested(); }
};

TEST_F(ScriptErrorsTest, ErrorLinesCarryTheTracebackOfTheScript) {
  StartedHost(R"(
    local function deep() error('fails every frame') end
    function Update() deep() end
    Broken = {}
    function Broken.Awake() local t = nil return t.field end)");
  engine::LogCapture log;
  Tick(3);
  Engine().CreateSceneObject("Broken")->AddComponent<Tessaro::LuaBehaviour>();

  struct Site {
    const char* where;
    const char* text;
    const char* inTraceback;
  };
  const Site sites[] = {
      {"the update script's frame", "fails every frame", "'deep'"},
      {"a behaviour", "attempt to index local 't'", "Update/Patcher.lua:"},
  };
  for (const auto& site : sites) {
    auto entry = ErrorWith(log, site.text);
    ASSERT_TRUE(entry) << site.where;
    EXPECT_TRUE(entry->detail.starts_with("stack traceback:")) << site.where << "\n" << entry->detail;
    EXPECT_NE(entry->detail.find(site.inTraceback), std::string::npos) << site.where << "\n" << entry->detail;
    EXPECT_EQ(entry->text.find("stack traceback"), std::string::npos) << "the text stays as it was";
  }
  // The log keeps every repeat; folding them is the console's business.
  const auto entries = log.Entries();
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const LogEntry& e) { return e.text.find("fails every frame") != std::string::npos; }),
            3);
}

TEST_F(ScriptErrorsTest, AFailingUpdateScriptEndsTheRunWithTheRoutinesTraceback) {
  UpdateBundles(R"(
    function Main(language) error('no content for ' .. language) end)");
  engine::LogCapture log;
  StartHost();
  Tick(20);
  auto entry = ErrorWith(log, "Routine stopped by an exception: ");
  ASSERT_TRUE(entry);
  EXPECT_NE(entry->text.find("no content for en"), std::string::npos) << entry->text;
  EXPECT_TRUE(entry->detail.starts_with("stack traceback:\n\t[C]: in function 'error'\n\tUpdate/Patcher.lua:2:"))
      << entry->detail;
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(ExitCode(), 1);
}

TEST_F(ScriptErrorsTest, AMissingUpdateScriptNamesTheBundlesTriedAndEndsTheRun) {
  engine::LogCapture log;
  StartHost();
  Tick(20);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Routine stopped by an exception: cannot find script 'Update/Patcher.lua': tried "
                           "Patcher.lua_64.bytes in the bundles lua_update (not open), lua_pivra_update (not open)"));
  EXPECT_EQ(ExitCode(), 1);
}

TEST_F(ScriptErrorsTest, AMissingScriptInAnOpenBundleSaysTheAssetIsNotThere) {
  StartedHost();
  try {
    Lua()->DoFile("Update/Missing.lua");
    FAIL() << "no error";
  } catch (const lua::ScriptNotFound& e) {
    EXPECT_EQ(e.name(), "Update/Missing.lua");
    EXPECT_STREQ(e.what(), "cannot find script 'Update/Missing.lua': tried Missing.lua_64.bytes in the bundles "
                           "lua_update (no such asset), lua_pivra_update (not open)");
  }
  EXPECT_FALSE(QuitRequested()) << "a failed call is no failed start";
}

TEST_F(ScriptErrorsTest, ScriptsQuitWithAnExitCode) {
  StartedHost();
  Run("engine.Application.Quit(3)");
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(ExitCode(), 3);
  Run("engine.Application.Quit()");
  EXPECT_EQ(ExitCode(), 3) << "a quit without a code keeps the failure reported";
  for (const char* bad : {"engine.Application.Quit(256)", "engine.Application.Quit(-1)", "engine.Application.Quit(1.5)"})
    EXPECT_THROW(Run(bad), lua::ScriptError) << bad;
  EXPECT_EQ(ExitCode(), 3);
  Run("engine.Application.Quit(0)");
  EXPECT_EQ(ExitCode(), 0);
}

}  // namespace
