#pragma once
// The binding layer's own bookkeeping for one state: bound classes, the userdata
// boxes of bound objects, and the registry slots the layer keeps. Private to
// platform/lua.

#include <lua.hpp>

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/lua/Loader.h"
#include "platform/lua/Ref.h"
#include "platform/lua/Call.h"

namespace lua::detail {

struct ClassInfo {
  std::string name;               // "Tessaro.LuaHelper"; empty for the layer's hidden classes
  const void* typeKey = nullptr;  // null for a class table with static members only
  ClassInfo* base = nullptr;
  void* (*toBase)(void*) = nullptr;  // an object of this class as its base
  int depth = 0;                     // length of the base chain
  std::vector<ClassInfo*> derived;   // classes bound with this one as their base
  // Whether this class or a base has instance properties: then __index must be a
  // function; otherwise it is the class table itself (a plain table is cheaper).
  bool propertyIndex = false;

  bool engine = false;                          // derived from engine::Object
  DynamicCast fromObject = nullptr;             // engine classes: the object as this class
  const std::type_info* engineType = nullptr;  // engine classes: the exact type

  // Registry slots.
  int classTable = LUA_NOREF;     // methods, statics, constants, enums
  int metatable = LUA_NOREF;      // metatable of the instances
  int getters = LUA_NOREF;        // instance properties: name → getter
  int setters = LUA_NOREF;        // instance properties: name → setter
  int staticGetters = LUA_NOREF;  // static properties
  int staticSetters = LUA_NOREF;
};

struct Core {
  std::shared_ptr<Life> life;
  std::shared_ptr<ScriptLoader> loader;

  int traceback = LUA_NOREF;      // the message handler of host→Lua calls
  int objectCache = LUA_NOREF;    // weak-valued: object id or address → userdata
  int helpers = LUA_NOREF;        // the layer's Lua helpers (index functions)
  int protectedGet = LUA_NOREF;   // function(t, k) return t[k] end
  int protectedSet = LUA_NOREF;   // function(t, k, v) t[k] = v end

  std::vector<std::unique_ptr<ClassInfo>> classes;
  std::unordered_map<const void*, ClassInfo*> byType;
  std::unordered_map<std::string, ClassInfo*> byName;
  std::vector<ClassInfo*> engineClasses;
  std::unordered_map<std::type_index, ClassInfo*> byEngineType;  // most-derived lookups
  std::vector<std::unique_ptr<FunctionInfo>> functions;
  std::unordered_set<const void*> functionSet;  // the same, to recognise their closures
  ClassInfo* byteArrayClass = nullptr;

  ClassInfo* EngineClassOf(engine::Object* object);  // throws Error when none fits
};

Core* CoreOf(lua_State* L);

// Sets up the layer's registry slots and helpers in a fresh state.
void InitCore(lua_State* L, Core& core);

// The box of a bound object at idx, or null for any other value.
Box* ToBox(lua_State* L, int idx);

// A new userdata box of class cls, with its metatable, left on the stack.
Box* NewBox(lua_State* L, const ClassInfo& cls);  // its typeKey and engine flag from cls

// Marks the metatable on top as the one of boxes of cls (with __gc, __tostring).
void MarkBoxMetatable(lua_State* L, const ClassInfo& cls);

// The hidden class of byte arrays (its metatable has its own index functions).
ClassInfo* MakeByteArrayClass(lua_State* L, Core& core);

// Pushes the layer's message handler; returns its stack index.
int PushTraceback(lua_State* L, const Core& core);
// After a failed lua_pcall with that handler: the error at the top as ScriptError.
[[noreturn]] void ThrowScriptError(lua_State* L, int status);

// Catches every host exception of a C function and leaves its message on the
// stack: run `body` (returning a result count), then raise outside any C++ frame.
//   int f(lua_State* L) { int n = Guarded(L, body); return n < 0 ? lua_error(L) : n; }
// Lua errors raised inside `body` pass through untouched.
template <typename F>
int Guarded(lua_State* L, F&& body);

// The message of a host exception inside a C function: "where: text".
void PushHostError(lua_State* L, const char* text);

template <typename F>
int Guarded(lua_State* L, F&& body) {
  try {
    return body();
  } catch (...) {
    if (IsForeignException()) throw;
    PushCaught(L, nullptr);
  }
  return -1;
}

}  // namespace lua::detail
