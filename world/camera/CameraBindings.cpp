/*
 * Registers the city camera with the scripts and gives two of its results a script form of their
 * own. The boundary array becomes a userdata that shares ownership of the camera's vector, so a
 * value written by a script is the one the camera clamps to. The routine becomes an object with a
 * Start method, which hands it to the camera that made it. BindCamera ties these helpers to the
 * class's fields and methods.
 */
#include "world/camera/CameraBindings.h"

#include <lua.hpp>

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/engine/core/Routine.h"
#include "platform/lua/Class.h"
#include "platform/lua/Error.h"
#include "platform/lua/State.h"
#include "world/camera/CameraForMap.h"
#include "world/camera/UiTouchSupport.h"

namespace world {
namespace {

// The routine HandleBoundaryAndPos makes, held until the script starts it on the
// camera that made it (so it stops with that camera, and with its drag steps).
struct CameraForMapRoutine {
  // Valid until Start moves it out; an empty routine left here is how a second Start is noticed.
  engine::Routine routine;
  engine::Ref<CameraForMap> owner;
};

// The boundary array as scripts see it: a userdata sharing the camera's own array.
// `a[i]` reads and `a[i] = v` writes entry i, counted from 0 like every host
// position; `#a` and `a.Length` give 4.
constexpr const char* kBoundaryMeta = "Tessaro.CameraForMap.BoundaryArray";

// Lives in memory owned by Lua, so PushBoundary constructs it by placement new and BoundaryGc runs
// its destructor by hand.
struct BoundaryBox {
  CameraForMap::BoundaryArray values;
};

// An argument of another type raises a Lua error inside luaL_checkudata, before the cast result is
// used.
std::vector<float>& BoundaryAt(lua_State* L) {
  return *static_cast<BoundaryBox*>(luaL_checkudata(L, 1, kBoundaryMeta))->values;
}

// Entry position at idx, or -1 when it is not an integer in range.
int Entry(lua_State* L, int idx, size_t size) {
  // The type is asked for directly, because lua_tonumber would also accept a string such as "2".
  if (lua_type(L, idx) != LUA_TNUMBER) return -1;
  const lua_Number n = lua_tonumber(L, idx);
  // The range first: a number far outside int (or not a number) is never converted.
  if (!(n >= 0 && n < static_cast<lua_Number>(size))) return -1;
  // Refuses fractions: with a size of 4, 2 gives 2 but 2.5 gives -1, as does 4 by the range test
  // above.
  if (n != static_cast<lua_Number>(static_cast<int>(n))) return -1;
  return static_cast<int>(n);
}

// The metamethods raise errors only where nothing needs destroying.
int BoundaryIndex(lua_State* L) {
  std::vector<float>& values = BoundaryAt(L);
  if (lua_type(L, 2) == LUA_TSTRING) {
    size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    if (std::string_view(key, length) == "Length") {
      lua_pushnumber(L, static_cast<lua_Number>(values.size()));
      return 1;
    }
    // An unknown string key reads as nil, while a bad number raises an error.
    lua_pushnil(L);
    return 1;
  }
  const int at = Entry(L, 2, values.size());
  if (at < 0) return luaL_error(L, "boundary array index out of range [0, %d)", static_cast<int>(values.size()));
  lua_pushnumber(L, values[static_cast<size_t>(at)]);
  return 1;
}

int BoundaryNewIndex(lua_State* L) {
  std::vector<float>& values = BoundaryAt(L);
  const int at = Entry(L, 2, values.size());
  if (at < 0) return luaL_error(L, "boundary array index out of range [0, %d)", static_cast<int>(values.size()));
  if (lua_type(L, 3) != LUA_TNUMBER) return luaL_error(L, "a boundary entry must be a number");
  // Narrowed to float. The value lasts until the camera next computes its boundary, which fills
  // the array again.
  values[static_cast<size_t>(at)] = static_cast<float>(lua_tonumber(L, 3));
  return 0;
}

int BoundaryLength(lua_State* L) {
  lua_pushnumber(L, static_cast<lua_Number>(BoundaryAt(L).size()));
  return 1;
}

int BoundaryGc(lua_State* L) {
  static_cast<BoundaryBox*>(lua_touserdata(L, 1))->~BoundaryBox();
  return 0;
}

int BoundaryToString(lua_State* L) {
  const std::vector<float>& v = BoundaryAt(L);
  if (v.size() == 4)
    lua_pushfstring(L, "BoundaryArray(%f, %f, %f, %f)", v[0], v[1], v[2], v[3]);
  else
    lua_pushstring(L, "BoundaryArray");
  return 1;
}

// Makes a new userdata at each call; with no __eq among the methods, two results for one array are
// not equal to a script.
void PushBoundary(lua_State* L, const CameraForMap::BoundaryArray& values) {
  if (!values) {
    lua_pushnil(L);
    return;
  }
  void* memory = lua_newuserdata(L, sizeof(BoundaryBox));
  new (memory) BoundaryBox{values};
  // Returns 0 when the registry already has this table, so the methods are entered only once; the
  // table is on the stack either way.
  if (luaL_newmetatable(L, kBoundaryMeta)) {
    const luaL_Reg methods[] = {{"__index", &BoundaryIndex},    {"__newindex", &BoundaryNewIndex},
                                {"__len", &BoundaryLength},     {"__gc", &BoundaryGc},
                                {"__tostring", &BoundaryToString}, {nullptr, nullptr}};
    luaL_register(L, nullptr, methods);
  }
  // Attached last, when the box has been constructed, so that __gc does not meet raw memory.
  lua_setmetatable(L, -2);
}

}  // namespace

void BindCamera(lua::State& state) {
  lua::Class<CameraForMapRoutine>(state, "CameraForMap.Routine").Method("Start", [](CameraForMapRoutine& r) {
    // Both checks come before the move, so a Start that fails leaves the routine in place.
    if (!r.routine.valid()) throw lua::Error("the routine was started already");
    CameraForMap* owner = r.owner.get();
    if (!owner) throw lua::Error("the camera that made the routine is gone");
    owner->StartRoutine(std::move(r.routine));
    // Assigned anew so that valid() does not depend on what the move left behind.
    r.routine = engine::Routine();
  });

  // isMove is a static of the class: a script that sets it switches panning for all of these
  // cameras.
  lua::Class<CameraForMap, engine::Component>(state, "CameraForMap")
      .StaticProperty("isMove", &CameraForMap::isMove)
      .Field("mapWidth", &CameraForMap::mapWidth)
      .Field("mapHeight", &CameraForMap::mapHeight)
      .Field("minScale", &CameraForMap::minScale)
      .Field("maxScale", &CameraForMap::maxScale)
      .Field("minScaleExtremity", &CameraForMap::minScaleExtremity)
      .Field("maxScaleExtremity", &CameraForMap::maxScaleExtremity)
      .Field("rate", &CameraForMap::rate)
      .Field("scrollTime", &CameraForMap::scrollTime)
      .Field("soundInterval", &CameraForMap::soundInterval)
      .Method("OrthographicCameraOptionChanged", &CameraForMap::OrthographicCameraOptionChanged)
      .Static("GetBoundaryArray",
              [](lua_State* L) -> int {
                // Bound as a raw function, since PushBoundary puts its result on the Lua stack
                // itself.
                CameraForMap* camera = lua::Stack<CameraForMap*>::Get(L, 1);
                if (!camera) throw lua::Error("GetBoundaryArray needs a CameraForMap");
                PushBoundary(L, camera->GetBoundaryArray());
                return 1;
              })
      .Method("SetNowMapConfig", &CameraForMap::SetNowMapConfig)
      .Method("GetSuitablePos", &CameraForMap::GetSuitablePos)
      .Method("HandleBoundaryAndPos",
              [](CameraForMap& c, float orthographicSize, float aniTime, float waitSeconds) {
                // The owner is kept as a Ref, so Start can report a camera destroyed in the
                // meantime.
                return std::make_shared<CameraForMapRoutine>(
                    CameraForMapRoutine{c.HandleBoundaryAndPos(orthographicSize, aniTime, waitSeconds), &c});
              })
      .Method("HandleBoundaryAndPosImmediately", &CameraForMap::HandleBoundaryAndPosImmediately)
      .Method("GetTriggerSection", &CameraForMap::GetTriggerSection);

  lua::Class<void>(state, "UiTouchSupport").Static("isTouchOnUI", &UiTouchSupport::isTouchOnUI);
}

}  // namespace world
