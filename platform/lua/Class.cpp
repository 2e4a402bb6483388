/*
 * Builds the Lua tables that scripts see for each bound host class and keeps a ClassInfo record in
 * step with them. OpenClass finds or creates the record, and the Add functions then fill its
 * tables, which are held as registry references. Methods, constants and enums sit in the class
 * table, while properties sit in separate getter and setter tables that fall back to those of the
 * base class. The Core of the state owns the records and every FunctionInfo, so closures and
 * lookup maps can hold plain pointers to them.
 */
#include "platform/lua/Class.h"

#include <fmt/format.h>

#include "platform/lua/detail/Core.h"

namespace lua::detail {
namespace {

// Pops the value on top and returns its registry reference, so the caller's stack shrinks by one.
int NewRef(lua_State* L) { return luaL_ref(L, LUA_REGISTRYINDEX); }
void PushRef(lua_State* L, int ref) { lua_rawgeti(L, LUA_REGISTRYINDEX, ref); }

// Calls helpers[name] with the n values on top; leaves its one result.
void CallHelper(lua_State* L, const Core& core, const char* name, int nargs) {
  PushRef(L, core.helpers);
  lua_getfield(L, -1, name);
  lua_remove(L, -2);
  // Moves the helper below its arguments, where lua_pcall expects it: with two arguments, a b
  // helper becomes helper a b.
  lua_insert(L, -(nargs + 1));
  if (lua_pcall(L, nargs, 1, 0) != 0) {
    // The text is copied before the pop, since the collector may free a Lua string that is no
    // longer on the stack.
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    throw Error(fmt::format("binding helper failed: {}", message));
  }
}

// Leaves the table at the dotted name on the stack, creating missing tables.
void PushNamedTable(lua_State* L, std::string_view name) {
  // Walks down from the globals one part at a time, keeping just the current table on the stack.
  // For "a.b" it gets or creates a, then b inside a, and leaves b. Access is raw, so metatables on
  // the way are not consulted. A throw leaves values behind, which the Balanced of OpenClass
  // removes.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  for (;;) {
    size_t dot = name.find('.', start);
    std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Catches an empty name as well as "a..b", ".a" and "a.".
    if (part.empty()) throw Error(fmt::format("'{}' is not a class name", name));
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    } else if (!lua_istable(L, -1)) {
      throw Error(fmt::format("cannot bind '{}': '{}' is a {}", name, name.substr(0, dot), luaL_typename(L, -1)));
    }
    lua_remove(L, -2);
    if (dot == std::string_view::npos) return;
    start = dot + 1;
  }
}

// Lookups in `table` that miss go on to `fallback` (LUA_NOREF: none).
void SetFallback(lua_State* L, int table, int fallback) {
  // Replaces the whole metatable of the table, so a later call with another fallback fully
  // overrides an earlier one.
  PushRef(L, table);
  if (fallback == LUA_NOREF) {
    lua_pushnil(L);
  } else {
    lua_createtable(L, 0, 1);
    PushRef(L, fallback);
    lua_setfield(L, -2, "__index");
  }
  lua_setmetatable(L, -2);
  lua_pop(L, 1);
}

// The class table's metatable: static properties, then the base class.
void SetStaticMetatable(lua_State* L, const Core& core, const ClassInfo& cls) {
  // Builds a fresh metatable on each call, because the base class table is handed to the helper
  // here. A class that gains its base later must therefore pass through again.
  PushRef(L, cls.classTable);
  lua_createtable(L, 0, 4);
  PushRef(L, cls.staticGetters);
  if (cls.base)
    PushRef(L, cls.base->classTable);
  else
    lua_pushnil(L);
  CallHelper(L, core, "staticIndex", 2);
  lua_setfield(L, -2, "__index");
  lua_pushlstring(L, cls.name.data(), cls.name.size());
  PushRef(L, cls.staticSetters);
  PushRef(L, cls.staticGetters);
  CallHelper(L, core, "staticNewIndex", 3);
  lua_setfield(L, -2, "__newindex");
  PushRef(L, cls.staticGetters);
  lua_setfield(L, -2, "__get");
  PushRef(L, cls.staticSetters);
  lua_setfield(L, -2, "__set");
  lua_setmetatable(L, -2);
  lua_pop(L, 1);
}

// Instances' __index: the class table while no instance property is in the chain.
void SetInstanceIndex(lua_State* L, const Core& core, const ClassInfo& cls) {
  // A plain table as __index lets Lua resolve methods without calling a function. The helper's
  // result replaces it once a property has to be found as well.
  PushRef(L, cls.metatable);
  if (cls.propertyIndex) {
    PushRef(L, cls.classTable);
    PushRef(L, cls.getters);
    CallHelper(L, core, "instanceIndex", 2);
  } else {
    PushRef(L, cls.classTable);
  }
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

// Keeps the rule that a class with the flag has it set in all its derived classes too, which is
// why the early return may skip the whole subtree. The flag is set first because SetInstanceIndex
// reads it.
void NeedPropertyIndex(lua_State* L, const Core& core, ClassInfo& cls) {
  if (cls.propertyIndex) return;
  cls.propertyIndex = true;
  SetInstanceIndex(L, core, cls);
  for (ClassInfo* derived : cls.derived) NeedPropertyIndex(L, core, *derived);
}

// Runs when a class is created and once more if it gains a base afterwards. The metatable and the
// four property tables must exist by then. A base that already has properties passes the flag on
// here, since its own NeedPropertyIndex ran before this class was in its derived list.
void LinkBase(lua_State* L, const Core& core, ClassInfo& cls) {
  ClassInfo* base = cls.base;
  if (base) {
    base->derived.push_back(&cls);
    if (base->propertyIndex) NeedPropertyIndex(L, core, cls);
  }
  cls.depth = base ? base->depth + 1 : 0;
  SetFallback(L, cls.getters, base ? base->getters : LUA_NOREF);
  SetFallback(L, cls.setters, base ? base->setters : LUA_NOREF);
  SetFallback(L, cls.staticGetters, base ? base->staticGetters : LUA_NOREF);
  SetFallback(L, cls.staticSetters, base ? base->staticSetters : LUA_NOREF);
  SetStaticMetatable(L, core, cls);
}

// Separate from creation because a class may first be opened by name alone and get its host type
// in a later OpenClass call.
void AdoptType(Core& core, ClassInfo& cls, const ClassSpec& spec) {
  cls.typeKey = spec.typeKey;
  cls.engine = spec.engine;
  cls.fromObject = spec.fromObject;
  cls.engineType = spec.engineType;
  core.byType[spec.typeKey] = &cls;
  if (cls.engine) {
    core.engineClasses.push_back(&cls);
    core.byEngineType.clear();  // the most-derived class may have changed
  }
}

// The record lives on the heap, so the pointers kept in the maps and in the base's derived list
// stay valid when its owner moves into core.classes.
ClassInfo* NewClass(lua_State* L, Core& core, std::string_view name, const ClassSpec& spec, ClassInfo* base) {
  auto owned = std::make_unique<ClassInfo>();
  ClassInfo& cls = *owned;
  cls.name = std::string(name);
  cls.base = base;
  cls.toBase = spec.toBase;

  PushNamedTable(L, name);
  cls.classTable = NewRef(L);
  for (int* table : {&cls.getters, &cls.setters, &cls.staticGetters, &cls.staticSetters}) {
    lua_newtable(L);
    *table = NewRef(L);
  }

  lua_createtable(L, 0, 6);
  MarkBoxMetatable(L, cls);
  PushRef(L, cls.classTable);
  lua_setfield(L, -2, "__index");
  lua_pushlstring(L, cls.name.data(), cls.name.size());
  PushRef(L, cls.setters);
  PushRef(L, cls.getters);
  CallHelper(L, core, "instanceNewIndex", 3);
  lua_setfield(L, -2, "__newindex");
  PushRef(L, cls.getters);
  lua_setfield(L, -2, "__get");
  PushRef(L, cls.setters);
  lua_setfield(L, -2, "__set");
  cls.metatable = NewRef(L);

  // Comes after the metatable reference is stored, because linking to a base with properties
  // rewrites __index in that metatable at once.
  LinkBase(L, core, cls);
  core.byName[cls.name] = &cls;
  if (spec.typeKey) AdoptType(core, cls, spec);
  core.classes.push_back(std::move(owned));
  return &cls;
}

// The bound function at idx, or null for any other value.
FunctionInfo* BoundFunctionAt(lua_State* L, const Core& core, int idx) {
  if (!lua_tocfunction(L, idx) || !lua_getupvalue(L, idx, 1)) return nullptr;
  void* info = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
  lua_pop(L, 1);
  // Only the functions of the state's classes: any other C function may hold a
  // light userdata too.
  auto it = core.functionSet.find(info);
  return it == core.functionSet.end() ? nullptr : static_cast<FunctionInfo*>(info);
}

// Sees just the table's own entries, not those reached through a fallback. A derived class can
// thus bind a name its base already uses.
bool RawHas(lua_State* L, int table, std::string_view name) {
  PushRef(L, table);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  bool has = !lua_isnil(L, -1);
  lua_pop(L, 2);
  return has;
}

// The setter tables need no look: AddProperty stores a getter for every property, so a name with a
// setter is found through its getter.
void CheckFree(lua_State* L, const ClassInfo& cls, std::string_view name) {
  if (RawHas(L, cls.classTable, name) || RawHas(L, cls.getters, name) || RawHas(L, cls.staticGetters, name))
    throw Error(fmt::format("'{}.{}' is bound already", cls.name, name));
}

std::string MemberName(const ClassInfo& cls, std::string_view name) { return fmt::format("{}.{}", cls.name, name); }

// The closure holds only a pointer to the FunctionInfo, which core.functions keeps alive. The
// entry in functionSet is what lets BoundFunctionAt recognise the function when another overload
// arrives.
void PushNewFunction(lua_State* L, Core& core, const ClassInfo& cls, std::string name,
                     std::unique_ptr<Overload> overload) {
  auto info = std::make_unique<FunctionInfo>();
  info->name = std::move(name);
  info->life = core.life.get();
  info->Add(std::move(overload));
  PushFunction(L, info.get(), cls.metatable);
  core.functionSet.insert(info.get());
  core.functions.push_back(std::move(info));
}

// Restores the stack top on every way out, exceptions included, so the functions below may return
// or throw with values still pushed.
class Balanced {
 public:
  explicit Balanced(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  ~Balanced() { lua_settop(L_, top_); }
  Balanced(const Balanced&) = delete;
  Balanced& operator=(const Balanced&) = delete;

 private:
  lua_State* L_;
  int top_;
};

}  // namespace

// Opening a name again returns the same record, so several places can add to one class. Conflicts
// in host type or base class throw, while a spec that leaves out either one keeps what the class
// has.
ClassInfo* OpenClass(lua_State* L, std::string_view name, const ClassSpec& spec) {
  Balanced balanced(L);
  Core& core = *CoreOf(L);
  ClassInfo* base = nullptr;
  if (spec.baseKey) {
    auto it = core.byType.find(spec.baseKey);
    if (it == core.byType.end()) throw Error(fmt::format("the base class of '{}' must be bound first", name));
    base = it->second;
  }
  if (spec.typeKey) {
    auto it = core.byType.find(spec.typeKey);
    if (it != core.byType.end() && it->second->name != name)
      throw Error(fmt::format("cannot bind '{}': its host type is bound as '{}'", name, it->second->name));
  }
  auto it = core.byName.find(std::string(name));
  if (it == core.byName.end()) return NewClass(L, core, name, spec, base);

  ClassInfo& cls = *it->second;
  if (spec.typeKey && cls.typeKey && cls.typeKey != spec.typeKey)
    throw Error(fmt::format("'{}' is bound to another host type", name));
  if (spec.typeKey && !cls.typeKey) AdoptType(core, cls, spec);
  if (base && cls.base != base) {
    if (cls.base) throw Error(fmt::format("'{}' is bound with another base class", name));
    cls.base = base;
    cls.toBase = spec.toBase;
    LinkBase(L, core, cls);
  }
  return &cls;
}

// A bound function already under this name in the class itself gains an overload, and Add throws
// if the signature is taken. A function of the base class is not extended but hidden by the new
// one.
void AddMember(lua_State* L, ClassInfo* cls, std::string_view name, std::unique_ptr<Overload> overload) {
  Balanced balanced(L);
  Core& core = *CoreOf(L);
  PushRef(L, cls->classTable);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  if (FunctionInfo* existing = BoundFunctionAt(L, core, -1)) {
    existing->Add(std::move(overload));
    return;
  }
  lua_pop(L, 1);
  // Whatever else the name holds, such as a constant, an enum or a property, makes this throw.
  CheckFree(L, *cls, name);
  lua_pushlstring(L, name.data(), name.size());
  PushNewFunction(L, core, *cls, MemberName(*cls, name), std::move(overload));
  lua_rawset(L, -3);
}

// Properties take no overloads: binding the same name twice throws, even when one is static and
// the other is not.
void AddProperty(lua_State* L, ClassInfo* cls, std::string_view name, std::unique_ptr<Overload> get,
                 std::unique_ptr<Overload> set, bool isStatic) {
  Balanced balanced(L);
  Core& core = *CoreOf(L);
  CheckFree(L, *cls, name);
  auto bind = [&](int table, std::unique_ptr<Overload> overload) {
    PushRef(L, table);
    lua_pushlstring(L, name.data(), name.size());
    PushNewFunction(L, core, *cls, MemberName(*cls, name), std::move(overload));
    lua_rawset(L, -3);
    lua_pop(L, 1);
  };
  bind(isStatic ? cls->staticGetters : cls->getters, std::move(get));
  if (set) bind(isStatic ? cls->staticSetters : cls->setters, std::move(set));
  // Static properties are reached through the class table's metatable, so instances can keep their
  // plain __index.
  if (!isStatic) NeedPropertyIndex(L, core, *cls);
}

void AddConstant(lua_State* L, ClassInfo* cls, std::string_view name) {
  // Taken as an absolute index before anything is pushed. The value stays on the stack for the
  // caller to pop.
  int value = lua_gettop(L);
  Balanced balanced(L);
  CheckFree(L, *cls, name);
  PushRef(L, cls->classTable);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, value);
  lua_rawset(L, -3);
}

void AddEnum(lua_State* L, ClassInfo* cls, std::string_view name) {
  int entries = lua_gettop(L);
  Balanced balanced(L);
  PushRef(L, cls->classTable);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  if (lua_istable(L, -1)) {
    // Another bindings file adds entries to the same enum.
    int existing = lua_gettop(L);
    lua_pushnil(L);
    // lua_next needs the key again for its next step, so the key is doubled: key value becomes key
    // key value, and rawset consumes the upper two. An entry with an existing key overwrites the
    // old value.
    while (lua_next(L, entries) != 0) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, existing);
    }
    return;
  }
  lua_pop(L, 1);
  CheckFree(L, *cls, name);
  lua_pushlstring(L, name.data(), name.size());
  // The caller's table itself becomes the enum, not a copy, so later additions go into that same
  // table.
  lua_pushvalue(L, entries);
  lua_rawset(L, -3);
}

}  // namespace lua::detail

namespace lua {

// Considers instance properties only, and returns false for a value that is not a bound object.
// The raw lookup ignores the fallback between getter tables, hence the walk along the base
// classes.
bool HasProperty(lua_State* L, int idx, std::string_view name) {
  const detail::Box* box = detail::ToBox(L, idx);
  if (!box) return false;
  bool found = false;
  for (const detail::ClassInfo* cls = box->cls; cls && !found; cls = cls->base) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->getters);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    found = !lua_isnil(L, -1);
    lua_pop(L, 2);
  }
  return found;
}

}  // namespace lua
