/*
 * Finds edited Lua files by their write times and runs them again in the live Lua state. Init
 * fills timeDic with the times that count as already run. ReloadLuaFile scans afresh into
 * lastTimeDic, compares the two maps by path and runs what differs. Both maps and the root path
 * are static, so the process shares one record, without a lock. Init has to come first: against an
 * empty timeDic a check finds no change and merely takes the record.
 */
#include "framework/scripthost/LuaReloadHelper.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/startup/AppFacade.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace Tessaro {
namespace {

std::string DefaultLuaPath() {
  auto* engine = engine::Engine::TryGet();
  return (engine ? engine->application().dataPath() : std::string()) + "/Tessaro/Lua/";
}

std::string ReadSource(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("LuaReloadHelper: cannot read {}", path));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

}  // namespace

std::string LuaReloadHelper::luaPath;
std::map<std::string, std::filesystem::file_time_type> LuaReloadHelper::timeDic;
std::map<std::string, std::filesystem::file_time_type> LuaReloadHelper::lastTimeDic;
std::vector<std::string> LuaReloadHelper::reloadList;

const std::string& LuaReloadHelper::Root() {
  if (luaPath.empty()) luaPath = DefaultLuaPath();
  return luaPath;
}

void LuaReloadHelper::ResetForTests() {
  luaPath.clear();
  timeDic.clear();
  lastTimeDic.clear();
  reloadList.clear();
}

void LuaReloadHelper::ReadTimes(std::map<std::string, std::filesystem::file_time_type>& times) {
  times.clear();
  // A missing root throws here, after the target map has been emptied. ReloadLuaFile scans into
  // lastTimeDic, so timeDic survives such a failure.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
    times[entry.path().string()] = entry.last_write_time();
  }
}

std::string LuaReloadHelper::RelativeName(const std::string& path) {
  return std::filesystem::path(path).lexically_relative(Root()).generic_string();
}

void LuaReloadHelper::Init() {
  ReadTimes(timeDic);
  lastTimeDic = timeDic;
}

void LuaReloadHelper::ReloadLuaFile() {
  ReadTimes(lastTimeDic);
  reloadList.clear();
  std::vector<std::string> changed;
  for (const auto& [path, time] : timeDic) {
    auto it = lastTimeDic.find(path);
    // Any difference counts, not just a later time, so a file put back with an older time runs
    // again too.
    if (it != lastTimeDic.end() && it->second != time) {
      changed.push_back(path);
      reloadList.push_back(RelativeName(path));
    }
  }
  // The new record: what is there now, changed files at their old time until they ran.
  auto record = lastTimeDic;
  // Recorded at 10 and found at 12, a file goes back in at 10. If anything below throws, the next
  // check sees 10 against 12 and tries it again.
  for (const auto& path : changed) record[path] = timeDic[path];
  timeDic = std::move(record);

  if (changed.empty()) return;
  auto* manager = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
  if (!manager) throw std::runtime_error("LuaReloadHelper: no Lua manager");
  for (size_t i = 0; i < changed.size(); ++i) {
    // Also serves as the chunk name; the leading "@" is Lua's mark for a chunk from a file, so
    // script errors cite it.
    const std::string& name = reloadList[i];
    // The edited file itself: the loader would serve the bundled copy.
    manager->state().DoString(ReadSource(changed[i]), "@" + name);
    timeDic[changed[i]] = lastTimeDic[changed[i]];
    engine::Log::Infof("更新文件：{}", name);
  }
}

}  // namespace Tessaro
