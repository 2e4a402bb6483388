#pragma once
// Where scripts come from. The state reads every script it runs by name through
// the installed loader: DoFile, and `require` (a searcher right after
// package.preload maps "a.b.c" to "a/b/c.lua").

#include <optional>
#include <string>
#include <string_view>

namespace lua {

class ScriptLoader {
 public:
  virtual ~ScriptLoader() = default;
  // The script's bytes (Lua source text), or none when the loader has no such
  // script. Names come from scripts: a loader that touches files checks them.
  virtual std::optional<std::string> ReadFile(std::string_view name) = 0;
};

}  // namespace lua
