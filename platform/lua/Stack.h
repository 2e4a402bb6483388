#pragma once
// Marshalling between host values and the Lua stack: the value traits. The
// machinery that turns host callables into Lua functions is in Call.h.
//
// lua::Stack<T> is the trait for one host type:
//   static void Push(lua_State*, const T&);  the value onto the stack
//   static T Get(lua_State*, int idx);       the value at idx; throws lua::TypeError
//   static int Fit(lua_State*, int idx);     how well the value at idx fits T (fit::)
// Other subsystems specialise it for their own value types.
//
// Built in: bool; integers (the number must be integral and in the type's range);
// floats; enums (as their underlying integer); std::string and std::string_view
// (Lua strings hold any bytes; a number converts, as in Lua); std::vector<std::byte>
// and std::span<const std::byte> (byte strings: Lua strings); lua::ByteArray
// (mutable bytes, a userdata); engine::Vector2/Vector3 (tables {x=,y=,z=});
// std::optional<T> (nil or absent reads as none); std::vector<T> (array tables);
// std::map/std::unordered_map (tables); engine objects (T* and engine::Ref<T>,
// nil when destroyed); classes bound with lua::Class (std::shared_ptr<T>, T& and T
// by value); lua::Function, lua::Table, lua::Value; std::function and
// lua::ScriptCallback (from script functions); lua_CFunction (push only).
//
// 64-bit integers are exact up to 2^53, like every Lua number.

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/lua/Error.h"

namespace lua {

class Function;
class Table;
class Value;
class ByteArray;
struct VarArgs;

// How well a Lua value fits a host parameter. Overloads with the same argument
// count are told apart by the sum over their parameters; ties go to the first
// registered. The rules for the ambiguous pairs:
//   int vs float        an integral number in range picks the int form (Preferred)
//   string vs number    a string picks the string form, a number the number form
//                       (a number to a string parameter only Converts)
//   Vector2 vs Vector3  a table with z picks Vector3, one without picks Vector2
//   derived vs base     an object picks the parameter of its own class over a base
//   nil                 fits optionals (Natural) and object pointers (Converts)
//   typed vs Value      lua::Value takes anything but only Converts
// An absent optional (or lua::VarArgs) argument adds nothing, so f(int) and
// f(int, std::optional<int>) called with one argument pick the first registered.
namespace fit {
inline constexpr int No = 0;
inline constexpr int Converts = 1;
inline constexpr int Natural = 2;
inline constexpr int Preferred = 3;
}  // namespace fit

template <typename T, typename Enable = void>
struct Stack;

// A unique key per host type, shared by every translation unit.
template <typename T>
struct TypeKey {
  static constexpr char id = 0;
};
template <typename T>
const void* KeyOf() {
  return &TypeKey<std::remove_cv_t<T>>::id;
}

namespace detail {

inline int AbsIndex(lua_State* L, int idx) {
  return (idx > 0 || idx <= LUA_REGISTRYINDEX) ? idx : lua_gettop(L) + idx + 1;
}

// "nil", "no value", "string", "1.5", "Tessaro.LuaHelper", "destroyed SceneObject".
std::string Describe(lua_State* L, int idx);
[[noreturn]] void ThrowExpected(lua_State* L, int idx, std::string_view expected);
// A TypeError "context: message" (an element, a field, a result).
[[noreturn]] void ThrowInContext(std::string_view context, const char* message);
[[noreturn]] void ThrowIntegerExpected(lua_State* L, int idx, int64_t low, uint64_t high);

template <typename T>
struct IntegerRange {
  // 2^digits, exactly representable: the first value past the range.
  static constexpr double kHighExclusive = 2.0 * static_cast<double>(T(1) << (std::numeric_limits<T>::digits - 1));
  static constexpr double kLow = std::is_signed_v<T> ? -kHighExclusive : 0.0;
  // In range (NaN is not), and no fraction lost by the conversion.
  static bool Contains(double d) {
    return d >= kLow && d < kHighExclusive && static_cast<double>(static_cast<T>(d)) == d;
  }
};

// Objects of bound classes (userdata made by lua::Class). `typeKey` names the host
// class asked for; `dynamicCast` (engine classes only) finds it in an engine object
// whose registered class does not list it as a base.
using DynamicCast = void* (*)(engine::Object*);
struct BoundLookup {
  void* object = nullptr;  // as the asked class; null for nil and destroyed objects
  bool destroyed = false;  // an engine object that has been destroyed
  const std::shared_ptr<void>* owner = nullptr;  // host objects: their owner
};
BoundLookup ToBound(lua_State* L, int idx, const void* typeKey, DynamicCast dynamicCast);
int FitBound(lua_State* L, int idx, const void* typeKey, DynamicCast dynamicCast, bool nilFits);
// Name of the class bound for the key, for messages ("an unregistered class").
std::string BoundName(lua_State* L, const void* typeKey);
// Engine objects: one userdata per object; nil for null and destroyed objects.
void PushEngineObject(lua_State* L, engine::Object* object);
// Host objects: the userdata shares `owner`; `object` is the object as the class of
// `typeKey`; `identity` keeps one userdata per object while it lives.
void PushHostObject(lua_State* L, std::shared_ptr<void> owner, void* object, const void* typeKey,
                    const void* identity);

template <typename T>
void* DynamicCastTo(engine::Object* object) {
  return dynamic_cast<T*>(object);
}
template <typename T>
constexpr DynamicCast DynamicCastFor() {
  if constexpr (std::is_base_of_v<engine::Object, T>)
    return &DynamicCastTo<T>;
  else
    return nullptr;
}

template <typename T>
const void* IdentityOf(T* object) {
  if constexpr (std::is_polymorphic_v<T>)
    return dynamic_cast<const void*>(object);
  else
    return object;
}

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsTuple : std::false_type {};
template <typename... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// Classes marshalled as bound objects (the fallback of lua::Stack).
template <typename T, typename = void>
struct IsBound : std::false_type {};
template <typename T>
struct IsBound<T, std::void_t<decltype(Stack<T>::kBound)>> : std::true_type {};

}  // namespace detail

// --- Scalars ---------------------------------------------------------------------

template <>
struct Stack<bool> {
  static void Push(lua_State* L, bool value) { lua_pushboolean(L, value); }
  static bool Get(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TBOOLEAN) detail::ThrowExpected(L, idx, "boolean");
    return lua_toboolean(L, idx) != 0;
  }
  static int Fit(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN ? fit::Natural : fit::No; }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  using Range = detail::IntegerRange<T>;
  static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
  static T Get(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNUMBER) {
      double d = lua_tonumber(L, idx);
      if (Range::Contains(d)) return static_cast<T>(d);
    }
    detail::ThrowIntegerExpected(L, idx, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                 static_cast<uint64_t>(std::numeric_limits<T>::max()));
  }
  static int Fit(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TNUMBER && Range::Contains(lua_tonumber(L, idx)) ? fit::Preferred : fit::No;
  }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
  static T Get(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) detail::ThrowExpected(L, idx, "number");
    return static_cast<T>(lua_tonumber(L, idx));
  }
  static int Fit(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER ? fit::Natural : fit::No; }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Underlying = Stack<std::underlying_type_t<T>>;
  static void Push(lua_State* L, T value) { Underlying::Push(L, static_cast<std::underlying_type_t<T>>(value)); }
  static T Get(lua_State* L, int idx) { return static_cast<T>(Underlying::Get(L, idx)); }
  static int Fit(lua_State* L, int idx) { return Underlying::Fit(L, idx); }
};

template <>
struct Stack<std::nullptr_t> {
  static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

template <>
struct Stack<lua_CFunction> {
  static void Push(lua_State* L, lua_CFunction f) { lua_pushcfunction(L, f); }
};

// --- Strings and bytes -----------------------------------------------------------

template <>
struct Stack<std::string_view> {
  static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
  // The view lives as long as the value stays on the stack (a number converts in
  // place, as lua_tolstring does).
  static std::string_view Get(lua_State* L, int idx) {
    int type = lua_type(L, idx);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) detail::ThrowExpected(L, idx, "string");
    size_t size = 0;
    const char* data = lua_tolstring(L, idx, &size);
    return {data, size};
  }
  static int Fit(lua_State* L, int idx) {
    int type = lua_type(L, idx);
    return type == LUA_TSTRING ? fit::Natural : type == LUA_TNUMBER ? fit::Converts : fit::No;
  }
};

template <>
struct Stack<std::string> {
  static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
  static std::string Get(lua_State* L, int idx) { return std::string(Stack<std::string_view>::Get(L, idx)); }
  static int Fit(lua_State* L, int idx) { return Stack<std::string_view>::Fit(L, idx); }
};

template <>
struct Stack<const char*> {
  static void Push(lua_State* L, const char* s) {
    if (s)
      lua_pushstring(L, s);
    else
      lua_pushnil(L);
  }
};

template <>
struct Stack<std::span<const std::byte>> {
  static void Push(lua_State* L, std::span<const std::byte> bytes) {
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
};

template <>
struct Stack<std::vector<std::byte>> {
  static void Push(lua_State* L, const std::vector<std::byte>& bytes) {
    Stack<std::span<const std::byte>>::Push(L, bytes);
  }
  static std::vector<std::byte> Get(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) detail::ThrowExpected(L, idx, "byte string");
    size_t size = 0;
    auto* data = reinterpret_cast<const std::byte*>(lua_tolstring(L, idx, &size));
    return {data, data + size};
  }
  static int Fit(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING ? fit::Natural : fit::No; }
};

// --- Value types of the engine ---------------------------------------------------

template <>
struct Stack<engine::Vector2> {
  static void Push(lua_State* L, const engine::Vector2& v);
  static engine::Vector2 Get(lua_State* L, int idx);  // z, if present, is dropped
  static int Fit(lua_State* L, int idx);
};

template <>
struct Stack<engine::Vector3> {
  static void Push(lua_State* L, const engine::Vector3& v);
  static engine::Vector3 Get(lua_State* L, int idx);  // a missing z reads as 0
  static int Fit(lua_State* L, int idx);
};

// --- Types defined by the layer (their work is in the layer's .cpp files) --------

template <>
struct Stack<Function> {
  static void Push(lua_State* L, const Function& f);
  static Function Get(lua_State* L, int idx);
  static int Fit(lua_State* L, int idx);
};

template <>
struct Stack<Table> {
  static void Push(lua_State* L, const Table& t);
  static Table Get(lua_State* L, int idx);
  static int Fit(lua_State* L, int idx);
};

template <>
struct Stack<Value> {
  static void Push(lua_State* L, const Value& v);
  static Value Get(lua_State* L, int idx);
  static int Fit(lua_State* L, int idx) { return fit::Converts; }
};

template <>
struct Stack<ByteArray> {
  static void Push(lua_State* L, const ByteArray& bytes);
  static ByteArray Get(lua_State* L, int idx);
  static int Fit(lua_State* L, int idx);
};

// --- Containers ------------------------------------------------------------------

template <typename T>
struct Stack<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& value) {
    if (value)
      Stack<T>::Push(L, *value);
    else
      lua_pushnil(L);
  }
  static std::optional<T> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return std::nullopt;
    return Stack<T>::Get(L, idx);
  }
  static int Fit(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? fit::Natural : Stack<T>::Fit(L, idx); }
};

template <typename T, typename A>
struct Stack<std::vector<T, A>> {
  // An empty object slot goes in as false, so the table has no holes and # counts
  // every slot.
  static void Push(lua_State* L, const std::vector<T, A>& list) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    int i = 1;
    for (const auto& item : list) {
      if constexpr (std::is_pointer_v<T>) {
        if (!item) {
          lua_pushboolean(L, 0);
          lua_rawseti(L, -2, i++);
          continue;
        }
      }
      Stack<T>::Push(L, item);
      lua_rawseti(L, -2, i++);
    }
  }
  static std::vector<T, A> Get(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) detail::ThrowExpected(L, idx, "table");
    idx = detail::AbsIndex(L, idx);
    std::vector<T, A> list;
    int size = static_cast<int>(lua_objlen(L, idx));
    list.reserve(size);
    for (int i = 1; i <= size; ++i) {
      lua_rawgeti(L, idx, i);
      if constexpr (std::is_pointer_v<T>) {
        if (lua_type(L, -1) == LUA_TBOOLEAN && !lua_toboolean(L, -1)) {  // an empty slot
          list.push_back(nullptr);
          lua_pop(L, 1);
          continue;
        }
      }
      try {
        list.push_back(Stack<T>::Get(L, -1));
      } catch (const TypeError& e) {
        lua_pop(L, 1);
        detail::ThrowInContext(std::string("element ").append(std::to_string(i)), e.what());
      }
      lua_pop(L, 1);
    }
    return list;
  }
  static int Fit(lua_State* L, int idx) { return lua_istable(L, idx) ? fit::Natural : fit::No; }
};

namespace detail {
template <typename M>
struct MapStack {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static void Push(lua_State* L, const M& map) {
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map) {
      Stack<K>::Push(L, key);
      Stack<V>::Push(L, value);
      lua_rawset(L, -3);
    }
  }
  static M Get(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) ThrowExpected(L, idx, "table");
    idx = AbsIndex(L, idx);
    M map;
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
      // Convert a copy of the key: converting the key itself would upset lua_next.
      lua_pushvalue(L, -2);
      try {
        K key = Stack<K>::Get(L, -1);
        V value = Stack<V>::Get(L, -2);
        map.insert_or_assign(std::move(key), std::move(value));
      } catch (const TypeError& e) {
        std::string where = Describe(L, -1);
        lua_pop(L, 3);
        ThrowInContext(std::string("entry ").append(where), e.what());
      }
      lua_pop(L, 2);
    }
    return map;
  }
  static int Fit(lua_State* L, int idx) { return lua_istable(L, idx) ? fit::Natural : fit::No; }
};
}  // namespace detail

template <typename K, typename V, typename C, typename A>
struct Stack<std::map<K, V, C, A>> : detail::MapStack<std::map<K, V, C, A>> {};
template <typename K, typename V, typename H, typename E, typename A>
struct Stack<std::unordered_map<K, V, H, E, A>> : detail::MapStack<std::unordered_map<K, V, H, E, A>> {};

// --- Engine objects and bound classes --------------------------------------------

// Pointers: engine objects are pushed by pointer (one userdata per object; nil when
// destroyed); any bound class is read by pointer (nil and destroyed objects read as
// null). Host objects are never pushed by a bare pointer: nobody would own them.
template <typename T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
  using U = std::remove_const_t<T>;
  static void Push(lua_State* L, T* object) {
    static_assert(std::is_base_of_v<engine::Object, U>,
                  "push host objects as std::shared_ptr or by value, not by pointer");
    detail::PushEngineObject(L, const_cast<U*>(object));
  }
  static T* Get(lua_State* L, int idx) {
    return static_cast<T*>(detail::ToBound(L, idx, KeyOf<U>(), detail::DynamicCastFor<U>()).object);
  }
  static int Fit(lua_State* L, int idx) {
    return detail::FitBound(L, idx, KeyOf<U>(), detail::DynamicCastFor<U>(), true);
  }
};

template <typename T>
struct Stack<engine::Ref<T>> {
  static void Push(lua_State* L, const engine::Ref<T>& ref) { detail::PushEngineObject(L, ref.get()); }
  static engine::Ref<T> Get(lua_State* L, int idx) { return engine::Ref<T>(Stack<T*>::Get(L, idx)); }
  static int Fit(lua_State* L, int idx) { return Stack<T*>::Fit(L, idx); }
};

template <typename T>
struct Stack<std::shared_ptr<T>> {
  using U = std::remove_const_t<T>;
  static_assert(!std::is_base_of_v<engine::Object, U>, "engine objects travel as T* or engine::Ref<T>");
  static void Push(lua_State* L, const std::shared_ptr<T>& object) {
    if (!object) return lua_pushnil(L);
    U* raw = const_cast<U*>(object.get());
    detail::PushHostObject(L, std::const_pointer_cast<U>(object), raw, KeyOf<U>(), detail::IdentityOf(raw));
  }
  static std::shared_ptr<T> Get(lua_State* L, int idx) {
    detail::BoundLookup found = detail::ToBound(L, idx, KeyOf<U>(), nullptr);
    if (!found.object) return nullptr;
    return std::shared_ptr<T>(*found.owner, static_cast<T*>(found.object));
  }
  static int Fit(lua_State* L, int idx) { return detail::FitBound(L, idx, KeyOf<U>(), nullptr, true); }
};

// Fallback: any other class is a class bound with lua::Class, passed by value. A
// pushed value is a copy owned by its userdata.
template <typename T, typename Enable>
struct Stack {
  static_assert(std::is_class_v<T>, "no Lua marshalling for this type: specialise lua::Stack");
  static_assert(!std::is_base_of_v<engine::Object, T>, "engine objects travel as T* or engine::Ref<T>");
  static constexpr bool kBound = true;

  template <typename V>
  static void Push(lua_State* L, V&& value) {
    Stack<std::shared_ptr<T>>::Push(L, std::make_shared<T>(std::forward<V>(value)));
  }
  static T Get(lua_State* L, int idx) {
    T* object = Stack<T*>::Get(L, idx);
    if (!object) detail::ThrowExpected(L, idx, detail::BoundName(L, KeyOf<T>()));
    return *object;
  }
  static int Fit(lua_State* L, int idx) { return detail::FitBound(L, idx, KeyOf<T>(), nullptr, false); }
};

// --- Pushing any host value ------------------------------------------------------

// Pushes a value with the trait of its decayed type (string literals as strings, a
// reference to an engine object as the object).
template <typename V>
void Push(lua_State* L, V&& value) {
  using D = std::decay_t<V>;
  if constexpr (std::is_base_of_v<engine::Object, D>)
    Stack<D*>::Push(L, &value);
  else
    Stack<D>::Push(L, std::forward<V>(value));
}

}  // namespace lua
