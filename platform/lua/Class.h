#pragma once
// Binding host classes to scripts.
//
//   lua::Class<LuaManager, Manager>(state, "Tessaro.LuaManager")
//       .Method("DoFile", &LuaManager::DoFile)
//       .Static("GetType", &LuaHelper::GetType)
//       .Property("name", &LuaManager::name, &LuaManager::setName)
//       .Constant("Version", 3);
//
// The dotted name places the class table in nested global tables ("Tessaro",
// "Pello", "Lingwell"); a name without dots is a global. The class table holds the
// methods, static functions, constants and enums, so `obj:Method(...)` and
// `Class.Method(obj, ...)` both work and walking the class tables lists the API.
// Instance properties are read through the instances' metatable (lua::HasProperty
// asks whether a class has one), static ones through the class table's metatable. Members a class lacks are
// looked up in its base class (the second template argument, bound first).
//
// Opening a name that is bound already adds to it: several bindings files may
// bind members of one class, and a second function under a member's name adds an
// overload (resolved by argument count, then by the fits of lua::Stack; the same
// parameter types twice is an error). Class<void> binds static members only and
// may add to any class table.
//
// Engine classes (derived from engine::Object) are pushed as one userdata per
// object, with the metatable of the most-derived class bound for the object's
// dynamic type; calling a method on a destroyed object is a script error. Other
// classes are host objects owned by their userdata (std::shared_ptr) and freed by
// the collector; Constructor makes `Class.New(...)` create them.
//
// Registration throws lua::Error on conflicts (a name bound to two host types, a
// member name taken by another kind of member, an unbound base).

#include <lua.hpp>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/lua/ScriptCallback.h"
#include "platform/lua/Call.h"
#include "platform/lua/State.h"
#include "platform/lua/Value.h"

namespace lua {

namespace detail {

struct ClassInfo;

struct ClassSpec {
  const void* typeKey = nullptr;
  const void* baseKey = nullptr;
  void* (*toBase)(void*) = nullptr;
  bool engine = false;
  DynamicCast fromObject = nullptr;
  const std::type_info* engineType = nullptr;
};

ClassInfo* OpenClass(lua_State* L, std::string_view name, const ClassSpec& spec);
void AddMember(lua_State* L, ClassInfo* cls, std::string_view name, std::unique_ptr<Overload> overload);
void AddProperty(lua_State* L, ClassInfo* cls, std::string_view name, std::unique_ptr<Overload> get,
                 std::unique_ptr<Overload> set, bool isStatic);
void AddConstant(lua_State* L, ClassInfo* cls, std::string_view name);  // the value on top
void AddEnum(lua_State* L, ClassInfo* cls, std::string_view name);      // the table on top

template <typename T, typename Base>
void* ToBase(void* object) {
  return static_cast<Base*>(static_cast<T*>(object));
}

}  // namespace detail

// Whether the value at idx is an object of a bound class that has, itself or
// through a base, an instance property of that name. Any other value (nil, a
// table, a string, an object of a class without it) answers false. Reads no
// property: nothing runs.
bool HasProperty(lua_State* L, int idx, std::string_view name);

template <typename T, typename Base = void>
class Class {
  static constexpr bool kStatic = std::is_void_v<T>;
  static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base must be a base class of T");

 public:
  Class(State& state, std::string_view name) : L_(state.raw()) {
    if (!L_) throw StateClosed();
    info_ = detail::OpenClass(L_, name, Spec());
  }

  // An instance method: a member function, or a callable taking the object first
  // (T&, const T& or T*).
  template <typename F>
  Class& Method(std::string_view name, F method) {
    static_assert(!kStatic, "Class<void> has no instances");
    detail::AddMember(L_, info_, name, detail::MakeOverload<true>(std::move(method)));
    return *this;
  }

  // A static function (any callable; int(lua_State*) is called as written against
  // the C API, inside the error boundary).
  template <typename F>
  Class& Static(std::string_view name, F function) {
    detail::AddMember(L_, info_, name, detail::MakeOverload<false>(std::move(function)));
    return *this;
  }

  // `Class.New(args...)`: a new host object made with T(args...).
  template <typename... A>
  Class& Constructor() {
    static_assert(!kStatic && !std::is_base_of_v<engine::Object, T>,
                  "engine objects have owners: bind a factory with Constructor(f)");
    return Static("New", [](A... args) { return std::make_shared<T>(std::forward<A>(args)...); });
  }
  // `Class.New(args...)` through a factory (returning std::shared_ptr<T>, T, or an
  // engine object).
  template <typename F>
  Class& Constructor(F factory) {
    return Static("New", std::move(factory));
  }

  // An instance property: a getter (member function or callable taking the object)
  // and, for a writable one, a setter taking the object and the value.
  template <typename G>
  Class& Property(std::string_view name, G get) {
    static_assert(!kStatic, "Class<void> has no instances");
    detail::AddProperty(L_, info_, name, detail::MakeOverload<true>(std::move(get)), nullptr, false);
    return *this;
  }
  template <typename G, typename S>
  Class& Property(std::string_view name, G get, S set) {
    static_assert(!kStatic, "Class<void> has no instances");
    detail::AddProperty(L_, info_, name, detail::MakeOverload<true>(std::move(get)),
                        detail::MakeOverload<true>(std::move(set)), false);
    return *this;
  }

  // A static variable as a property, read and written in place; read-only when
  // the variable is const (or constexpr).
  template <typename V>
    requires(!std::is_function_v<V>)
  Class& StaticProperty(std::string_view name, V* variable) {
    auto get = [variable]() -> const V& { return *variable; };
    if constexpr (std::is_const_v<V>) {
      return StaticProperty(name, get);
    } else {
      return StaticProperty(name, get, [variable](V value) { *variable = std::move(value); });
    }
  }

  // A static property through a getter (any callable taking nothing) and, for a
  // writable one, a setter taking the value.
  template <typename G>
  Class& StaticProperty(std::string_view name, G get) {
    detail::AddProperty(L_, info_, name, detail::MakeOverload<false>(std::move(get)), nullptr, true);
    return *this;
  }
  template <typename G, typename S>
  Class& StaticProperty(std::string_view name, G get, S set) {
    detail::AddProperty(L_, info_, name, detail::MakeOverload<false>(std::move(get)),
                        detail::MakeOverload<false>(std::move(set)), true);
    return *this;
  }

  // A data member as a property (read-only when it is const).
  template <typename M, typename C>
  Class& Field(std::string_view name, M C::*member) {
    static_assert(!kStatic && std::is_base_of_v<C, T>, "a field of this class");
    auto get = [member](const T& self) -> const M& { return self.*member; };
    if constexpr (std::is_const_v<M>) {
      return Property(name, get);
    } else {
      return Property(name, get, [member](T& self, M value) { self.*member = std::move(value); });
    }
  }

  // A value in the class table (numbers, strings, enum values...).
  template <typename V>
  Class& Constant(std::string_view name, V&& value) {
    detail::StackRestore restore(L_);
    Push(L_, std::forward<V>(value));
    detail::AddConstant(L_, info_, name);
    return *this;
  }

  // A table of named numbers in the class table: Class.Name.Entry.
  template <typename E>
  Class& Enum(std::string_view name, std::initializer_list<std::pair<std::string_view, E>> entries) {
    detail::StackRestore restore(L_);
    lua_createtable(L_, 0, static_cast<int>(entries.size()));
    for (const auto& [entry, value] : entries) {
      Push(L_, entry);
      Push(L_, value);
      lua_rawset(L_, -3);
    }
    detail::AddEnum(L_, info_, name);
    return *this;
  }

 private:
  static detail::ClassSpec Spec() {
    detail::ClassSpec spec;
    if constexpr (!kStatic) {
      spec.typeKey = KeyOf<T>();
      if constexpr (std::is_base_of_v<engine::Object, T>) {
        spec.engine = true;
        spec.fromObject = &detail::DynamicCastTo<T>;
        spec.engineType = &typeid(T);
      }
      if constexpr (!std::is_void_v<Base>) {
        spec.baseKey = KeyOf<Base>();
        spec.toBase = &detail::ToBase<T, Base>;
      }
    }
    return spec;
  }

  lua_State* L_;
  detail::ClassInfo* info_;
};

}  // namespace lua
