#pragma once
// What the libraries below the framework need of the script host: whether scripts
// can run, a script function looked up by its dotted name, and a call by name. The
// framework's Lua manager implements it and installs the lookup that finds the
// facade's manager; until then (and whenever that manager has no state) there is
// none, and callers do nothing. Main thread only.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/lua/Value.h"

namespace Tessaro {

class ScriptHost {
 public:
  using Lookup = ScriptHost* (*)();

  // The script host with a live state; none before the lookup is installed.
  static ScriptHost* WithState() {
    ScriptHost* host = lookup_ ? lookup_() : nullptr;
    return host && host->hasState() ? host : nullptr;
  }
  static void InstallLookup(Lookup lookup) { lookup_ = lookup; }

  virtual bool hasState() const = 0;
  // The function at the dotted name ("Event.Brocast"); none when nothing is there
  // (logged). Throws lua::TypeError when the value there is not a function.
  virtual std::optional<lua::Function> GetFunction(std::string_view funcName) = 0;
  // The function at the dotted name called with the arguments: its results; empty
  // when nothing is there (logged). A script error is a lua::ScriptError.
  virtual std::vector<lua::Value> CallFunction(std::string_view funcName, std::span<const lua::Value> args) = 0;

 protected:
  ~ScriptHost() = default;

 private:
  static inline Lookup lookup_ = nullptr;
};

}  // namespace Tessaro
