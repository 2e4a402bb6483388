#include "platform/lua/Stack.h"

#include <fmt/format.h>


#include "platform/lua/detail/Core.h"

namespace lua {
namespace detail {

std::string Describe(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE: return "no value";
    case LUA_TNUMBER: {
      double d = lua_tonumber(L, idx);
      return std::isnan(d) ? "nan" : fmt::format("{:.14g}", d);
    }
    case LUA_TUSERDATA:
      if (const Box* box = ToBox(L, idx)) {
        const std::string& name = box->cls->name.empty() ? std::string("userdata") : box->cls->name;
        if (box->cls->engine && !box->engineRef) return fmt::format("destroyed {}", name);
        return name;
      }
      return "userdata";
    default: return lua_typename(L, lua_type(L, idx));
  }
}

void ThrowExpected(lua_State* L, int idx, std::string_view expected) {
  throw TypeError(fmt::format("{} expected, got {}", expected, Describe(L, idx)));
}

void ThrowInContext(std::string_view context, const char* message) {
  throw TypeError(fmt::format("{}: {}", context, message));
}

void ThrowIntegerExpected(lua_State* L, int idx, int64_t low, uint64_t high) {
  throw TypeError(fmt::format("integer in [{}, {}] expected, got {}", low, high, Describe(L, idx)));
}


// --- Vectors ---------------------------------------------------------------------

namespace {

// Reads t[name] raw; true when it is a number.
bool NumberField(lua_State* L, int idx, const char* name, double& out) {
  lua_pushstring(L, name);
  lua_rawget(L, idx);
  bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
  if (isNumber) out = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return isNumber;
}

bool HasField(lua_State* L, int idx, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, idx);
  bool present = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return present;
}

void PushVector(lua_State* L, std::initializer_list<std::pair<const char*, float>> fields) {
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (const auto& [name, value] : fields) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
  }
}

}  // namespace
}  // namespace detail

void Stack<engine::Vector2>::Push(lua_State* L, const engine::Vector2& v) {
  detail::PushVector(L, {{"x", v.x}, {"y", v.y}});
}

engine::Vector2 Stack<engine::Vector2>::Get(lua_State* L, int idx) {
  double x = 0, y = 0;
  idx = detail::AbsIndex(L, idx);
  if (!lua_istable(L, idx) || !detail::NumberField(L, idx, "x", x) || !detail::NumberField(L, idx, "y", y))
    detail::ThrowExpected(L, idx, "Vector2 {x=, y=}");
  return {static_cast<float>(x), static_cast<float>(y)};
}

int Stack<engine::Vector2>::Fit(lua_State* L, int idx) {
  double x, y;
  idx = detail::AbsIndex(L, idx);
  if (!lua_istable(L, idx) || !detail::NumberField(L, idx, "x", x) || !detail::NumberField(L, idx, "y", y))
    return fit::No;
  return detail::HasField(L, idx, "z") ? fit::Converts : fit::Natural;
}

void Stack<engine::Vector3>::Push(lua_State* L, const engine::Vector3& v) {
  detail::PushVector(L, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
}

engine::Vector3 Stack<engine::Vector3>::Get(lua_State* L, int idx) {
  double x = 0, y = 0, z = 0;
  idx = detail::AbsIndex(L, idx);
  if (!lua_istable(L, idx) || !detail::NumberField(L, idx, "x", x) || !detail::NumberField(L, idx, "y", y) ||
      (!detail::NumberField(L, idx, "z", z) && detail::HasField(L, idx, "z")))
    detail::ThrowExpected(L, idx, "Vector3 {x=, y=, z=}");
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

int Stack<engine::Vector3>::Fit(lua_State* L, int idx) {
  double x, y, z;
  idx = detail::AbsIndex(L, idx);
  if (!lua_istable(L, idx) || !detail::NumberField(L, idx, "x", x) || !detail::NumberField(L, idx, "y", y))
    return fit::No;
  if (detail::NumberField(L, idx, "z", z)) return fit::Natural;
  return detail::HasField(L, idx, "z") ? fit::No : fit::Converts;
}

}  // namespace lua
