/*
 * Keeps one Lua state's binding data within reach of C functions and moves bound objects between
 * C++ and Lua. InitCore has to run first: it stores the Core pointer in the registry, where CoreOf
 * finds it again, and fills the handler, cache and helper slots. Pushing an object looks in the
 * weak cache and builds a Box only on a miss. Reading one back goes through ToBox, then Upcast or
 * a dynamic cast to the wanted class; ToBound throws on a mismatch, while FitBound takes the same
 * path and only returns a rating.
 */
#include "platform/lua/detail/Core.h"

#include <fmt/format.h>

#include <cstring>

#include "platform/lua/Error.h"

namespace lua::detail {
namespace {

// Registry and metatable keys: addresses nothing else uses.
const char kCoreKey = 0;
// Holding the same value as the key above does no harm: lookups go by address, and two objects
// have two addresses.
const char kBoxMarker = 0;

void* Key(const char& key) { return const_cast<char*>(&key); }

// The layer's Lua helpers. Index functions written in Lua stay cheap for the JIT.
constexpr std::string_view kHelpers = R"lua(
local error, rawset, tostring = error, rawset, tostring
local helpers = {}

-- Instances: members of the class table (and its bases), then properties.
function helpers.instanceIndex(class, getters)
  return function(self, key)
    local member = class[key]
    if member ~= nil then return member end
    local get = getters[key]
    if get ~= nil then return get(self) end
    return nil
  end
end

function helpers.instanceNewIndex(name, setters, getters)
  return function(self, key, value)
    local set = setters[key]
    if set ~= nil then return set(self, value) end
    if getters[key] ~= nil then
      error("property '" .. tostring(key) .. "' of " .. name .. " is read-only", 2)
    end
    error(name .. " has no property '" .. tostring(key) .. "' to set", 2)
  end
end

-- Class tables: static properties, then the base class.
function helpers.staticIndex(getters, base)
  return function(class, key)
    local get = getters[key]
    if get ~= nil then return get() end
    if base ~= nil then return base[key] end
    return nil
  end
end

function helpers.staticNewIndex(name, setters, getters)
  return function(class, key, value)
    local set = setters[key]
    if set ~= nil then return set(value) end
    if getters[key] ~= nil then
      error("static property '" .. tostring(key) .. "' of " .. name .. " is read-only", 2)
    end
    rawset(class, key, value)
  end
end

function helpers.get(t, k) return t[k] end
function helpers.set(t, k, v) t[k] = v end

return helpers
)lua";

// Message handler of host→Lua calls: {message, traceback}.
int Traceback(lua_State* L) {
  // lua_isstring accepts numbers too. Other values go through __tostring, and if that is missing
  // or gives no string, a text naming the type takes its place.
  if (!lua_isstring(L, 1)) {
    if (!luaL_callmeta(L, 1, "__tostring") || !lua_isstring(L, -1))
      lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    lua_replace(L, 1);
  }
  lua_settop(L, 1);
  lua_createtable(L, 2, 0);
  lua_pushvalue(L, 1);
  lua_rawseti(L, -2, 1);
  // Level 0 would be this handler itself, so the trace starts one level further up.
  luaL_traceback(L, L, nullptr, 1);
  lua_rawseti(L, -2, 2);
  return 1;
}

// NewBox constructs the Box with placement new in memory that Lua owns, so only the destructor
// runs here; Lua releases the memory itself.
int BoxGc(lua_State* L) {
  static_cast<Box*>(lua_touserdata(L, 1))->~Box();
  return 0;
}

int BoxToString(lua_State* L) {
  // The std::string lives inside the body, so it is already destroyed when lua_error jumps out of
  // this function.
  int n = Guarded(L, [L] {
    const Box* box = ToBox(L, 1);
    if (!box) return 0;
    std::string text;
    if (box->cls->engine)
      text = box->engineRef ? box->engineRef->ToString() : fmt::format("destroyed {}", box->cls->name);
    else
      text = fmt::format("{}: {}", box->cls->name, box->object);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  });
  return n < 0 ? lua_error(L) : n;
}

// luaL_ref pops the value it stores, so callers must have the value to keep on top of the stack.
int RegistryRef(lua_State* L) { return luaL_ref(L, LUA_REGISTRYINDEX); }

// Walks up from `from` to the class of `typeKey`, converting the pointer on the way.
void* Upcast(const ClassInfo* from, void* object, const void* typeKey) {
  // An exact match returns the pointer unconverted. For a chain C, B, A and the key of A, it
  // passes through C's toBase and then B's, because a base subobject may lie at another address
  // than the whole object.
  for (const ClassInfo* c = from; c; c = c->base) {
    if (c->typeKey == typeKey) return object;
    if (!c->toBase) return nullptr;
    object = c->toBase(object);
  }
  return nullptr;
}

void PushCached(lua_State* L, const Core& core) { lua_rawgeti(L, LUA_REGISTRYINDEX, core.objectCache); }

}  // namespace

Core* CoreOf(lua_State* L) {
  lua_pushlightuserdata(L, Key(kCoreKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* core = static_cast<Core*>(lua_touserdata(L, -1));
  // Popped before the check, so the stack is balanced on the throwing path as well.
  lua_pop(L, 1);
  if (!core) throw Error("the Lua state was not made by lua::State");
  return core;
}

const std::shared_ptr<Life>& LifeOf(lua_State* L) { return CoreOf(L)->life; }

void InitCore(lua_State* L, Core& core) {
  lua_pushlightuserdata(L, Key(kCoreKey));
  // The registry holds just the address, so the Core must stay in place for as long as the state
  // is used.
  lua_pushlightuserdata(L, &core);
  lua_rawset(L, LUA_REGISTRYINDEX);

  lua_pushcfunction(L, &Traceback);
  core.traceback = RegistryRef(L);

  // Weak values let Lua collect a userdata that scripts have let go of. Strong ones would keep
  // each cached box, and the owner inside it, alive until the state closes.
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  core.objectCache = RegistryRef(L);

  if (luaL_loadbufferx(L, kHelpers.data(), kHelpers.size(), "=lua helpers", "t") != 0 || lua_pcall(L, 0, 1, 0) != 0)
    throw Error(std::string("the layer's helpers failed: ") + lua_tostring(L, -1));
  // Both functions are fetched while the helpers table is still on top; storing the table comes
  // last because that pops it.
  lua_getfield(L, -1, "get");
  core.protectedGet = RegistryRef(L);
  lua_getfield(L, -1, "set");
  core.protectedSet = RegistryRef(L);
  core.helpers = RegistryRef(L);

  core.byteArrayClass = MakeByteArrayClass(L, core);
}

// Checks the marker in the metatable before reading the block, since userdata from elsewhere may
// be smaller or laid out differently. The stack is back to its old height before the second use of
// idx, so a negative index still works.
Box* ToBox(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
  lua_pushlightuserdata(L, Key(kBoxMarker));
  lua_rawget(L, -2);
  const void* cls = lua_touserdata(L, -1);
  lua_pop(L, 2);
  if (!cls) return nullptr;
  auto* box = static_cast<Box*>(lua_touserdata(L, idx));
  return box->cls == cls ? box : nullptr;
}

// The Box is constructed before it gets its metatable; otherwise a collection could run BoxGc on
// raw memory. It keeps a pointer to cls, so the ClassInfo must outlive the box.
Box* NewBox(lua_State* L, const ClassInfo& cls) {
  auto* box = new (lua_newuserdata(L, sizeof(Box))) Box();
  box->cls = &cls;
  box->typeKey = cls.typeKey;
  box->engine = cls.engine;
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
  lua_setmetatable(L, -2);
  return box;
}

// Sets up a metatable for boxes of cls (on top of the stack).
void MarkBoxMetatable(lua_State* L, const ClassInfo& cls) {
  // The marker's value is the class itself, which ToBox compares with the box's own cls.
  lua_pushlightuserdata(L, Key(kBoxMarker));
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&cls));
  lua_rawset(L, -3);
  lua_pushcfunction(L, &BoxGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, &BoxToString);
  lua_setfield(L, -2, "__tostring");
}

// Push this before the function and its arguments. The returned index is absolute, so it stays
// right for lua_pcall as more values go on top.
int PushTraceback(lua_State* L, const Core& core) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.traceback);
  return lua_gettop(L);
}

// Expects the table made by Traceback, but also takes a plain value: on LUA_ERRMEM Lua does not
// call the handler. The error value itself stays on the stack.
void ThrowScriptError(lua_State* L, int status) {
  std::string message;
  std::string traceback;
  if (lua_istable(L, -1)) {
    lua_rawgeti(L, -1, 1);
    if (const char* text = lua_tostring(L, -1)) message = text;
    lua_rawgeti(L, -2, 2);
    if (const char* text = lua_tostring(L, -1)) traceback = text;
    lua_pop(L, 2);
  } else if (const char* text = lua_tostring(L, -1)) {
    message = text;
  }
  if (message.empty()) message = status == LUA_ERRMEM ? "not enough memory" : "unknown script error";
  throw ScriptError(std::move(message), std::move(traceback));
}

// --- Bound objects ---------------------------------------------------------------

ClassInfo* Core::EngineClassOf(engine::Object* object) {
  // The object must not be null, since typeid reads its dynamic type. The scan runs once for a
  // type that finds a class; the answer is then kept under that type.
  std::type_index type(typeid(*object));
  if (auto it = byEngineType.find(type); it != byEngineType.end()) return it->second;
  ClassInfo* best = nullptr;
  for (ClassInfo* cls : engineClasses) {
    if (!cls->fromObject(object)) continue;
    if (*cls->engineType == typeid(*object)) {
      best = cls;
      break;
    }
    // Without an exact match the deepest class wins: if engine.Object (depth 0) and
    // engine.Component (depth 1) both fit, the latter is taken. At equal depth the earlier entry
    // stays.
    if (!best || cls->depth > best->depth) best = cls;
  }
  if (!best) throw Error(fmt::format("no script class is bound for {}", object->className()));
  byEngineType.emplace(type, best);
  return best;
}

// A live object gives the same userdata for as long as that is in the cache, so scripts can
// compare it and use it as a table key.
void PushEngineObject(lua_State* L, engine::Object* object) {
  if (!object || object->destroyed()) return lua_pushnil(L);
  Core* core = CoreOf(L);
  ClassInfo* cls = core->EngineClassOf(object);
  PushCached(L, *core);
  lua_pushnumber(L, static_cast<lua_Number>(object->id()));
  lua_rawget(L, -2);
  if (!lua_isnil(L, -1)) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  Box* box = NewBox(L, *cls);
  box->object = cls->fromObject(object);
  box->engineRef = object;
  lua_pushnumber(L, static_cast<lua_Number>(object->id()));
  lua_pushvalue(L, -2);
  // The stack holds cache, box, id, box, so -4 is the cache. Removing the cache afterwards leaves
  // just the box.
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

void PushHostObject(lua_State* L, std::shared_ptr<void> owner, void* object, const void* typeKey,
                    const void* identity) {
  // Light userdata keys here and number keys for engine objects let both kinds share one cache
  // without clashing. On a hit the passed owner is dropped and the cached box keeps its own.
  Core* core = CoreOf(L);
  auto it = core->byType.find(typeKey);
  if (it == core->byType.end()) throw Error("a host object of a class that is not bound to scripts");
  const ClassInfo& cls = *it->second;
  PushCached(L, *core);
  lua_pushlightuserdata(L, const_cast<void*>(identity));
  lua_rawget(L, -2);
  if (!lua_isnil(L, -1)) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  Box* box = NewBox(L, cls);
  box->object = object;
  box->owner = std::move(owner);
  box->identity = identity;
  lua_pushlightuserdata(L, const_cast<void*>(identity));
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

BoundLookup ToBound(lua_State* L, int idx, const void* typeKey, DynamicCast dynamicCast) {
  BoundLookup found;
  // Nil and a missing argument give an empty result and a destroyed object sets a flag; neither
  // throws, so the caller decides what to accept.
  if (lua_isnoneornil(L, idx)) return found;
  Box* box = ToBox(L, idx);
  if (!box) ThrowExpected(L, idx, BoundName(L, typeKey));
  if (box->cls->engine) {
    engine::Object* object = box->engineRef.get();
    if (!object) {
      found.destroyed = true;
      return found;
    }
    found.object = Upcast(box->cls, box->object, typeKey);
    // Covers a box whose bound class chain does not contain the wanted type although the real
    // object has it.
    if (!found.object && dynamicCast) found.object = dynamicCast(object);
  } else {
    found.object = Upcast(box->cls, box->object, typeKey);
    found.owner = &box->owner;
  }
  if (!found.object) ThrowExpected(L, idx, BoundName(L, typeKey));
  return found;
}

// A box of engine.Transform rates Natural for engine::Transform and Converts for
// engine::Component. A destroyed engine object rates the same as nil.
int FitBound(lua_State* L, int idx, const void* typeKey, DynamicCast dynamicCast, bool nilFits) {
  if (lua_isnoneornil(L, idx)) return nilFits ? fit::Converts : fit::No;
  Box* box = ToBox(L, idx);
  if (!box) return fit::No;
  if (box->cls->engine && !box->engineRef) return nilFits ? fit::Converts : fit::No;
  if (box->cls->typeKey == typeKey) return fit::Natural;
  if (Upcast(box->cls, box->object, typeKey)) return fit::Converts;
  if (box->cls->engine && dynamicCast && dynamicCast(box->engineRef.get())) return fit::Converts;
  return fit::No;
}

std::string BoundName(lua_State* L, const void* typeKey) {
  Core* core = CoreOf(L);
  auto it = core->byType.find(typeKey);
  if (it == core->byType.end() || it->second->name.empty()) return "an object of an unbound class";
  return it->second->name;
}

}  // namespace lua::detail
