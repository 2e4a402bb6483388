#pragma once
// The one Lua state: owns the lua_State (standard libraries open), the script
// loader, the classes bound into it and the liveness token its references share.
//
// Main thread only. Every call into scripts counts as a script call while it runs;
// Close refuses to run inside one (the caller defers it), and a state may not be
// rebuilt from inside one either (InScriptCall tells).

#include <lua.hpp>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/lua/Error.h"
#include "platform/lua/Loader.h"
#include "platform/lua/Ref.h"
#include "platform/lua/Value.h"

namespace lua {

namespace detail {
struct Core;

// A call of the function at a dotted name under way: the handler and the function
// (when found) are pushed; push the arguments, then Run.
class NamedCall {
 public:
  // Looks the name up; throws TypeError when the value there is not a function,
  // ScriptError when an __index on the way raises.
  NamedCall(Life& life, std::string_view dottedName, int nargs);
  lua_State* L() const { return L_; }
  bool found() const { return found_; }
  // Every result. Throws ScriptError.
  std::vector<Value> Run(int nargs);

 private:
  Life& life_;
  lua_State* L_;
  int handler_ = 0;
  bool found_ = false;
  StackRestore restore_;
};

}  // namespace detail

class State {
 public:
  State();
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // The raw state for C API work (null once closed). Keep the stack balanced.
  lua_State* raw() const { return life_->main; }
  bool closed() const { return !life_->alive(); }

  // Closes the state: references go dead, host objects owned by scripts are freed.
  // A no-op when closed; throws lua::Error inside a script call.
  void Close();

  // Whether a host→Lua call is running (and how many are nested).
  bool InScriptCall() const { return life_->callDepth > 0; }
  int callDepth() const { return life_->callDepth; }

  // The loader serves DoFile and `require`.
  void SetLoader(std::shared_ptr<ScriptLoader> loader);
  const std::shared_ptr<ScriptLoader>& loader() const;

  // Runs the named script, read through the loader, as source text (chunk name
  // "@name"), and returns its results. Throws ScriptNotFound, ScriptError.
  std::vector<Value> DoFile(std::string_view name);
  // Runs text as source under a chunk name shown in errors ("=" is added unless the
  // name starts with "=" or "@"). Throws ScriptError.
  std::vector<Value> DoString(std::string_view chunk, std::string_view chunkName);

  // The global at a dotted name ("Event.Brocast" walks nested tables). None when
  // something along the path is missing; lua::TypeError when the value there is
  // not a function (a table); ScriptError when an __index raises.
  std::optional<Function> GetFunction(std::string_view dottedName) const;
  std::optional<Table> GetTable(std::string_view dottedName) const;

  // Calls the function at a dotted name with the arguments and returns every result
  // (empty when it returned nothing); none when nothing is at the name. A value there
  // that is not a function raises TypeError; an error inside the function, or in an
  // __index on the way, raises ScriptError.
  std::optional<std::vector<Value>> CallByName(std::string_view dottedName, std::span<const Value> args);
  template <typename... A>
    requires(!(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const Value>> && ...)))
  std::optional<std::vector<Value>> CallByName(std::string_view dottedName, A&&... args) {
    detail::NamedCall call(*life_, dottedName, sizeof...(A));
    if (!call.found()) return std::nullopt;
    (lua::Push(call.L(), std::forward<A>(args)), ...);
    return call.Run(sizeof...(A));
  }

  // Native modules. Preload makes `require(module)` call the opener on first use
  // (package.preload); OpenModule opens it now, as require would: package.loaded
  // takes its module (true when it gives none). OpenModule throws lua::Error with
  // the opener's message when it fails.
  void Preload(std::string_view module, lua_CFunction opener);
  void OpenModule(std::string_view module, lua_CFunction opener);

  // The search paths of `require` (package.path for Lua files, package.cpath for
  // native modules), ";"-separated templates.
  std::string packagePath() const;
  void SetPackagePath(std::string_view path);
  std::string packageCPath() const;
  void SetPackageCPath(std::string_view path);

  // The class table of a class bound with lua::Class, by its full name; none when no
  // class of that name is bound.
  std::optional<Table> ClassTable(std::string_view className) const;

  Table Globals() const;
  Table NewTable() const;

  void CollectGarbage();  // a full cycle

 private:
  lua_State* Running() const;  // throws StateClosed
  Value Lookup(std::string_view dottedName) const;
  std::string PackageField(const char* field) const;
  void SetPackageField(const char* field, std::string_view value);

  std::shared_ptr<detail::Life> life_;
  std::unique_ptr<detail::Core> core_;
};

}  // namespace lua
