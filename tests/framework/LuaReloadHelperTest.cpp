// Reload of changed loose script files (development builds).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "framework/scripthost/LuaReloadHelper.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

using engine::LogLevel;
using Tessaro::LuaReloadHelper;
namespace fs = std::filesystem;

class LuaReloadHelperTest : public testsupport::LuaHostTest {
 protected:
  LuaReloadHelperTest() { LuaReloadHelper::ResetForTests(); }
  ~LuaReloadHelperTest() override { LuaReloadHelper::ResetForTests(); }

  fs::path Source(const std::string& name, const std::string& text) {
    return dir.Write("Tessaro/Lua/" + name, text);
  }
  // Saves the file again: new bytes and a later write time.
  void Save(const fs::path& path, const std::string& text) {
    auto before = fs::last_write_time(path);
    dir.Write(fs::relative(path, dir.path()).string(), text);
    fs::last_write_time(path, before + std::chrono::seconds(2));
  }
};

TEST_F(LuaReloadHelperTest, RunsEachChangedFileOnceFromItsOwnBytes) {
  StartedHost();
  auto patcher = Source("Update/Patcher.lua", "reloaded = 'old'");
  auto other = Source("Other.lua", "other = 1");
  dir.Write("Tessaro/Lua/notes.txt", "not a script");
  LuaReloadHelper::Init();
  EXPECT_EQ(LuaReloadHelper::luaPath, dir.str() + "/Tessaro/Lua/");

  engine::LogCapture log;
  LuaReloadHelper::ReloadLuaFile();
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_TRUE(LuaReloadHelper::reloadList.empty());

  Save(patcher, "reloaded = (reloaded == 'from disk' and 'twice') or 'from disk'");
  LuaReloadHelper::ReloadLuaFile();
  EXPECT_EQ(Run("return reloaded")[0].AsString(), "from disk") << "the loose file runs, not the bundled patcher";
  EXPECT_EQ(LuaReloadHelper::reloadList, std::vector<std::string>{"Update/Patcher.lua"});
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "更新文件：Update/Patcher.lua"));

  log.Clear();
  LuaReloadHelper::ReloadLuaFile();
  EXPECT_EQ(Run("return reloaded")[0].AsString(), "from disk");
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_TRUE(Run("return other")[0].isNil());
}

TEST_F(LuaReloadHelperTest, NewFilesJoinTheRecordWithoutRunning) {
  StartedHost();
  Source("A.lua", "a = 1");
  LuaReloadHelper::Init();
  auto added = Source("Sub/New.lua", "new = (new or 0) + 1");
  LuaReloadHelper::ReloadLuaFile();
  EXPECT_TRUE(Run("return new")[0].isNil());
  Save(added, "new = (new or 0) + 10");
  LuaReloadHelper::ReloadLuaFile();
  EXPECT_EQ(Run("return new")[0].AsNumber(), 10);
  EXPECT_EQ(LuaReloadHelper::reloadList, std::vector<std::string>{"Sub/New.lua"});
}

TEST_F(LuaReloadHelperTest, AFileThatFailsIsTriedAgainWithTheFilesAfterIt) {
  StartedHost();
  auto first = Source("A.lua", "a = 0");
  auto second = Source("B.lua", "b = 0");
  LuaReloadHelper::Init();
  Save(first, "error('broken edit')");
  Save(second, "b = (b or 0) + 1");
  EXPECT_THROW(LuaReloadHelper::ReloadLuaFile(), lua::ScriptError);
  EXPECT_TRUE(Run("return b")[0].isNil());

  Save(first, "a = 1");
  engine::LogCapture log;
  LuaReloadHelper::ReloadLuaFile();
  EXPECT_EQ(Run("return a")[0].AsNumber(), 1);
  EXPECT_EQ(Run("return b")[0].AsNumber(), 1);
  EXPECT_EQ(log.Entries().size(), 2u);
  LuaReloadHelper::ReloadLuaFile();
  EXPECT_EQ(Run("return b")[0].AsNumber(), 1);
}

TEST_F(LuaReloadHelperTest, MissingFolderAndMissingLuaManagerAreErrors) {
  EXPECT_THROW(LuaReloadHelper::Init(), fs::filesystem_error);
  auto file = Source("A.lua", "a = 1");
  LuaReloadHelper::Init();
  Save(file, "a = 2");
  EXPECT_THROW(LuaReloadHelper::ReloadLuaFile(), std::runtime_error);
}

}  // namespace
