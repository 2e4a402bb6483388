#include "platform/lua/State.h"

#include <fmt/format.h>

#include <string>

#include "platform/engine/core/Log.h"
#include "platform/lua/detail/Core.h"

namespace lua {
namespace {

// "a.b.c" → "a/b/c.lua": the names that `require` gives the loader.
std::string ModuleScript(std::string_view module) {
  std::string path(module);
  for (char& c : path)
    if (c == '.') c = '/';
  return path + ".lua";
}

// Loads source text only: precompiled chunks could do anything to memory.
int LoadSource(lua_State* L, std::string_view source, const std::string& chunkName) {
  if (!source.empty() && source.front() == LUA_SIGNATURE[0]) {
    lua_pushfstring(L, "%s: precompiled chunks are refused, scripts load as source text",
                    chunkName.c_str() + (chunkName[0] == '@' || chunkName[0] == '=' ? 1 : 0));
    return LUA_ERRSYNTAX;
  }
  return luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t");
}

// package.loaders entry: finds "a.b.c" as "a/b/c.lua" through the state's loader.
int SearchLoader(lua_State* L) {
  int n = detail::Guarded(L, [L]() -> int {
    const char* module = lua_tostring(L, 1);
    if (!module) return 0;
    std::string script = ModuleScript(module);
    const auto& loader = detail::CoreOf(L)->loader;
    std::optional<std::string> source = loader ? loader->ReadFile(script) : std::nullopt;
    if (!source) {
      lua_pushfstring(L, "\n\tno script '%s' in the script loader", script.c_str());
      return 1;
    }
    if (LoadSource(L, *source, fmt::format("@{}", script)) != 0) {
      std::string message = fmt::format("error loading module '{}' from script '{}':\n\t{}", module, script,
                                        lua_tostring(L, -1));
      lua_pushlstring(L, message.data(), message.size());
      return -1;
    }
    return 1;
  });
  return n < 0 ? lua_error(L) : n;
}

// Puts the searcher right after package.preload, so preloaded natives win.
void InstallSearcher(lua_State* L) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  int loaders = lua_gettop(L);
  for (int i = static_cast<int>(lua_objlen(L, loaders)); i >= 2; --i) {
    lua_rawgeti(L, loaders, i);
    lua_rawseti(L, loaders, i + 1);
  }
  lua_pushcfunction(L, &SearchLoader);
  lua_rawseti(L, loaders, 2);
  lua_pop(L, 2);
}

// Walks a dotted name from the globals (t[k], so __index runs): none when a part
// is missing or cannot be indexed.
int WalkName(lua_State* L) {
  size_t size = 0;
  const char* name = lua_tolstring(L, 1, &size);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  const char* end = name + size;
  const char* part = name;
  while (part <= end) {
    const char* dot = part;
    while (dot < end && *dot != '.') ++dot;
    int type = lua_type(L, -1);
    if (dot == part || (type != LUA_TTABLE && type != LUA_TUSERDATA)) {
      lua_pushnil(L);
      return 1;
    }
    lua_pushlstring(L, part, static_cast<size_t>(dot - part));
    lua_gettable(L, -2);
    lua_remove(L, -2);
    part = dot + 1;
  }
  return 1;
}

// Pushes the value at a dotted name with raw reads and answers its type; LUA_TNONE
// (the stack as it was) when a step would need a metamethod: a nil read from a
// table with a metatable, or a userdata on the way. A raw read that finds a value is
// what t[k] gives. Few API calls: this runs for every call by name.
int RawWalk(lua_State* L, std::string_view name) {
  const int base = lua_gettop(L);
  const char* part = name.data();
  const char* end = part + name.size();
  int container = LUA_GLOBALSINDEX;
  for (;;) {
    const char* dot = part;
    while (dot < end && *dot != '.') ++dot;
    if (dot == part) {
      lua_settop(L, base);
      lua_pushnil(L);
      return LUA_TNIL;
    }
    lua_pushlstring(L, part, static_cast<size_t>(dot - part));
    lua_rawget(L, container);
    int type = lua_type(L, -1);
    if (type == LUA_TNIL && lua_getmetatable(L, container)) {
      lua_settop(L, base);
      return LUA_TNONE;
    }
    if (container != LUA_GLOBALSINDEX) lua_replace(L, -2);
    if (dot == end) return type;
    if (type != LUA_TTABLE) {
      lua_settop(L, base);
      if (type == LUA_TUSERDATA) return LUA_TNONE;
      lua_pushnil(L);
      return LUA_TNIL;
    }
    container = base + 1;  // the value just read, alone above the base
    part = dot + 1;
  }
}

std::string DisplayName(std::string_view chunkName) {
  if (!chunkName.empty() && (chunkName.front() == '=' || chunkName.front() == '@')) return std::string(chunkName);
  return fmt::format("={}", chunkName);
}

}  // namespace

namespace detail {

NamedCall::NamedCall(Life& life, std::string_view dottedName, int nargs)
    : life_(life), L_(life.Current()), restore_(L_) {
  life_.DrainPending();
  if (!lua_checkstack(L_, nargs + 6)) throw Error("Lua stack overflow");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, life_.core->traceback);
  handler_ = restore_.top() + 1;
  // Plain tables answer with raw reads; anything with metamethods on the way is
  // walked in protected mode, where an __index may raise.
  int type = RawWalk(L_, dottedName);
  if (type == LUA_TNONE) {
    lua_pushcfunction(L_, &WalkName);
    lua_pushlstring(L_, dottedName.data(), dottedName.size());
    CallScope scope(life_, L_);
    int status = lua_pcall(L_, 1, 1, handler_);
    if (status != 0) ThrowScriptError(L_, status);
    type = lua_type(L_, -1);
  }
  if (type == LUA_TNIL) return;
  if (type != LUA_TFUNCTION)
    throw TypeError(fmt::format("'{}' is a {}, not a function", dottedName, lua_typename(L_, type)));
  found_ = true;
}

std::vector<Value> NamedCall::Run(int nargs) {
  {
    CallScope scope(life_, L_);
    int status = lua_pcall(L_, nargs, LUA_MULTRET, handler_);
    if (status != 0) ThrowScriptError(L_, status);
  }
  return CollectValues(L_, handler_ + 1, lua_gettop(L_));
}

}  // namespace detail

State::State() : life_(std::make_shared<detail::Life>()), core_(std::make_unique<detail::Core>()) {
  lua_State* L = luaL_newstate();
  if (!L) throw Error("cannot create a Lua state");
  luaL_openlibs(L);
  life_->main = life_->current = L;
  life_->core = core_.get();
  core_->life = life_;
  try {
    detail::InitCore(L, *core_);
    InstallSearcher(L);
  } catch (...) {
    life_->main = life_->current = nullptr;
    lua_close(L);
    throw;
  }
  lua_settop(L, 0);
}

State::~State() {
  if (closed()) return;
  if (InScriptCall()) {
    // Destroyed from inside one of its own script calls: the frames above still run
    // on the state, so it cannot be closed. Its references go dead; it leaks.
    engine::Log::Error("lua::State destroyed inside a script call; the state is left open");
    std::lock_guard lock(life_->mutex);
    life_->main = life_->current = nullptr;
    core_.release();
    return;
  }
  Close();
}

void State::Close() {
  if (closed()) return;
  if (InScriptCall()) throw Error("the Lua state cannot be closed inside a script call");
  lua_State* L = life_->main;
  {
    std::lock_guard lock(life_->mutex);
    life_->main = life_->current = nullptr;
    life_->pending.clear();
  }
  // References are dead from here, so host objects freed by the collector may drop
  // theirs safely.
  lua_close(L);
  life_->core = nullptr;
  core_.reset();
}

lua_State* State::Running() const {
  lua_State* L = life_->Current();
  life_->DrainPending();
  return L;
}

void State::SetLoader(std::shared_ptr<ScriptLoader> loader) {
  Running();
  core_->loader = std::move(loader);
}

const std::shared_ptr<ScriptLoader>& State::loader() const {
  static const std::shared_ptr<ScriptLoader> none;
  return core_ ? core_->loader : none;
}

std::vector<Value> State::DoFile(std::string_view name) {
  lua_State* L = Running();
  if (!core_->loader) throw Error("no script loader is installed");
  std::optional<std::string> source = core_->loader->ReadFile(name);
  if (!source) throw ScriptNotFound(std::string(name));
  detail::StackRestore restore(L);
  int handler = detail::PushTraceback(L, *core_);
  if (LoadSource(L, *source, fmt::format("@{}", name)) != 0) detail::ThrowScriptError(L, LUA_ERRSYNTAX);
  {
    detail::CallScope scope(*life_, L);
    int status = lua_pcall(L, 0, LUA_MULTRET, handler);
    if (status != 0) detail::ThrowScriptError(L, status);
  }
  return detail::CollectValues(L, handler + 1, lua_gettop(L));
}

std::vector<Value> State::DoString(std::string_view chunk, std::string_view chunkName) {
  lua_State* L = Running();
  detail::StackRestore restore(L);
  int handler = detail::PushTraceback(L, *core_);
  if (LoadSource(L, chunk, DisplayName(chunkName)) != 0) detail::ThrowScriptError(L, LUA_ERRSYNTAX);
  {
    detail::CallScope scope(*life_, L);
    int status = lua_pcall(L, 0, LUA_MULTRET, handler);
    if (status != 0) detail::ThrowScriptError(L, status);
  }
  return detail::CollectValues(L, handler + 1, lua_gettop(L));
}

Value State::Lookup(std::string_view dottedName) const {
  lua_State* L = Running();
  detail::StackRestore restore(L);
  int handler = detail::PushTraceback(L, *core_);
  lua_pushcfunction(L, &WalkName);
  lua_pushlstring(L, dottedName.data(), dottedName.size());
  {
    detail::CallScope scope(*life_, L);
    int status = lua_pcall(L, 1, 1, handler);
    if (status != 0) detail::ThrowScriptError(L, status);
  }
  return Value::FromStack(L, -1);
}

std::optional<Function> State::GetFunction(std::string_view dottedName) const {
  Value value = Lookup(dottedName);
  if (value.isNil()) return std::nullopt;
  if (value.kind() != Value::Kind::Function)
    throw TypeError(fmt::format("'{}' is a {}, not a function", dottedName, value.typeName()));
  return value.AsFunction();
}

std::optional<Table> State::GetTable(std::string_view dottedName) const {
  Value value = Lookup(dottedName);
  if (value.isNil()) return std::nullopt;
  if (value.kind() != Value::Kind::Table)
    throw TypeError(fmt::format("'{}' is a {}, not a table", dottedName, value.typeName()));
  return value.AsTable();
}

std::optional<std::vector<Value>> State::CallByName(std::string_view dottedName, std::span<const Value> args) {
  detail::NamedCall call(*life_, dottedName, static_cast<int>(args.size()));
  if (!call.found()) return std::nullopt;
  for (const Value& arg : args) arg.Push(call.L());
  return call.Run(static_cast<int>(args.size()));
}

namespace {

// Pushes package[field] (the table "package" itself when field is null), read raw:
// the standard library's tables, whatever scripts did to their metatables.
void PushPackage(lua_State* L, const char* field) {
  lua_pushliteral(L, "package");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) throw Error("the package library is not open");
  if (!field) return;
  lua_pushstring(L, field);
  lua_rawget(L, -2);
  lua_remove(L, -2);
  if (!lua_istable(L, -1)) throw Error(fmt::format("package.{} is not a table", field));
}

}  // namespace

void State::Preload(std::string_view module, lua_CFunction opener) {
  lua_State* L = Running();
  detail::StackRestore restore(L);
  PushPackage(L, "preload");
  lua_pushlstring(L, module.data(), module.size());
  lua_pushcfunction(L, opener);
  lua_rawset(L, -3);
}

void State::OpenModule(std::string_view module, lua_CFunction opener) {
  lua_State* L = Running();
  detail::StackRestore restore(L);
  // The table `require` reads (package.loaded as the library made it).
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  int loaded = lua_gettop(L);
  // An opener raises Lua errors: it runs in protected mode.
  lua_pushcfunction(L, opener);
  lua_pushlstring(L, module.data(), module.size());
  int status;
  {
    detail::CallScope scope(*life_, L);
    status = lua_pcall(L, 1, 1, 0);
  }
  if (status != 0) {
    const char* text = lua_tostring(L, -1);
    throw Error(fmt::format("cannot open the native module '{}': {}", module, text ? text : "?"));
  }
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushlstring(L, module.data(), module.size());
  lua_insert(L, -2);
  lua_rawset(L, loaded);
}

std::string State::PackageField(const char* field) const {
  lua_State* L = Running();
  detail::StackRestore restore(L);
  PushPackage(L, nullptr);
  lua_pushstring(L, field);
  lua_rawget(L, -2);
  size_t size = 0;
  const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &size) : nullptr;
  return text ? std::string(text, size) : std::string();
}

void State::SetPackageField(const char* field, std::string_view value) {
  lua_State* L = Running();
  detail::StackRestore restore(L);
  PushPackage(L, nullptr);
  lua_pushstring(L, field);
  lua_pushlstring(L, value.data(), value.size());
  lua_rawset(L, -3);
}

std::string State::packagePath() const { return PackageField("path"); }
void State::SetPackagePath(std::string_view path) { SetPackageField("path", path); }
std::string State::packageCPath() const { return PackageField("cpath"); }
void State::SetPackageCPath(std::string_view path) { SetPackageField("cpath", path); }

std::optional<Table> State::ClassTable(std::string_view className) const {
  lua_State* L = Running();
  auto it = core_->byName.find(std::string(className));
  if (it == core_->byName.end() || it->second->classTable == LUA_NOREF) return std::nullopt;
  lua_rawgeti(L, LUA_REGISTRYINDEX, it->second->classTable);
  Table table(Ref::FromStack(L, -1));
  lua_pop(L, 1);
  return table;
}

Table State::Globals() const {
  lua_State* L = Running();
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  Table globals(Ref::FromStack(L, -1));
  lua_pop(L, 1);
  return globals;
}

Table State::NewTable() const {
  lua_State* L = Running();
  lua_newtable(L);
  Table table(Ref::FromStack(L, -1));
  lua_pop(L, 1);
  return table;
}

void State::CollectGarbage() { lua_gc(Running(), LUA_GCCOLLECT, 0); }

}  // namespace lua
