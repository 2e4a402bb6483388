/*
 * Drives the sea map, an NPC and the camera from a Lua script, and checks both the values the
 * script gets back and the C++ state it leaves. One engine and one Lua state serve the whole test,
 * so the calls build on each other: Drive fills the map, Clear empties its obstacles, and BadStop
 * has to fail without adding a stop.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"
#include "world/LuaBindings.h"
#include "world/sea/CameraForSea.h"
#include "world/sea/SeaMapObj.h"
#include "world/sea/SeaNpcObj.h"

namespace {

TEST(SeaBindings, ScriptsDriveTheSeaMap) {
  engine::Engine engine;
  lua::State state;
  lua::BindEngine(state);
  Tessaro::BindWorld(state);
  auto* root = engine.CreateSceneObject("seaMap");
  auto* map = root->AddComponent<world::SeaMapObj>();
  map->mapWidth = 10;
  map->mapHeight = 8;
  auto* npc = engine.CreateSceneObject("isle", root)->AddComponent<world::SeaNpcObj>();
  auto* camera = engine.CreateSceneObject("seaCamera")->AddComponent<world::CameraForSea>();

  // Declared after state, so it is destroyed while the Lua state is still open.
  testsupport::StackBalance balance(state);
  state.DoString(R"(
    function Drive(map, npc, camera)
      local added = map:AddStopMovePos(2, 0, "npc7")
      local again = map:AddStopMovePos(3, 0, "npc7")
      local removed = map:RemoveStopMovePos("nobody")
      map:AddObstacle(1, 1)
      map:AddObstacle(1, 2)
      npc:SetNpcId("isle9")
      npc:setNpcOpen(true)
      camera.movementSpeed = 6
      return added, again, removed, map.mapWidth, npc:GetNpcId(), npc:hasOpne(),
             CameraForSea.getintPos(2.5), CameraForSea.getintPos(-2.5), camera.movementSpeed
    end
    function Clear(map) map:CleareObstacle() end
    function BadStop(map) map:AddStopMovePos(1.5, 0, "x") end)",
                 "sea");
  auto out = state.CallByName("Drive", map, npc, camera);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 9u);
  EXPECT_TRUE((*out)[0].AsBool());
  // The repeated id npc7 is refused even though the cell differs.
  EXPECT_FALSE((*out)[1].AsBool());
  EXPECT_FALSE((*out)[2].AsBool());
  EXPECT_EQ((*out)[3].AsNumber(), 10);
  EXPECT_EQ((*out)[4].AsString(), "isle9");
  EXPECT_TRUE((*out)[5].AsBool());
  // Exact halves go down: 2.5 gives 2 and -2.5 gives -3.
  EXPECT_EQ((*out)[6].AsNumber(), 2);
  EXPECT_EQ((*out)[7].AsNumber(), -3);
  EXPECT_EQ((*out)[8].AsNumber(), 6);
  EXPECT_EQ(map->obstacle().size(), 2u);
  EXPECT_EQ(camera->movementSpeed, 6);

  state.CallByName("Clear", map);
  EXPECT_TRUE(map->obstacle().empty());
  EXPECT_THROW(state.CallByName("BadStop", map), std::exception) << "cells are integers";
  // The npc7 stop from Drive is the only one left.
  EXPECT_EQ(map->stops().size(), 1u);
}

}  // namespace
