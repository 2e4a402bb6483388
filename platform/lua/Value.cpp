/*
 * Turns Lua stack slots into host values and back, and runs script functions in protected mode for
 * host code. A call goes through PreparedCall, which pushes a traceback handler and the function;
 * the caller pushes the arguments, Run replaces function and arguments with the results, and
 * CollectValues copies those out before the stack top is reset. Table reads and writes take a raw
 * path when there is no metatable and a protected helper call otherwise. Value sorts a slot by its
 * Lua type, and Function and Table share one registry reference among their copies.
 */
#include "platform/lua/Value.h"

#include <fmt/format.h>

#include "platform/lua/detail/Core.h"

namespace lua {
namespace detail {

namespace {

// Runs first in PreparedCall's initializer list, so a null reference becomes an Error before the
// state is read through life_.
Life& LifeFor(const std::shared_ptr<Ref>& function) {
  if (!function || !function->life()) throw Error("call of an empty function reference");
  return *function->life();
}

}  // namespace

// restore_ records the top before the body pushes anything. Being a finished member by then, it
// also resets the stack when a check or push in the body throws.
PreparedCall::PreparedCall(const std::shared_ptr<Ref>& function, int nargs)
    : life_(&LifeFor(function)), L_(life_->Current()), handler_(0), restore_(L_) {
  life_->DrainPending();
  if (!function->valid()) throw Error("call of a released function reference");
  // Room for the handler, the function and the arguments, with some to spare: two arguments ask
  // for 6 slots and fill 4.
  if (!lua_checkstack(L_, nargs + 4)) throw Error("Lua stack overflow");
  handler_ = PushTraceback(L_, *life_->core);
  function->Push(L_);
}

void PreparedCall::Run(int nargs, int nresults) {
  CallScope scope(*life_, L_);
  int status = lua_pcall(L_, nargs, nresults, handler_);
  if (status != 0) ThrowScriptError(L_, status);
}

// Both ends are inclusive. With the handler at 3 and two results, first is 4 and last is 5; a call
// that returned nothing leaves last at 3, which gives an empty vector.
std::vector<Value> CollectValues(lua_State* L, int first, int last) {
  std::vector<Value> values;
  values.reserve(last >= first ? last - first + 1 : 0);
  for (int i = first; i <= last; ++i) {
    // Plain values are made in place: results of calls by name are mostly these.
    switch (lua_type(L, i)) {
      case LUA_TNIL: values.emplace_back(); break;
      case LUA_TBOOLEAN: values.emplace_back(lua_toboolean(L, i) != 0); break;
      case LUA_TNUMBER: values.emplace_back(static_cast<double>(lua_tonumber(L, i))); break;
      default: values.push_back(Value::FromStack(L, i)); break;
    }
  }
  return values;
}

std::string KeyName(lua_State* L, int idx) {
  // Tests the exact type because lua_tostring would turn a number key into a string in its stack
  // slot.
  if (lua_type(L, idx) == LUA_TSTRING) return fmt::format("'{}'", lua_tostring(L, idx));
  return fmt::format("[{}]", Describe(L, idx));
}

namespace {

// t[k] or t[k] = v in protected mode through a helper function. The inputs (key, or
// key and value) are on top and stay; the results are left above them.
void ProtectedAccess(Life& life, lua_State* L, int tableIdx, int helper, int nargs, int nresults) {
  // tableIdx must be absolute, since the pushes below would shift a relative index.
  int handler = PushTraceback(L, *life.core);
  lua_rawgeti(L, LUA_REGISTRYINDEX, helper);
  lua_pushvalue(L, tableIdx);
  // The inputs sit just under the handler: with key and value at 5 and 6 the handler is at 7, so
  // slots 5 and 6 are copied as the arguments after the table.
  for (int i = 0; i < nargs; ++i) lua_pushvalue(L, handler - nargs + i);
  int status;
  {
    CallScope scope(life, L);
    status = lua_pcall(L, nargs + 1, nresults, handler);
  }
  if (status != 0) ThrowScriptError(L, status);
  // Taking the handler out from under the results lets them slide down to lie directly above the
  // inputs.
  lua_remove(L, handler);
}

}  // namespace

void GetField(Life& life, lua_State* L, int tableIdx) {
  tableIdx = AbsIndex(L, tableIdx);
  // Without a metatable no __index can run, so the raw read needs no protected call. Either way
  // the key stays below the value, where Table::Read looks for it to name the field in an error.
  if (lua_getmetatable(L, tableIdx)) {
    lua_pop(L, 1);
    ProtectedAccess(life, L, tableIdx, life.core->protectedGet, 1, 1);
  } else {
    lua_pushvalue(L, -1);
    lua_rawget(L, tableIdx);
  }
}

void SetField(Life& life, lua_State* L, int tableIdx) {
  tableIdx = AbsIndex(L, tableIdx);
  if (lua_getmetatable(L, tableIdx)) {
    lua_pop(L, 1);
    ProtectedAccess(life, L, tableIdx, life.core->protectedSet, 2, 0);
    // The protected path worked on copies, so key and value are popped here; lua_rawset in the
    // other branch pops them itself.
    lua_pop(L, 2);
  } else {
    lua_rawset(L, tableIdx);
  }
}

void ReadVarArgs(lua_State* L, int idx, VarArgs& out) { out.values = CollectValues(L, idx, lua_gettop(L)); }

}  // namespace detail

// --- Function --------------------------------------------------------------------

Function::Function(Ref ref) : ref_(ref ? std::make_shared<Ref>(std::move(ref)) : nullptr) {}

void Function::Release() {
  if (ref_) ref_->Release();
}

std::vector<Value> Function::CallValues(std::span<const Value> args) const {
  detail::PreparedCall call(ref_, static_cast<int>(args.size()));
  for (const Value& arg : args) arg.Push(call.L());
  call.Run(static_cast<int>(args.size()), LUA_MULTRET);
  // The results are copied while call is still alive, because its destructor cuts the stack back
  // below them.
  return detail::CollectValues(call.L(), call.firstResult(), lua_gettop(call.L()));
}

void Stack<Function>::Push(lua_State* L, const Function& f) {
  // An empty or released function reaches the script as nil instead of raising an error.
  if (!f.ref() || !f.ref()->valid()) return lua_pushnil(L);
  f.ref()->Push(L);
}

Function Stack<Function>::Get(lua_State* L, int idx) {
  // Looks at the Lua type alone, so a table with a __call metamethod is refused.
  if (!lua_isfunction(L, idx)) detail::ThrowExpected(L, idx, "function");
  return Function(Ref::FromStack(L, idx));
}

int Stack<Function>::Fit(lua_State* L, int idx) { return lua_isfunction(L, idx) ? fit::Natural : fit::No; }

// --- Table -----------------------------------------------------------------------

Table::Table(Ref ref) : ref_(ref ? std::make_shared<Ref>(std::move(ref)) : nullptr) {}

void Table::Release() {
  if (ref_) ref_->Release();
}

// Never returns; the lua_State* type only lets it stand in the conditional expressions that pick
// the state.
lua_State* Table::Missing() { throw Error("use of an empty table reference"); }

size_t Table::Length() const {
  lua_State* L = ref_ ? ref_->Push() : Missing();
  size_t length = lua_objlen(L, -1);
  lua_pop(L, 1);
  return length;
}

void Stack<Table>::Push(lua_State* L, const Table& t) {
  if (!t.ref() || !t.ref()->valid()) return lua_pushnil(L);
  t.ref()->Push(L);
}

Table Stack<Table>::Get(lua_State* L, int idx) {
  if (!lua_istable(L, idx)) detail::ThrowExpected(L, idx, "table");
  return Table(Ref::FromStack(L, idx));
}

int Stack<Table>::Fit(lua_State* L, int idx) { return lua_istable(L, idx) ? fit::Natural : fit::No; }

// --- Value -----------------------------------------------------------------------

Value Value::FromStack(lua_State* L, int idx) {
  Value v;
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: break;
    case LUA_TBOOLEAN: v.data_ = lua_toboolean(L, idx) != 0; break;
    case LUA_TNUMBER: v.data_ = static_cast<double>(lua_tonumber(L, idx)); break;
    case LUA_TSTRING: {
      // The explicit size keeps strings with embedded zero bytes whole.
      size_t size = 0;
      const char* data = lua_tolstring(L, idx, &size);
      v.data_ = std::string(data, size);
      break;
    }
    case LUA_TTABLE: v.data_ = Table(Ref::FromStack(L, idx)); break;
    case LUA_TFUNCTION: v.data_ = Function(Ref::FromStack(L, idx)); break;
    case LUA_TUSERDATA:
      if (const detail::Box* box = detail::ToBox(L, idx)) {
        if (box->cls->engine) {
          v.data_ = box->engineRef;
        } else if (box->cls == detail::CoreOf(L)->byteArrayClass) {
          v.data_ = Stack<ByteArray>::Get(L, idx);
        } else {
          // Copying the owner keeps the object alive even after Lua collects its userdata.
          v.data_ = HostObject{box->owner, box->object, box->cls->typeKey, box->identity};
        }
        break;
      }
      // Userdata that ToBox does not recognise is held by reference, as coroutines are.
      [[fallthrough]];
    default: v.data_ = std::make_shared<Ref>(Ref::FromStack(L, idx)); break;
  }
  return v;
}

void Value::Push(lua_State* L) const {
  // kind() is the variant index cast to the enum, so Kind and the alternatives of data_ must keep
  // the same order: Number is 2, as is double. A mismatch would make std::get throw.
  switch (kind()) {
    case Kind::Nil: lua_pushnil(L); break;
    case Kind::Boolean: lua_pushboolean(L, std::get<bool>(data_)); break;
    case Kind::Number: lua_pushnumber(L, std::get<double>(data_)); break;
    case Kind::String: Stack<std::string>::Push(L, std::get<std::string>(data_)); break;
    case Kind::Table: Stack<lua::Table>::Push(L, std::get<lua::Table>(data_)); break;
    case Kind::Function: Stack<lua::Function>::Push(L, std::get<lua::Function>(data_)); break;
    case Kind::EngineObject: detail::PushEngineObject(L, std::get<engine::Ref<engine::Object>>(data_).get()); break;
    case Kind::HostObject: {
      const auto& host = std::get<HostObject>(data_);
      detail::PushHostObject(L, host.owner, host.object, host.typeKey, host.identity);
      break;
    }
    case Kind::ByteArray: Stack<lua::ByteArray>::Push(L, std::get<lua::ByteArray>(data_)); break;
    case Kind::Other: {
      const auto& ref = std::get<std::shared_ptr<Ref>>(data_);
      if (ref && ref->valid())
        ref->Push(L);
      else
        lua_pushnil(L);
      break;
    }
  }
}

std::string_view Value::typeName() const {
  switch (kind()) {
    case Kind::Nil: return "nil";
    case Kind::Boolean: return "boolean";
    case Kind::Number: return "number";
    case Kind::String: return "string";
    case Kind::Table: return "table";
    case Kind::Function: return "function";
    case Kind::EngineObject: return "engine object";
    case Kind::HostObject: return "host object";
    case Kind::ByteArray: return "ByteArray";
    case Kind::Other: return "other";
  }
  return "?";
}

namespace {
// Matches the stored alternative exactly and converts nothing: a Value holding the string "5"
// fails AsNumber. The reference points into the Value itself, so it must not outlive that Value or
// a new assignment to it.
template <typename T>
const T& Expect(const auto& data, std::string_view expected, std::string_view got) {
  if (const T* value = std::get_if<T>(&data)) return *value;
  throw TypeError(fmt::format("{} expected, got {}", expected, got));
}
}  // namespace

bool Value::AsBool() const { return Expect<bool>(data_, "boolean", typeName()); }
double Value::AsNumber() const { return Expect<double>(data_, "number", typeName()); }
const std::string& Value::AsString() const { return Expect<std::string>(data_, "string", typeName()); }
const lua::Table& Value::AsTable() const { return Expect<lua::Table>(data_, "table", typeName()); }
const lua::Function& Value::AsFunction() const { return Expect<lua::Function>(data_, "function", typeName()); }
const lua::ByteArray& Value::AsByteArray() const { return Expect<lua::ByteArray>(data_, "ByteArray", typeName()); }
// A nil Value raises TypeError here; a null result comes only from a Value of the engine object
// kind.
engine::Object* Value::AsObject() const {
  return Expect<engine::Ref<engine::Object>>(data_, "engine object", typeName()).get();
}

void Stack<Value>::Push(lua_State* L, const Value& v) { v.Push(L); }
// Accepts whatever is in the slot; an index past the top reads as nil.
Value Stack<Value>::Get(lua_State* L, int idx) { return Value::FromStack(L, idx); }

}  // namespace lua
