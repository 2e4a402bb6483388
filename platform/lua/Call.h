#pragma once
// Host callables as Lua functions: how a bound callable reads its arguments and
// pushes its results, how a name with several overloads picks one, and the one
// boundary every bound call runs through (RunBound: the catch ladder, and the
// stack-balance check of checked builds). A name with one overload calls it
// directly (CallOnly); Dispatch resolves among several.

#include <lua.hpp>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/lua/Error.h"
#include "platform/lua/Ref.h"
#include "platform/lua/Stack.h"

namespace lua {

// --- Host callables as Lua functions ---------------------------------------------

namespace detail {

Life* LifePtrOf(lua_State* L);

struct ClassInfo;

// The userdata of a bound object. Only the layer makes them, each with the
// metatable of its class.
struct Box {
  const ClassInfo* cls = nullptr;
  const void* typeKey = nullptr;           // cls's, read by bound methods without a lookup
  bool engine = false;                     // cls's: an engine object
  void* object = nullptr;                  // as cls's class (engine: while it lives)
  engine::Ref<engine::Object> engineRef;  // engine objects
  std::shared_ptr<void> owner;             // host objects
  const void* identity = nullptr;          // host objects: their key in the object cache
};

// A bad argument: reported as "bad argument #n to 'name' (message)".
class ArgError : public TypeError {
 public:
  ArgError(int index, const std::string& message) : TypeError(message), index(index) {}
  int index;
};

// One host callable that a Lua function may dispatch to.
class Overload {
 public:
  virtual ~Overload() = default;
  // Total fit of the arguments on the stack (0 when one of them does not fit).
  virtual int Fit(lua_State* L, int nargs) const = 0;
  // Reads the arguments, calls, pushes the results; returns their count. Throws.
  virtual int Call(lua_State* L) const = 0;

  // The C function of a Lua function with this overload alone: the call without
  // resolution or a virtual call (see CallOnly).
  lua_CFunction entry = nullptr;
  int minArgs = 0;
  int maxArgs = 0;
  const void* signature = nullptr;  // same key for the same parameter types
  // Written against the C API: it may leave values below its results, as any
  // lua_CFunction may, so only the count of its results is checked.
  bool raw = false;
};

// A Lua function made of overloads, with the name its errors report.
struct FunctionInfo {
  std::string name;
  Life* life = nullptr;
  std::vector<std::unique_ptr<Overload>> overloads;
  const Overload* only = nullptr;  // the overload while there is just one

  void Add(std::unique_ptr<Overload> overload);  // throws on a second same signature
  // A name with one overload skips resolution: only its argument count is checked.
  const Overload& Select(lua_State* L, int nargs) const {
    if (only && nargs >= only->minArgs && nargs <= only->maxArgs) return *only;
    return Resolve(L, nargs);
  }
  const Overload& Resolve(lua_State* L, int nargs) const;  // throws when none fits
};

// The one catch ladder of the layer. Inside a catch (...) block of a C function,
// for a host exception (callers let a Lua error pass first: IsForeignException),
// leaves its message on the stack for lua_error, which runs once every C++ frame
// has ended. `function` names the bound function in messages (null: none).
void PushCaught(lua_State* L, const FunctionInfo* function);
bool IsForeignException();  // a Lua error unwinding through C++ (not ours to catch)

// Whether bound calls check their stack balance (every build but Release ones):
// a call whose stack top is not its arguments plus its results aborts.
bool StackChecked();

// The lua_CFunction of every bound function with several overloads (and the
// fallback of CallOnly); upvalue 1 holds its FunctionInfo.
int Dispatch(lua_State* L);
// A closure over a FunctionInfo that something else owns (the state's class data).
// A member's closure also holds the metatable of its class (upvalue 2): a method
// called on an object of exactly that class finds its object at once.
void PushFunction(lua_State* L, FunctionInfo* function, int classMetatable = LUA_NOREF);

// Aborts the program with what a bound call left on the stack (see StackChecked).
[[noreturn]] void StackUnbalanced(lua_State* L, const FunctionInfo& fn, int nargs, int results);

// Restores the running thread seen by host code, even when a Lua error unwinds.
class CurrentThread {
 public:
  CurrentThread(Life& life, lua_State* L) : life_(life), previous_(life.current) { life_.current = L; }
  ~CurrentThread() { life_.current = previous_; }
  CurrentThread(const CurrentThread&) = delete;
  CurrentThread& operator=(const CurrentThread&) = delete;

 private:
  Life& life_;
  lua_State* previous_;
};

// The boundary of every bound call: `call()` reads, calls and pushes; a host
// exception becomes a Lua error raised once every C++ frame of the call has ended.
template <typename C>
inline int RunBound(lua_State* L, const FunctionInfo& fn, C&& call) {
  int results;
  {
    CurrentThread current(*fn.life, L);
    try {
      results = call();
    } catch (...) {
      if (IsForeignException()) throw;
      PushCaught(L, &fn);
      results = -1;
    }
  }
  if (results < 0) return lua_error(L);
  return results;
}

// In checked builds, after a call of `o`: the stack holds the arguments and then
// the results. A C API function may leave values below its results, as any
// lua_CFunction may: only its count of results must be there.
inline void CheckBalance([[maybe_unused]] lua_State* L, [[maybe_unused]] const FunctionInfo& fn,
                         [[maybe_unused]] const Overload& o, [[maybe_unused]] int nargs,
                         [[maybe_unused]] int results) {
#ifdef TESSARO_LUA_STACK_CHECK
  int top = lua_gettop(L);
  if (o.raw ? results > top : top != nargs + results) StackUnbalanced(L, fn, nargs, results);
#endif
}

// The object of the method being called when it is of exactly the class whose
// metatable the closure holds (and alive); null otherwise.
inline void* QuickSelf(lua_State* L, const void* typeKey) {
  if (!lua_getmetatable(L, 1)) return nullptr;
  // Only the layer's boxes have this metatable, so the userdata is a Box.
  bool ours = lua_rawequal(L, -1, lua_upvalueindex(2));
  lua_settop(L, -2);
  if (!ours) return nullptr;
  const auto* box = static_cast<const Box*>(lua_touserdata(L, 1));
  if (box->typeKey != typeKey || (box->engine && !box->engineRef)) return nullptr;
  return box->object;
}

// The C function of a bound function with one overload, of type O: the argument
// count is its only check before the call. Once another overload joins the name,
// or for a call with the wrong count, Dispatch takes over (and reports).
template <typename O>
int CallOnly(lua_State* L) {
  const auto& fn = *static_cast<const FunctionInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  const Overload* only = fn.only;
  int nargs = lua_gettop(L);
  if (!only || nargs < only->minArgs || nargs > only->maxArgs) return Dispatch(L);
  return RunBound(L, fn, [&] {
    int results = static_cast<const O*>(only)->Invoke(L);
    CheckBalance(L, fn, *only, nargs, results);
    return results;
  });
}

// A closure that owns its FunctionInfo; the collector frees it.
void PushOwnedFunction(lua_State* L, std::unique_ptr<FunctionInfo> function);

void ReadVarArgs(lua_State* L, int idx, VarArgs& out);  // every argument from idx on

// How one parameter of a bound callable is read. A reference to a bound class is
// read as a pointer into the userdata, so the callee sees the script's object.
template <typename A>
struct Param {
  using D = std::remove_cvref_t<A>;
  static constexpr bool kByPointer =
      std::conjunction_v<std::is_lvalue_reference<A>, std::is_class<D>,
                         std::disjunction<std::is_base_of<engine::Object, D>, IsBound<D>>>;
  static constexpr bool kOptional = IsOptional<D>::value;
  static constexpr bool kRest = std::is_same_v<D, VarArgs>;
  using Holder = std::conditional_t<kByPointer, D*, D>;

  [[gnu::always_inline]] static Holder Read(lua_State* L, int idx) {
    if constexpr (kRest) {
      D rest;  // dependent, so the call is checked only where VarArgs is complete
      ReadVarArgs(L, idx, rest);
      return rest;
    } else if constexpr (kByPointer) {
      D* object = Stack<D*>::Get(L, idx);
      if (!object) ThrowExpected(L, idx, BoundName(L, KeyOf<D>()));
      return object;
    } else {
      return Stack<D>::Get(L, idx);
    }
  }
  static int Fit(lua_State* L, int idx) {
    if constexpr (kRest)
      return fit::Converts;
    else if constexpr (kByPointer)
      return FitBound(L, idx, KeyOf<D>(), DynamicCastFor<D>(), false);
    else
      return Stack<D>::Fit(L, idx);
  }
};

template <typename A>
decltype(auto) PassArg(typename Param<A>::Holder& held) {
  if constexpr (Param<A>::kByPointer)
    return static_cast<A>(*held);
  else if constexpr (std::is_lvalue_reference_v<A>)
    return static_cast<A>(held);
  else
    return static_cast<std::remove_reference_t<A>&&>(held);
}

template <typename A>
[[gnu::always_inline]] inline typename Param<A>::Holder ReadArg(lua_State* L, int idx) {
  try {
    return Param<A>::Read(L, idx);
  } catch (const ArgError&) {
    throw;
  } catch (const TypeError& e) {
    throw ArgError(idx, e.what());
  }
}

// The method's object: nil, a wrong object and a destroyed one each get their own
// message (the last one names the function).
[[noreturn]] void ThrowBadSelf(lua_State* L, const void* typeKey, bool destroyed);

template <typename A>
[[gnu::always_inline]] inline typename Param<A>::Holder ReadSelf(lua_State* L) {
  using D = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<A>>>;
  if (void* object = QuickSelf(L, KeyOf<D>())) return static_cast<D*>(object);
  BoundLookup found;
  try {
    found = ToBound(L, 1, KeyOf<D>(), DynamicCastFor<D>());
  } catch (const TypeError& e) {
    throw ArgError(1, e.what());
  }
  if (!found.object) ThrowBadSelf(L, KeyOf<D>(), found.destroyed);
  return static_cast<D*>(found.object);
}

template <typename R>
int PushResult(lua_State* L, R&& result) {
  using D = std::remove_cvref_t<R>;
  if constexpr (IsTuple<D>::value) {
    std::apply([L](auto&&... parts) { (Push(L, std::forward<decltype(parts)>(parts)), ...); },
               std::forward<R>(result));
    return static_cast<int>(std::tuple_size_v<D>);
  } else {
    Push(L, std::forward<R>(result));
    return 1;
  }
}

template <typename F>
struct Signature : Signature<decltype(&F::operator())> {};
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (*)(A...)> {};

// Host member functions as callables taking the object first.
template <typename M>
struct MemberCall;
template <typename R, typename C, typename... A>
struct MemberCall<R (C::*)(A...)> {
  static auto Wrap(R (C::*m)(A...)) {
    return [m](C& self, A... args) -> R { return (self.*m)(std::forward<A>(args)...); };
  }
};
template <typename R, typename C, typename... A>
struct MemberCall<R (C::*)(A...) const> {
  static auto Wrap(R (C::*m)(A...) const) {
    return [m](const C& self, A... args) -> R { return (self.*m)(std::forward<A>(args)...); };
  }
};
template <typename R, typename C, typename... A>
struct MemberCall<R (C::*)(A...) noexcept> : MemberCall<R (C::*)(A...)> {
  static auto Wrap(R (C::*m)(A...) noexcept) { return MemberCall<R (C::*)(A...)>::Wrap(m); }
};
template <typename R, typename C, typename... A>
struct MemberCall<R (C::*)(A...) const noexcept> : MemberCall<R (C::*)(A...) const> {
  static auto Wrap(R (C::*m)(A...) const noexcept) { return MemberCall<R (C::*)(A...) const>::Wrap(m); }
};

template <typename F>
auto AsCallable(F f) {
  if constexpr (std::is_member_function_pointer_v<F>)
    return MemberCall<F>::Wrap(f);
  else
    return f;
}

template <bool kSelf, typename... A>
struct SignatureKey {};

template <typename F, bool kSelf, typename R, typename ArgsTuple>
class BoundOverload;

template <typename F, bool kSelf, typename R, typename... A>
class BoundOverload<F, kSelf, R, std::tuple<A...>> final : public Overload {
 public:
  explicit BoundOverload(F f) : f_(std::move(f)) {
    constexpr bool optional[] = {Param<A>::kOptional..., false};
    constexpr bool rest[] = {Param<A>::kRest..., false};
    constexpr int count = static_cast<int>(sizeof...(A));
    int required = count;
    while (required > 0 && (optional[required - 1] || rest[required - 1])) --required;
    for (int i = 0; i + 1 < count; ++i)
      if (rest[i]) throw Error("lua::VarArgs must be the last parameter");
    minArgs = required;
    maxArgs = (count > 0 && rest[count - 1]) ? INT_MAX : count;
    signature = KeyOf<SignatureKey<kSelf, std::remove_cvref_t<A>...>>();
    entry = &CallOnly<BoundOverload>;
  }

  int Fit(lua_State* L, int nargs) const override { return FitAll(L, nargs, std::index_sequence_for<A...>{}); }
  int Call(lua_State* L) const override { return Invoke(L); }
  int Invoke(lua_State* L) const { return CallWith(L, std::index_sequence_for<A...>{}); }

 private:
  template <size_t I, typename P>
  [[gnu::always_inline]] static typename Param<P>::Holder ReadOne(lua_State* L) {
    if constexpr (kSelf && I == 0)
      return ReadSelf<P>(L);
    else
      return ReadArg<P>(L, static_cast<int>(I) + 1);
  }
  // The fit of parameter I: fit::No when it does not fit; an absent optional (or
  // rest) argument fits and adds nothing.
  template <size_t I, typename P>
  static int FitOne(lua_State* L, int nargs) {
    if constexpr (kSelf && I == 0) {
      using D = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
      return FitBound(L, 1, KeyOf<D>(), DynamicCastFor<D>(), false);
    } else {
      if (static_cast<int>(I) >= nargs) return kAbsent;
      return Param<P>::Fit(L, static_cast<int>(I) + 1);
    }
  }
  template <size_t... I>
  static int FitAll([[maybe_unused]] lua_State* L, [[maybe_unused]] int nargs, std::index_sequence<I...>) {
    int total = 1;
    bool fits = true;
    ((fits = fits && [&] {
       int f = FitOne<I, A>(L, nargs);
       if (f == kAbsent) return true;
       total += f;
       return f > 0;
     }()),
     ...);
    return fits ? total : 0;
  }
  static constexpr int kAbsent = -1;

  template <size_t... I>
  int CallWith([[maybe_unused]] lua_State* L, std::index_sequence<I...>) const {
    // Braced initialisation reads the arguments left to right.
    std::tuple<typename Param<A>::Holder...> held{ReadOne<I, A>(L)...};
    if constexpr (std::is_void_v<R>) {
      std::invoke(f_, PassArg<A>(std::get<I>(held))...);
      return 0;
    } else {
      return PushResult<R>(L, std::invoke(f_, PassArg<A>(std::get<I>(held))...));
    }
  }

  mutable F f_;
};

// A function written against the C API; it still gets the error boundary.
template <typename F>
class RawOverload final : public Overload {
 public:
  explicit RawOverload(F f) : f_(std::move(f)) {
    maxArgs = INT_MAX;
    raw = true;
    signature = KeyOf<RawOverload>();
    entry = &CallOnly<RawOverload>;
  }
  int Fit(lua_State*, int) const override { return fit::Converts; }
  int Call(lua_State* L) const override { return Invoke(L); }
  int Invoke(lua_State* L) const { return f_(L); }

 private:
  mutable F f_;
};

// Exactly int(lua_State*): a callable that merely accepts the pointer (through a
// bool or lua::Value parameter) is bound like any other.
template <typename C>
constexpr bool IsRaw() {
  if constexpr (std::is_invocable_v<C, lua_State*>) {
    using S = Signature<C>;
    return std::is_same_v<typename S::Args, std::tuple<lua_State*>> && std::is_same_v<typename S::Result, int>;
  } else {
    return false;
  }
}

// An overload for a callable; kSelf: its first parameter is the method's object.
template <bool kSelf, typename F>
std::unique_ptr<Overload> MakeOverload(F f) {
  auto callable = AsCallable(std::move(f));
  using C = decltype(callable);
  if constexpr (!kSelf && IsRaw<C>()) {
    return std::make_unique<RawOverload<C>>(std::move(callable));
  } else {
    using S = Signature<C>;
    return std::make_unique<BoundOverload<C, kSelf, typename S::Result, typename S::Args>>(std::move(callable));
  }
}

// Pushes a host callable as a Lua function that owns it.
template <typename F>
void PushCallable(lua_State* L, std::string name, F f) {
  auto info = std::make_unique<FunctionInfo>();
  info->name = std::move(name);
  info->life = LifePtrOf(L);
  info->Add(MakeOverload<false>(std::move(f)));
  PushOwnedFunction(L, std::move(info));
}

}  // namespace detail
}  // namespace lua
