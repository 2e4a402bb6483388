#pragma once
// Script logging: the global functions print_log, print_warning and print_error turn
// any number of script values into one line of the host log (information, warning
// or error level).
//
// Values print as: strings and numbers as Lua converts them; nil, true, false; a
// table as "{k = v, k2 = v2}" in traversal order, down to depth 4 where a table
// prints "{...}"; anything else as "type:0xADDRESS" (upper-case hexadecimal). The
// arguments are joined with four spaces.

#include <lua.hpp>

#include <string>

namespace lua {
class State;
}

namespace Tessaro {

class LuaLog {
 public:
  // Defines the three print functions in the state.
  static void OpenLibs(lua::State& state);

  // The line the print functions write for the arguments of the running call.
  static std::string FormatArguments(lua_State* L);

 private:
  // debug.traceback() of the running call, or the error it raised.
  static std::string GetStackTrace(lua_State* L);
};

}  // namespace Tessaro
