/*
 * Picks the overload for a script's call and words C++ exceptions as Lua errors. PushFunction and
 * PushOwnedFunction build the closures: a function with one overload enters through that
 * overload's own entry, one with several through Dispatch. Dispatch reads the FunctionInfo from
 * upvalue 1, selects an overload, calls it and checks the stack. PushCaught leaves the message for
 * the exception being handled on the stack.
 */
#include "platform/lua/Call.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/lua/detail/Core.h"

namespace lua {
namespace detail {

Life* LifePtrOf(lua_State* L) { return LifeOf(L).get(); }

// --- Overloads -------------------------------------------------------------------

namespace {

// Gives "1 argument", "2 to 3 arguments" or, when the upper bound is INT_MAX, "at least 2
// arguments".
std::string ArgumentCount(const Overload& o) {
  auto args = [](int n) { return fmt::format("{} argument{}", n, n == 1 ? "" : "s"); };
  if (o.maxArgs == INT_MAX) return fmt::format("at least {}", args(o.minArgs));
  if (o.minArgs == o.maxArgs) return args(o.minArgs);
  return fmt::format("{} to {} arguments", o.minArgs, o.maxArgs);
}

std::string ArgumentTypes(lua_State* L, int nargs) {
  std::string out;
  for (int i = 1; i <= nargs; ++i) {
    if (i > 1) out += ", ";
    out += lua_typename(L, lua_type(L, i));
  }
  return out;
}

// The method's object was missing or dead (see ReadSelf).
class BadSelf : public Error {
 public:
  explicit BadSelf(std::string className)
      : Error("destroyed object"), className(std::move(className)) {}
  std::string className;
};

}  // namespace

// A dead object gets its own exception type, so that PushCaught can name the class. For a wrong
// type, the text of ThrowExpected is kept but tied to argument 1, which PushArgError needs to
// report a bad self.
void ThrowBadSelf(lua_State* L, const void* typeKey, bool destroyed) {
  if (destroyed) throw BadSelf(BoundName(L, typeKey));
  try {
    ThrowExpected(L, 1, BoundName(L, typeKey));
  } catch (const TypeError& e) {
    throw ArgError(1, e.what());
  }
}

void FunctionInfo::Add(std::unique_ptr<Overload> overload) {
  for (const auto& existing : overloads)
    if (existing->signature == overload->signature)
      throw Error(fmt::format("'{}' is bound twice with the same parameters", name));
  overloads.push_back(std::move(overload));
  // Set only while there is exactly one overload; a second one sends newly pushed closures through
  // Dispatch.
  only = overloads.size() == 1 ? overloads.front().get() : nullptr;
}

const Overload& FunctionInfo::Resolve(lua_State* L, int nargs) const {
  if (overloads.size() == 1) {
    const Overload& o = *overloads[0];
    if (nargs < o.minArgs || nargs > o.maxArgs)
      throw Error(fmt::format("'{}' takes {}, got {}", name, ArgumentCount(o), nargs));
    return o;
  }
  const Overload* only = nullptr;
  int candidates = 0;
  for (const auto& o : overloads)
    if (nargs >= o->minArgs && nargs <= o->maxArgs) {
      only = o.get();
      ++candidates;
    }
  // One candidate: let its own conversions say what is wrong with an argument.
  if (candidates == 1) return *only;
  if (candidates == 0) {
    throw Error(fmt::format("no overload of '{}' takes {} argument{}", name, nargs, nargs == 1 ? "" : "s"));
  }
  const Overload* best = nullptr;
  int bestFit = 0;
  for (const auto& o : overloads) {
    if (nargs < o->minArgs || nargs > o->maxArgs) continue;
    int f = o->Fit(L, nargs);
    // Strictly greater, so on equal fits the overload added first wins, and a fit of 0 is never
    // chosen.
    if (f > bestFit) {
      best = o.get();
      bestFit = f;
    }
  }
  if (!best)
    throw Error(fmt::format("no overload of '{}' matches the arguments ({})", name, ArgumentTypes(L, nargs)));
  return *best;
}

// --- The error boundary ----------------------------------------------------------

bool IsForeignException() { return abi::__cxa_current_exception_type() == nullptr; }

void PushHostError(lua_State* L, const char* text) {
  // Level 1 is the caller of the running C function, so the message starts with the script's
  // position where Lua knows it.
  luaL_where(L, 1);
  lua_pushstring(L, text);
  lua_concat(L, 2);
}

namespace {

void PushArgError(lua_State* L, const FunctionInfo& fn, int index, const char* message) {
  // As luaL_argerror: a method call does not count its object as an argument.
  lua_Debug ar;
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.namewhat && std::strcmp(ar.namewhat, "method") == 0) {
    // The call a:f(x) passes a as argument 1 and x as argument 2, so a bad x is reported as #1 and
    // a bad a, now 0, as a bad self. Written as a.f(a, x), the count stays and x is #2.
    if (--index == 0) {
      PushHostError(L, fmt::format("calling '{}' on bad self ({})", fn.name, message).c_str());
      return;
    }
  }
  PushHostError(L, fmt::format("bad argument #{} to '{}' ({})", index, fn.name, message).c_str());
}


// Runs the destructor only, since Lua frees the userdata's memory itself.
int DestroyFunctionInfo(lua_State* L) {
  static_cast<FunctionInfo*>(lua_touserdata(L, 1))->~FunctionInfo();
  return 0;
}

// Only its address counts: it is the registry key of the metatable that owned functions share.
const char kOwnedFunctionMeta = 0;

}  // namespace

void PushCaught(lua_State* L, const FunctionInfo* fn) {
  std::string_view name = fn ? std::string_view(fn->name) : std::string_view();
  try {
    // Rethrows the exception being handled, so this may run only inside a catch block; with none
    // active the program terminates. Handlers are tried in order, so the specific types must stand
    // before the general ones to keep their wording.
    throw;
  } catch (const ArgError& e) {
    if (fn)
      PushArgError(L, *fn, e.index, e.what());
    else
      PushHostError(L, e.what());
  } catch (const BadSelf& e) {
    PushHostError(L, fmt::format("'{}' called on a destroyed {}", name, e.className).c_str());
  } catch (const ScriptError& e) {
    // Already carries the script's position; pass the text on as it is.
    lua_pushlstring(L, e.message().data(), e.message().size());
  } catch (const std::exception& e) {
    PushHostError(L, e.what());
  } catch (...) {
    PushHostError(L, fn ? fmt::format("unknown host exception in '{}'", name).c_str() : "unknown host exception");
  }
}

bool StackChecked() {
#ifdef TESSARO_LUA_STACK_CHECK
  return true;
#else
  return false;
#endif
}

void StackUnbalanced(lua_State* L, const FunctionInfo& fn, int nargs, int results) {
  // A trait or callee that leaves a value behind (or takes one) shifts what every
  // caller up the stack reads: stop where it happened.
  std::fprintf(stderr, "lua: '%s' left the stack unbalanced: %d values on it after %d arguments and %d results\n",
               fn.name.c_str(), lua_gettop(L), nargs, results);
  // abort need not flush streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

int Dispatch(lua_State* L) {
  const auto& fn = *static_cast<const FunctionInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  // Taken before anything is pushed, while the stack holds just the arguments.
  int nargs = lua_gettop(L);
  return RunBound(L, fn, [&] {
    const Overload& o = fn.Select(L, nargs);
    int results = o.Call(L);
    CheckBalance(L, fn, o, nargs, results);
    return results;
  });
}

// The closure holds a bare pointer that Lua does not manage, so the FunctionInfo must outlive it.
// The entry is chosen once, here: an overload added later does not reroute a closure already
// pushed.
void PushFunction(lua_State* L, FunctionInfo* function, int classMetatable) {
  lua_CFunction entry = function->only ? function->only->entry : &Dispatch;
  lua_pushlightuserdata(L, function);
  // A class's metatable travels as upvalue 2; without one the closure has only the FunctionInfo.
  if (classMetatable == LUA_NOREF) {
    lua_pushcclosure(L, entry, 1);
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, classMetatable);
    lua_pushcclosure(L, entry, 2);
  }
}

void PushOwnedFunction(lua_State* L, std::unique_ptr<FunctionInfo> function) {
  void* block = lua_newuserdata(L, sizeof(FunctionInfo));
  new (block) FunctionInfo(std::move(*function));
  lua_pushlightuserdata(L, const_cast<char*>(&kOwnedFunctionMeta));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_isnil(L, -1)) {
    // On first use in a Lua state the shared metatable is built and stored in the registry, and
    // stays on top for lua_setmetatable, just as a found one does.
    lua_pop(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &DestroyFunctionInfo);
    lua_setfield(L, -2, "__gc");
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnedFunctionMeta));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_setmetatable(L, -2);
  // The overloads live on the heap, so this pointer is still good after the FunctionInfo was moved
  // into the userdata.
  const Overload* only = static_cast<const FunctionInfo*>(block)->only;
  // The userdata becomes upvalue 1, so the closure keeps the FunctionInfo alive and __gc destroys
  // it afterwards. lua_touserdata gives Dispatch its address just as it does for the light pointer
  // of PushFunction.
  lua_pushcclosure(L, only ? only->entry : &Dispatch, 1);
}

}  // namespace detail
}  // namespace lua
