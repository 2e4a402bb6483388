#pragma once
// Tessaro.LuaReloadHelper: a development aid for running scripts from loose source
// files. Init records the last-write time of every "*.lua" file under luaPath;
// ReloadLuaFile runs again, in the Lua manager's state, every recorded file whose
// time has changed since, from its own bytes, and logs "更新文件：" + its name
// relative to luaPath ("Update/Patcher.lua"). A file's recorded time moves on only
// once it ran without error, so a file that failed is tried again at the next check.
// Files created since the last check join the record without running; deleted ones
// leave it. Only in development builds (TESSARO_DEV_BUILD). Main thread only.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Tessaro {

class LuaReloadHelper {
 public:
  // Application data folder + "/Tessaro/Lua/", filled in when first used while empty.
  static std::string luaPath;
  static std::map<std::string, std::filesystem::file_time_type> timeDic;
  static std::map<std::string, std::filesystem::file_time_type> lastTimeDic;
  static std::vector<std::string> reloadList;

  // Takes the record. Throws std::filesystem::filesystem_error when luaPath is missing.
  static void Init();
  // Throws std::runtime_error without a Lua manager, lua::ScriptError when a file fails
  // (the files after it wait for the next call).
  static void ReloadLuaFile();

  // Tests only: back to the start values (luaPath empty again).
  static void ResetForTests();

 private:
  static void ReadTimes(std::map<std::string, std::filesystem::file_time_type>& times);
  static std::string RelativeName(const std::string& path);
  static const std::string& Root();
};

}  // namespace Tessaro
