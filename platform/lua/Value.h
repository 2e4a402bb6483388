#pragma once
// Script functions, tables and dynamic values held by host code.
//
// Function and Table keep their Lua value through one shared lua::Ref: copies are
// cheap and share it, and Release() frees it for every copy (a released callback
// can never reach whatever Lua later stores in its registry slot). After the state
// is closed, calls raise lua::StateClosed and releases do nothing.
//
// Host→Lua calls run in protected mode with a traceback handler: a script error
// comes back as lua::ScriptError (message and traceback); nothing unwinds through
// Lua frames.

#include <lua.hpp>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/lua/ByteArray.h"
#include "platform/lua/Error.h"
#include "platform/lua/Ref.h"
#include "platform/lua/Call.h"

namespace lua {

class Value;

namespace detail {

// Sets the stack top back when it leaves.
class StackRestore {
 public:
  explicit StackRestore(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  StackRestore(lua_State* L, int top) : L_(L), top_(top) {}
  ~StackRestore() { lua_settop(L_, top_); }
  int top() const { return top_; }
  StackRestore(const StackRestore&) = delete;
  StackRestore& operator=(const StackRestore&) = delete;

 private:
  lua_State* L_;
  int top_;
};

// A host→Lua call under way: the handler and the function are pushed; push the
// arguments, then Run.
class PreparedCall {
 public:
  PreparedCall(const std::shared_ptr<Ref>& function, int nargs);
  lua_State* L() const { return L_; }
  // Calls with the arguments pushed since; throws ScriptError. Leaves the results
  // above the handler (results() of them for LUA_MULTRET).
  void Run(int nargs, int nresults);
  int firstResult() const { return handler_ + 1; }
  int results() const { return lua_gettop(L_) - handler_; }

 private:
  Life* life_;
  lua_State* L_;
  int handler_;
  StackRestore restore_;
};

std::vector<Value> CollectValues(lua_State* L, int first, int last);
std::string KeyName(lua_State* L, int idx);  // "'name'" or "[3]"

template <typename R>
R ReadAs(lua_State* L, int idx, std::string_view what) {
  try {
    return Stack<std::remove_cvref_t<R>>::Get(L, idx);
  } catch (const TypeError& e) {
    ThrowInContext(what, e.what());
  }
}

// For the table at tableIdx: t[k] (top: key → key, value) and t[k] = v (top: key,
// value → nothing). Metamethods run in protected mode; their errors are ScriptError.
void GetField(Life& life, lua_State* L, int tableIdx);
void SetField(Life& life, lua_State* L, int tableIdx);

}  // namespace detail

class Function {
 public:
  Function() = default;
  explicit Function(Ref ref);

  bool valid() const { return ref_ && ref_->valid(); }
  explicit operator bool() const { return valid(); }
  void Release();
  const Ref* ref() const { return ref_.get(); }

  // Calls with any host arguments; R is the type of the first result (void: none).
  template <typename R = void, typename... A>
  R Call(A&&... args) const {
    static_assert(!std::is_reference_v<R> && !std::is_same_v<R, std::string_view>,
                  "results are converted to host values");
    detail::PreparedCall call(ref_, sizeof...(A));
    (Push(call.L(), std::forward<A>(args)), ...);
    call.Run(sizeof...(A), std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) return detail::ReadAs<R>(call.L(), call.firstResult(), "result");
  }

  // Calls and returns every result.
  template <typename... A>
  std::vector<Value> CallMulti(A&&... args) const;  // defined below, once Value is complete

  // Calls with a list of values and returns every result.
  std::vector<Value> CallValues(std::span<const Value> args) const;

 private:
  std::shared_ptr<Ref> ref_;
};

class Table {
 public:
  Table() = default;
  explicit Table(Ref ref);

  bool valid() const { return ref_ && ref_->valid(); }
  explicit operator bool() const { return valid(); }
  void Release();
  const Ref* ref() const { return ref_.get(); }

  // t[key], honouring __index. A value that does not convert raises TypeError.
  template <typename V = Value, typename K>
  V Get(const K& key) const {
    lua_State* L = ref_ ? ref_->Push() : Missing();
    detail::StackRestore restore(L, lua_gettop(L) - 1);
    Push(L, key);
    detail::GetField(*ref_->life(), L, -2);
    return Read<V>(L);
  }

  // t[key] = value, honouring __newindex.
  template <typename K, typename V>
  void Set(const K& key, V&& value) const {
    lua_State* L = ref_ ? ref_->Push() : Missing();
    detail::StackRestore restore(L, lua_gettop(L) - 1);
    Push(L, key);
    Push(L, std::forward<V>(value));
    detail::SetField(*ref_->life(), L, -3);
  }

  // A bound host function as t[name]; its errors name it `name`.
  template <typename F>
  void SetFunction(std::string_view name, F function) const {
    lua_State* L = ref_ ? ref_->Push() : Missing();
    detail::StackRestore restore(L, lua_gettop(L) - 1);
    Push(L, name);
    detail::PushCallable(L, std::string(name), std::move(function));
    detail::SetField(*ref_->life(), L, -3);
  }

  size_t Length() const;  // the raw length (#t without metamethods)

 private:
  template <typename V>
  static V Read(lua_State* L) {
    try {
      return Stack<std::remove_cvref_t<V>>::Get(L, -1);
    } catch (const TypeError& e) {
      detail::ThrowInContext(std::string("field ").append(detail::KeyName(L, -2)), e.what());
    }
  }
  [[noreturn]] static lua_State* Missing();

  std::shared_ptr<Ref> ref_;
};

// A dynamic host value. Scalars are held by value, tables and functions through
// their shared reference, engine objects weakly (they read as destroyed, and push as
// nil, once gone), bound host objects and byte arrays by shared ownership; any other
// Lua value (coroutines, foreign userdata) through a reference.
class Value {
 public:
  enum class Kind { Nil, Boolean, Number, String, Table, Function, EngineObject, HostObject, ByteArray, Other };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  template <typename N, typename = std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>>
  Value(N number) : data_(static_cast<double>(number)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(lua::Table t) : data_(std::move(t)) {}
  Value(lua::Function f) : data_(std::move(f)) {}
  Value(lua::ByteArray bytes) : data_(std::move(bytes)) {}
  Value(engine::Object* object) : data_(engine::Ref<engine::Object>(object)) {}
  template <typename T>
  Value(const engine::Ref<T>& ref) : data_(engine::Ref<engine::Object>(ref)) {}
  // A bound host object, shared with the caller.
  template <typename T>
  static Value Host(std::shared_ptr<T> object) {
    Value v;
    if (object) {
      using U = std::remove_const_t<T>;
      U* raw = const_cast<U*>(object.get());
      v.data_ = HostObject{std::const_pointer_cast<U>(object), raw, KeyOf<U>(), detail::IdentityOf(raw)};
    }
    return v;
  }

  static Value FromStack(lua_State* L, int idx);
  void Push(lua_State* L) const;

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool isNil() const { return kind() == Kind::Nil; }
  std::string_view typeName() const;

  // Typed reads; a value of another kind raises TypeError.
  bool AsBool() const;
  double AsNumber() const;
  template <typename T>
  T AsInteger() const {
    double d = AsNumber();
    if (!detail::IntegerRange<T>::Contains(d)) throw TypeError("the number is not an integer in range");
    return static_cast<T>(d);
  }
  const std::string& AsString() const;
  const lua::Table& AsTable() const;
  const lua::Function& AsFunction() const;
  const lua::ByteArray& AsByteArray() const;
  engine::Object* AsObject() const;  // null when destroyed
  template <typename T>
  T* AsObject() const {
    return dynamic_cast<T*>(AsObject());
  }
  // The bound host object when it was bound as exactly T.
  template <typename T>
  std::shared_ptr<T> AsHost() const {
    const auto* host = std::get_if<HostObject>(&data_);
    if (!host || host->typeKey != KeyOf<T>()) throw TypeError("the value is not a host object of that class");
    return std::shared_ptr<T>(host->owner, static_cast<T*>(host->object));
  }

 private:
  struct HostObject {
    std::shared_ptr<void> owner;
    void* object;
    const void* typeKey;
    const void* identity;
  };
  std::variant<std::monostate, bool, double, std::string, lua::Table, lua::Function, engine::Ref<engine::Object>,
               HostObject, lua::ByteArray, std::shared_ptr<Ref>>
      data_;
};

// The remaining arguments of a bound function (its last parameter).
struct VarArgs {
  std::vector<Value> values;
};

template <typename... A>
std::vector<Value> Function::CallMulti(A&&... args) const {
  detail::PreparedCall call(ref_, sizeof...(A));
  (Push(call.L(), std::forward<A>(args)), ...);
  call.Run(sizeof...(A), LUA_MULTRET);
  return detail::CollectValues(call.L(), call.firstResult(), lua_gettop(call.L()));
}

// std::function from a script function: calls it (errors as ScriptError); nil gives
// an empty std::function. Pushed to scripts as a Lua function.
template <typename R, typename... A>
struct Stack<std::function<R(A...)>> {
  static void Push(lua_State* L, const std::function<R(A...)>& f) {
    if (!f) return lua_pushnil(L);
    detail::PushCallable(L, "function", f);
  }
  static std::function<R(A...)> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    return [function = Stack<Function>::Get(L, idx)](A... args) -> R {
      return function.template Call<R>(std::forward<A>(args)...);
    };
  }
  static int Fit(lua_State* L, int idx) {
    return lua_isnoneornil(L, idx) ? fit::Converts : Stack<Function>::Fit(L, idx);
  }
};

}  // namespace lua
