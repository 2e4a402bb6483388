// The resource manager as the scripts see it: object arrays keep one entry per
// slot, and the bundle record they get is the live one.

#include <gtest/gtest.h>

#include "platform/engine/assets/AssetBundleWriter.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

class ResourceBindingsTest : public testsupport::LuaHostTest {
 protected:
  void SetUp() override {
    engine::AssetBundleWriter npc("model/npc/npc");
    npc.AddTemplate("npc@bus", nlohmann::json{{"name", "bus"}});
    npc.AddTemplate("npc@car", nlohmann::json{{"name", "car"}});
    ASSERT_TRUE(npc.WriteTo(Packaged() + "model/npc/npc"));
    Manifest({"model/npc/npc"});
    StartedHost();
    Run("calls = {} R = Tessaro.LuaHelper.GetResManager() R:Initialize('StreamingAssets', function() ready = true end)");
    ASSERT_TRUE(TickUntil([&] { return Run("return ready == true")[0].AsBool(); }));
  }
};

// A missing name keeps its slot as false: # counts the slots, and a script tests
// the slot like any value.
TEST_F(ResourceBindingsTest, EmptySlotsReachTheScriptsAsFalse) {
  Run(R"(
    R:LoadPrefab('model/npc/npc', {'npc@nope', 'npc@bus', 'npc@gone', 'npc@car', 'npc@none'}, function(bundle, objs)
      local parts = {#objs}
      for i = 1, #objs do parts[#parts + 1] = objs[i] and objs[i].name or tostring(objs[i]) end
      record(table.concat(parts, ' '))
    end))");
  ASSERT_TRUE(TickUntil([&] { return !Calls().empty(); }));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"5 false npc@bus false npc@car false"}));
}

// The record LoadABFromFile answers follows the reference count as loads add to it.
TEST_F(ResourceBindingsTest, TheBundleRecordIsTheLiveOne) {
  Run(R"(
    info = R:LoadABFromFile('model/npc/npc')
    before = info.m_ReferencedCount
    R:LoadPrefab('model/npc/npc', {'npc@bus'}, function() record('loaded') end))");
  ASSERT_TRUE(TickUntil([&] { return !Calls().empty(); }));
  auto r = Run("return before, info.m_ReferencedCount, info.m_AssetBundle ~= nil");
  EXPECT_EQ(r[0].AsNumber(), 0);
  EXPECT_EQ(r[1].AsNumber(), 1);
  EXPECT_TRUE(r[2].AsBool());
  Run("R:UnloadAssetBundle('model/npc/npc') R:UnloadAssetBundle('model/npc/npc')");
  r = Run("return info.m_AssetBundle == nil");
  EXPECT_TRUE(r[0].AsBool()) << "closed: the record a script holds says so";
}

}  // namespace
