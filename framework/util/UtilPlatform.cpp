#include "framework/util/UtilPlatform.h"

#include <filesystem>

#include "core/AppConst.h"
#include "framework/scripthost/CallMethod.h"
#include "framework/scripthost/LuaManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace Tessaro::Util {

namespace fs = std::filesystem;

namespace {

const engine::ApplicationInfo& Info() { return engine::Engine::Get().application().info(); }

bool MissingOrEmpty(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return true;
  return fs::directory_iterator(folder, ec) == fs::directory_iterator();
}

}  // namespace

bool NetAvailable() { return Info().internetReachability != engine::NetworkReachability::NotReachable; }

bool IsWifi() { return Info().internetReachability == engine::NetworkReachability::ReachableViaLocalAreaNetwork; }

int PlatformID() { return Info().platform == engine::RuntimePlatform::Android ? 1 : 2; }

std::string SystemFontName() { return ""; }

void Log(std::string_view str) { engine::Log::Info(str); }

void LogWarning(std::string_view str) { engine::Log::Warning(str); }

void LogError(std::string_view str) { engine::Log::Error(str); }

std::string ConvertToUtf8Str(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    out += '%';
    if (byte >= 16) out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

int CheckRuntimeFile() {
  if (!Info().isEditor) return 0;
  const fs::path streaming = fs::path(Info().dataPath) / "StreamingAssets";
  std::error_code ec;
  if (MissingOrEmpty(streaming) || !fs::exists(streaming / "files.txt", ec)) return -1;
  if (MissingOrEmpty(fs::path(AppConst::FrameworkRoot()) / "Generated")) return -2;
  return 0;
}

void ClearMemory() {
  // The host's own memory is freed as it goes: there is no managed heap to collect.
  // The engine keeps no unused assets of its own. What is left is the Lua manager's
  // full collection, when there is a state to collect.
  if (auto* lua = LuaManagerWithState()) lua->LuaGC();
}

}  // namespace Tessaro::Util
