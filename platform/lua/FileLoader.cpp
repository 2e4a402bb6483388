/*
 * Turns a script name into the script's bytes. ReadFile picks the route: marked names, and every
 * name outside bundle mode, go to the search paths, while the rest become a bundle key and asset
 * that ReadBundledScript looks up. A miss on any route is an empty optional, not an exception.
 */
#include "platform/lua/FileLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/core/AsciiCase.h"


namespace lua {
namespace {

constexpr std::string_view kLooseMark = "#A";

bool IsAcceptableLooseName(std::string_view name) {
  // The ".." test matches anywhere, so a plain file name such as "a..b.lua" is refused too.
  if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  return !std::filesystem::path(name).is_absolute();
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload makes a missing path or a failed query answer false instead of
  // throwing.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

}  // namespace

FileLoader::FileLoader(int pointerSize) : pointerSize_(pointerSize) {}

void FileLoader::AddSearchPath(std::string path) { searchPaths_.push_back(std::move(path)); }

std::optional<std::string> FileLoader::ReadFile(std::string_view name) {
  // A bare "#A" leaves an empty name, which ReadLooseFile refuses.
  if (name.size() >= kLooseMark.size() && name.substr(name.size() - kLooseMark.size()) == kLooseMark)
    return ReadLooseFile(name.substr(0, name.size() - kLooseMark.size()));
  if (!bundleMode_) return ReadLooseFile(name);
  BundleScript where = ScriptLocation(name, pointerSize_);
  if (auto script = ReadBundledScript(where.key, where.asset)) return script;
  return ReadBundledScript(FallbackKey(where.key), where.asset);
}

std::optional<std::string> FileLoader::ReadLooseFile(std::string_view name) const {
  if (!IsAcceptableLooseName(name)) return std::nullopt;
  // The first folder holding the file wins, so earlier search paths shadow later ones.
  for (const auto& folder : searchPaths_)
    if (auto bytes = ReadWholeFile(std::filesystem::path(folder) / name)) return bytes;
  return std::nullopt;
}

BundleScript FileLoader::ScriptLocation(std::string_view name, int pointerSize) {
  BundleScript where{"lua", {}};
  const size_t slash = name.rfind('/');
  // A slash at position 0 gives no directory part: "/Math" keeps the key "lua" and the asset
  // starts from "Math".
  if (slash != std::string_view::npos && slash > 0) {
    std::string dir = engine::AsciiLower(name.substr(0, slash));
    for (char& c : dir)
      if (c == '/') c = '_';
    where.key += "_" + dir;
  }
  where.asset = std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
  constexpr std::string_view kLua = ".lua";
  // The test is case-sensitive: "Main.LUA" becomes "Main.LUA.lua" before the suffix is added.
  if (where.asset.size() < kLua.size() || where.asset.compare(where.asset.size() - kLua.size(), kLua.size(), kLua) != 0)
    where.asset += kLua;
  where.asset += pointerSize == 8 ? "_64.bytes" : ".bytes";
  return where;
}

std::string FileLoader::FallbackKey(std::string_view key) {
  constexpr std::string_view kLua = "lua";
  // A key without the prefix comes back unchanged; those from ScriptLocation always have it.
  if (key.substr(0, kLua.size()) != kLua) return std::string(key);
  return "lua_pivra" + std::string(key.substr(kLua.size()));
}

}  // namespace lua
