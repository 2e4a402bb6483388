/*
 * Shares one byte buffer between host and scripts through a shared_ptr. Push wraps the buffer in a
 * userdata of the class that MakeByteArrayClass registers, and Get takes the same shared_ptr back
 * out, so neither copies bytes. The script operators work on the vector itself and read its size
 * on each access, so a resize by the host shows at once.
 */
#include "platform/lua/ByteArray.h"

#include <fmt/format.h>

#include <cstring>

#include "platform/lua/detail/Core.h"

namespace lua {

ByteArray::ByteArray() : data_(std::make_shared<std::vector<uint8_t>>()) {}
ByteArray::ByteArray(size_t size) : data_(std::make_shared<std::vector<uint8_t>>(size)) {}
ByteArray::ByteArray(std::vector<uint8_t> bytes) : data_(std::make_shared<std::vector<uint8_t>>(std::move(bytes))) {}
ByteArray::ByteArray(std::string_view bytes)
    : data_(std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end())) {}

// A null storage gives an empty buffer, because the accessors dereference data_ without a test.
ByteArray ByteArray::FromStorage(std::shared_ptr<std::vector<uint8_t>> storage) {
  ByteArray bytes;
  if (storage) bytes.data_ = std::move(storage);
  return bytes;
}

namespace detail {
namespace {

std::vector<uint8_t>& BytesAt(lua_State* L, int idx) {
  return *static_cast<std::vector<uint8_t>*>(static_cast<Box*>(lua_touserdata(L, idx))->object);
}

// Takes whole numbers only: of 4 bytes, 3 is the last position, while 4, -1, 1.5 and the string
// "1" raise an error. NaN fails too, as it never equals its own floor.
size_t Position(lua_State* L, int idx, size_t size) {
  if (lua_type(L, idx) == LUA_TNUMBER) {
    double d = lua_tonumber(L, idx);
    if (d == std::floor(d) && d >= 0 && d < static_cast<double>(size)) return static_cast<size_t>(d);
  }
  throw Error(fmt::format("byte array index {} out of range [0, {})", Describe(L, idx), size));
}

int Index(lua_State* L) {
  int n = Guarded(L, [L] {
    auto& bytes = BytesAt(L, 1);
    if (lua_type(L, 2) == LUA_TSTRING) {
      if (std::strcmp(lua_tostring(L, 2), "Length") == 0) {
        lua_pushnumber(L, static_cast<lua_Number>(bytes.size()));
        return 1;
      }
      // No result reads as nil in the script, so an unknown name is not an error here, unlike a
      // bad number.
      return 0;
    }
    lua_pushnumber(L, bytes[Position(L, 2, bytes.size())]);
    return 1;
  });
  // lua_error does not return, so it is raised only after the guarded body has ended and its C++
  // objects are destroyed.
  return n < 0 ? lua_error(L) : n;
}

int NewIndex(lua_State* L) {
  int n = Guarded(L, [L] {
    auto& bytes = BytesAt(L, 1);
    // Position and value are both checked before the write, so a refused assignment changes
    // nothing.
    size_t at = Position(L, 2, bytes.size());
    if (lua_type(L, 3) != LUA_TNUMBER || !IntegerRange<uint8_t>::Contains(lua_tonumber(L, 3)))
      throw Error(fmt::format("a byte must be an integer in [0, 255], got {}", Describe(L, 3)));
    bytes[at] = static_cast<uint8_t>(lua_tonumber(L, 3));
    return 0;
  });
  return n < 0 ? lua_error(L) : n;
}

int Length(lua_State* L) {
  lua_pushnumber(L, static_cast<lua_Number>(BytesAt(L, 1).size()));
  return 1;
}

int ToString(lua_State* L) {
  lua_pushfstring(L, "ByteArray(%d)", static_cast<int>(BytesAt(L, 1).size()));
  return 1;
}

}  // namespace

ClassInfo* MakeByteArrayClass(lua_State* L, Core& core) {
  auto owned = std::make_unique<ClassInfo>();
  ClassInfo& cls = *owned;
  cls.name = "ByteArray";
  cls.typeKey = KeyOf<ByteArray>();
  lua_createtable(L, 0, 6);
  MarkBoxMetatable(L, cls);
  lua_pushcfunction(L, &Index);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &NewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &Length);
  lua_setfield(L, -2, "__len");
  lua_pushcfunction(L, &ToString);
  lua_setfield(L, -2, "__tostring");
  cls.metatable = luaL_ref(L, LUA_REGISTRYINDEX);
  core.byType[cls.typeKey] = &cls;
  // Moving the unique_ptr leaves the ClassInfo where it is on the heap, so the pointers handed out
  // above stay valid.
  core.classes.push_back(std::move(owned));
  return &cls;
}

}  // namespace detail

void Stack<ByteArray>::Push(lua_State* L, const ByteArray& bytes) {
  const auto& storage = bytes.storage();
  // BytesAt reads the object pointer as the vector and Get casts the owner back to it, so both
  // must be the buffer itself.
  detail::PushHostObject(L, storage, storage.get(), KeyOf<ByteArray>(), storage.get());
}

ByteArray Stack<ByteArray>::Get(lua_State* L, int idx) {
  detail::Box* box = detail::ToBox(L, idx);
  // This test must come before the cast below, which does not check the type.
  if (!box || box->cls != detail::CoreOf(L)->byteArrayClass) detail::ThrowExpected(L, idx, "ByteArray");
  return ByteArray::FromStorage(std::static_pointer_cast<std::vector<uint8_t>>(box->owner));
}

int Stack<ByteArray>::Fit(lua_State* L, int idx) {
  detail::Box* box = detail::ToBox(L, idx);
  return box && box->cls == detail::CoreOf(L)->byteArrayClass ? fit::Natural : fit::No;
}

}  // namespace lua
