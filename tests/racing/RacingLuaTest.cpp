/*
 * Runs the racing code with its events and speed conversion answered by a Lua table instead of C++
 * code. The fixture binds the engine and racing types into a Lua state, replaces the map object by
 * one that carries a script-backed dispatcher, and hands it the global table D. D records events
 * and counts conversions, so a test steps the engine and then reads D back through small Lua
 * expressions. Tests that need a reaction set D.onEvent, which runs inside the event call while
 * the step is still under way.
 */
#include "RacingFixture.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "racing/LuaBindings.h"
#include "tests/support/LuaStack.h"

using namespace racingtest;

namespace {

// A touch dispatcher whose script table answers the racing calls.
class LuaDispatcher : public engine::Component, public Tessaro::RacingDispatcher {
 public:
  std::optional<std::vector<lua::Value>> ConvertRacingSpeed(float speed) override {
    // The entry is looked up on each call, so a script may replace it between steps. Anything but
    // a function gives nullopt instead of a call.
    auto f = table.Get<lua::Value>("ConvertRacingSpeed");
    if (f.kind() != lua::Value::Kind::Function) return std::nullopt;
    // The table goes first because D's functions are declared with a colon and take it as self.
    std::vector<lua::Value> args{lua::Value(table), lua::Value(speed)};
    return f.AsFunction().CallValues(args);
  }
  // Unlike the conversion, this takes the entry as a function without asking, so D must define it
  // before a step raises the first event.
  void DispaterRacingEvent(int type, engine::Component* car, const lua::Value& p1, const lua::Value& p2) override {
    std::vector<lua::Value> args{lua::Value(table), lua::Value(type), lua::Value(car), p1, p2};
    table.Get<lua::Function>("DispaterRacingEvent").CallValues(args);
  }
  lua::Table table;
};

class RacingLuaTest : public RacingTest {
 protected:
  void SetUp() override {
    RacingTest::SetUp();
    lua::BindEngine(state);
    Tessaro::BindRacing(state);
    // The map manager's object now carries the script-backed dispatcher only.
    engine.Destroy(map->sceneObject());
    auto* mapObject = engine.CreateSceneObject("mapMgr");
    dispatcher = mapObject->AddComponent<LuaDispatcher>();
    state.DoString(R"(
      D = { events = {}, calls = 0 }
      function D:ConvertRacingSpeed(speed) self.calls = self.calls + 1; return speed / 10 end
      function D:DispaterRacingEvent(t, car, p1, p2)
        self.events[#self.events + 1] = { t = t, car = car, p1 = p1, p2 = p2 }
        if self.onEvent then self.onEvent(t, car, p1, p2) end
      end
    )", "dispatcher");
    // D exists only once the script above has run, so the table is fetched last, and no step may
    // come before it.
    dispatcher->table = state.Globals().Get<lua::Table>("D");
  }

  double Number(const std::string& expression) {
    auto results = state.DoString("return " + expression, "eval");
    return results.at(0).AsNumber();
  }
  bool Truth(const std::string& expression) {
    auto results = state.DoString("return " + expression, "eval");
    return results.at(0).AsBool();
  }

  lua::State state;
  LuaDispatcher* dispatcher = nullptr;
};

}  // namespace

TEST_F(RacingLuaTest, EventsAndSpeedConversionGoThroughTheScriptTable) {
  testsupport::StackBalance balance(state);
  CarMgr* player = Car({.name = "player", .type = 0, .maxSpeed = 300, .accelerationTime = 2});
  Step();
  track->hasStart = true;
  Step();
  // The step before hasStart converts nothing; the one after it converts once. The script turns
  // speed 1 into 1 / 10 = 0.1, and that becomes the track's speed.
  EXPECT_EQ(Number("D.calls"), 1);
  EXPECT_NEAR(track->speed, 0.1f, 1e-6) << "the script's conversion of speed 1";
  EXPECT_EQ(Number("#D.events"), 3);
  EXPECT_TRUE(Truth("D.events[1].t == RacingEventType.sudu and D.events[1].p1 == 1 and D.events[1].p2 == 0"));
  EXPECT_TRUE(Truth("D.events[2].t == RacingEventType.licheng and D.events[3].t == RacingEventType.jiazai"));
  EXPECT_TRUE(Truth("D.events[1].car == TrackMgr.inst.player and D.events[1].car.carType == 0"));
  EXPECT_EQ(player->currentSpeed, 1);
}

TEST_F(RacingLuaTest, ContactRecordsAndCarsReachTheScriptsAndStayValid) {
  testsupport::StackBalance balance(state);
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {0, 8, 0}, .maxSpeed = 0, .harm = 30});
  Step();
  track->hasStart = true;
  track->collisionEnterExFunc = true;
  state.DoString(R"(
    D.onEvent = function(t, car, p1, p2)
      if t == RacingEventType.collisionEnterExFunc then D.record = D.record or p1 end
      -- The scripts remove a wrecked car at once.
      if t == RacingEventType.zhuanghui then D.wrecked = car.sceneObject.name; D.wreckedCar = car end
    end
  )", "hook");
  // The npc waits at y 8, away from the player, and is moved next to it only now, so the hook and
  // hasStart are in place before the first contact.
  npc->transform()->setPosition({0, Y(player) + 1.9f, 0});
  Step();
  Step();
  // Read after the steps, outside the event that passed the record, so what Lua kept must still be
  // readable then.
  EXPECT_TRUE(Truth("D.record.contactCount == 2 and D.record.sceneObject.name == 'npc'"));
  EXPECT_EQ(state.DoString("return D.wrecked", "eval").at(0).AsString(), "npc");
  // 70 fits a single hit of 30 from 100; a second hit in the second step would leave 40.
  EXPECT_EQ(player->currentHp, 70);
}

TEST_F(RacingLuaTest, AScriptDestroysACarInsideItsContactEvent) {
  testsupport::StackBalance balance(state);
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {0, 8, 0}, .maxSpeed = 0, .harm = 30});
  Step();
  track->hasStart = true;
  // The check lets a script pass a value that holds no component.
  dispatcher->table.Set("destroy", std::function<void(engine::Component*)>([this](engine::Component* c) {
                          if (c) engine.Destroy(c->sceneObject());
                        }));
  state.DoString(R"(
    D.onEvent = function(t, car, p1, p2)
      if t == RacingEventType.zhuangji then D.destroy(p1); D.destroy(car) end
    end
  )", "hook");
  npc->transform()->setPosition({0, Y(player) + 1.9f, 0});
  // The references are taken while both cars live and turn false once they are destroyed. The raw
  // pointers can't show that and must not be used after the steps.
  engine::Ref<CarMgr> playerRef(player), npcRef(npc);
  Step(3);
  EXPECT_FALSE(playerRef);
  EXPECT_FALSE(npcRef);
  // Still the last event although three steps ran: the destroyed cars add nothing after it.
  EXPECT_TRUE(Truth("D.events[#D.events].t == RacingEventType.zhuangji"));
}

TEST_F(RacingLuaTest, ScriptFacingMembers) {
  testsupport::StackBalance balance(state);
  CarMgr* rival = Car({.name = "rival", .type = 1, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* front = Car({.name = "front", .type = 2, .pos = {0, 5, 0}, .maxSpeed = 0});
  Step();
  state.DoString(R"(
    local t = TrackMgr.inst
    t.fireHarm = 250; t.hasStart = false
    local rival = t.otherPlayer
    rival.isInvincible = true
    R = { count = 0 }
    local list, nearest = rival:GetFrontCar({x = 0, y = 0, z = 0}, 1, 10)
    R.count = #list; R.nearest = nearest.sceneObject.name
    R.converted = rival:ConvertSpeed(100)
    R.events = RacingEventType.xuetiao * 100 + RacingEventType.handleAI
    rival:SetOffsetPos({x = 1, y = 0, z = 0})
  )", "members");
  EXPECT_EQ(track->fireHarm, 250);
  EXPECT_TRUE(rival->isInvincible);
  EXPECT_EQ(Number("R.count"), 1);
  EXPECT_EQ(state.DoString("return R.nearest", "eval").at(0).AsString(), "front");
  // D's function answers here too: 100 / 10 = 10.
  EXPECT_NEAR(Number("R.converted"), 10, 1e-6);
  // Multiplying one constant by 100 puts both into one number, so a change in either one alone
  // shows.
  EXPECT_EQ(Number("R.events"), 1093);
  EXPECT_EQ(rival->offsetPos().x, 1);
  (void)front;
}
