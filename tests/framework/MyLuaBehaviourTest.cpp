// Script-bound behaviours: binding on waking, forwarded events, loading failures.

#include <gtest/gtest.h>

#include "framework/scripthost/MyLuaBehaviour.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

using engine::LogLevel;

const testsupport::Scripts kModules{
    {"Player.lua", R"(
      local Player = {}
      Player.__index = Player
      function Player.New(module)
        record('New ' .. tostring(module == Player))
        return setmetatable({}, module)
      end
      function Player:Awake(...)
        record(string.format('Awake %d %s %s %s', select('#', ...), tostring(self.transform ~= nil),
                             self.vessa.name, tostring(self.behaviour.ScriptName)))
      end
      function Player:OnEnable() record('OnEnable') end
      function Player:Start() record('Start') end
      function Player:OnDisable() record('OnDisable') end
      function Player:OnDestroy() record('OnDestroy') end
      function Player:OnCollisionEnter(c) record('Enter ' .. c.other.name .. ' ' .. c.point.x) end
      function Player:OnCollisionStay(c) record('Stay ' .. c.other.name) end
      return Player)"},
    {"NoTable.lua", "record('NoTable runs')"},
    {"NoNew.lua", "return {}"},
    {"NewNothing.lua", "return {New = function() end}"},
    {"NewNotAFunction.lua", "return {New = 5}"},
    {"Broken.lua", "this is not lua"},
};

class MyLuaBehaviourTest : public testsupport::LuaHostTest {
 protected:
  // An object whose behaviour wakes bound to the module (the object is activated
  // once the name is set).
  MyLuaBehaviour* Bound(const std::string& module, const std::string& name = "Hero") {
    auto* object = Engine().CreateSceneObject(name);
    object->SetActive(false);
    auto* behaviour = object->AddComponent<MyLuaBehaviour>();
    behaviour->ScriptName = module;
    object->SetActive(true);
    return behaviour;
  }
};

TEST_F(MyLuaBehaviourTest, BindsTheInstanceAndForwardsTheEngineEvents) {
  StartedHost("", kModules);
  Run("calls = {}");
  auto* behaviour = Bound("Player");
  ASSERT_TRUE(behaviour->script().valid());
  EXPECT_EQ(behaviour->script().Get<engine::SceneObject*>("vessa"), behaviour->sceneObject());
  EXPECT_EQ(behaviour->script().Get<MyLuaBehaviour*>("behaviour"), behaviour);
  Tick();
  auto* other = Engine().CreateSceneObject("Rock");
  behaviour->OnCollisionEnter({other, {4, 0, 0}});
  behaviour->OnCollisionStay({other, {}});
  behaviour->sceneObject()->SetActive(false);
  behaviour->OnCollisionEnter({other, {}});  // inactive itself: nothing
  Engine().Destroy(behaviour->sceneObject());
  Tick();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"New true", "Awake 0 true Hero Player", "OnEnable", "Start",
                                               "Enter Rock 4", "Stay Rock", "OnDisable", "OnDestroy"}));
}

TEST_F(MyLuaBehaviourTest, DestructionCallsOnDestroyOnceAndReleasesTheInstance) {
  StartedHost("", kModules);
  auto* behaviour = Bound("Player");
  Run("calls = {}");
  behaviour->OnDestroy();  // the handler itself, so the component can be looked at after it
  EXPECT_FALSE(behaviour->script().valid());
  behaviour->OnDestroy();
  Engine().DestroyImmediate(behaviour->sceneObject());
  EXPECT_EQ(Calls(), std::vector<std::string>{"OnDestroy"});
}

TEST_F(MyLuaBehaviourTest, LoadingFailuresAreLoggedAndLeaveTheComponentUnbound) {
  StartedHost("", kModules);
  struct Case {
    const char* module;
    const char* error;
  };
  for (const Case& c : {Case{"", "The ScriptName must be set."},
                        Case{"NoTable", "Invalid script file 'NoTable', metatable needed as a result."},
                        Case{"NoNew", "Invalid metatable of script 'NoNew', function 'New' needed."},
                        Case{"NewNothing", "Invalid 'New' method of script 'NewNothing', a return value needed."}}) {
    auto* object = Engine().CreateSceneObject("Object");
    auto* behaviour = object->AddComponent<MyLuaBehaviour>();
    engine::LogCapture log;
    EXPECT_FALSE(behaviour->loadScript(c.module)) << c.module;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.module;
    EXPECT_FALSE(behaviour->script().valid());
    Run("calls = {}");
    object->SetActive(false);
    object->SetActive(true);
    Tick();
    EXPECT_TRUE(Calls().empty() || Calls() == std::vector<std::string>{"NoTable runs"}) << c.module;
  }
  // A module that does not load at all, or a "New" that is no function: the error
  // comes out of waking, which the engine logs.
  engine::LogCapture log;
  auto* broken = Bound("Broken");
  auto* notAFunction = Bound("NewNotAFunction");
  EXPECT_FALSE(broken->script().valid());
  EXPECT_FALSE(notAFunction->script().valid());
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Exception in MyLuaBehaviour.Awake: "));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "'New' of script 'NewNotAFunction' is a number"));
}

TEST_F(MyLuaBehaviourTest, AComponentThatWokeBeforeTheStateStaysUnboundForGood) {
  auto* early = Engine().CreateSceneObject("Early")->AddComponent<MyLuaBehaviour>();
  early->ScriptName = "Player";
  StartedHost("", kModules);
  Run("calls = {}");
  early->sceneObject()->SetActive(false);
  early->sceneObject()->SetActive(true);
  Tick();
  early->OnCollisionEnter({});
  Engine().DestroyImmediate(early->sceneObject());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(MyLuaBehaviourTest, AfterCloseEventsAndDestructionDoNothing) {
  StartedHost("", kModules);
  auto* behaviour = Bound("Player");
  Lua()->Close();
  engine::LogCapture log;
  behaviour->sceneObject()->SetActive(false);
  Engine().DestroyImmediate(behaviour->sceneObject());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(MyLuaBehaviourTest, TheScriptNameComesFromTheSceneDescription) {
  StartedHost("", kModules);
  Run("calls = {}");
  ASSERT_TRUE(engine::BuildScene(R"({"objects": [
      {"name": "FromScene", "components": [{"type": "MyLuaBehaviour", "ScriptName": "Player"}]}]})",
                                 engine::NoAssets{}));
  auto* behaviour = Engine().Find("FromScene")->GetComponent<MyLuaBehaviour>();
  ASSERT_NE(behaviour, nullptr);
  EXPECT_TRUE(behaviour->script().valid());
  auto* clone = Engine().Instantiate(*behaviour->sceneObject())->GetComponent<MyLuaBehaviour>();
  EXPECT_EQ(clone->ScriptName, "Player");
  EXPECT_TRUE(clone->script().valid());
  EXPECT_FALSE(clone->script().ref() == behaviour->script().ref()) << "a clone binds an instance of its own";
}

}  // namespace
