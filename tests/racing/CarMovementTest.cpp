/*
 * Checks how a car's speed is converted, built up and turned into movement, one fixed step at a
 * time. Some tests call ConvertSpeed or HandelSpeed directly; the others let Step run the whole
 * update and read positions and recorded events. Script answers come from the function placed in
 * map->convert, and the flags on the track decide whether the race runs and whether hooks replace
 * a step. Expected distances are mostly a speed times the step of 0.02.
 */
#include <cmath>

#include "RacingFixture.h"

using namespace racingtest;

TEST_F(RacingTest, ConvertSpeedTakesOneNumericScriptResultElseTheFormula) {
  CarMgr* car = Car({.name = "npc"});
  struct Case {
    const char* what;
    float speed;
    std::function<std::optional<std::vector<lua::Value>>(float)> script;
    // The formula is ((speed - 100) / 10 + 20) / 3.6. For 500 that is 60 / 3.6 = 16.6667, for 100
    // it is 20 / 3.6 = 5.5556, and -100 comes out at exactly 0.
    float expected;
  } cases[] = {
      {"100", 100, nullptr, 5.5556f},
      {"500", 500, nullptr, 16.6667f},
      {"-100", -100, nullptr, 0},
      {"20", 20, nullptr, 3.3333f},
      {"one number", 100, [](float) { return std::vector<lua::Value>{lua::Value(42.5)}; }, 42.5f},
      {"number text", 100, [](float) { return std::vector<lua::Value>{lua::Value("12.25")}; }, 12.25f},
      {"comma text", 100, [](float) { return std::vector<lua::Value>{lua::Value("12,25")}; }, 5.5556f},
      {"not a number", 100, [](float) { return std::vector<lua::Value>{lua::Value("abc")}; }, 5.5556f},
      {"two values", 100, [](float) { return std::vector<lua::Value>{lua::Value(1), lua::Value(2)}; }, 5.5556f},
      {"no values", 100, [](float) { return std::vector<lua::Value>{}; }, 5.5556f},
      {"nothing called", 100, [](float) { return std::nullopt; }, 5.5556f},
  };
  for (const auto& c : cases) {
    map->convert = c.script;
    EXPECT_NEAR(car->ConvertSpeed(c.speed), c.expected, 1e-4) << c.what;
  }
  // Zero never asks the scripts.
  map->convertCalls = 0;
  // The formula would give 10 / 3.6 = 2.7778 for a standing car, so zero has to be handled before
  // it.
  EXPECT_EQ(car->ConvertSpeed(0), 0);
  EXPECT_EQ(map->convertCalls, 0);
  // Without the map manager's object the formula is used.
  engine.Destroy(map->sceneObject());
  EXPECT_NEAR(car->ConvertSpeed(500), 16.6667f, 1e-4);
}

TEST_F(RacingTest, AccelerationPerStep) {
  struct Case {
    const char* what;
    float maxSpeed, accelerationTime, start;
    int direction;
    bool boost;
    // The rows follow a gain of 2 / accelerationTime per call: 1 for a time of 2, and 200 for the
    // stored 0.01. The gain may carry the speed past the maximum, 299.5 to 300.5, and the next
    // call brings it back to 300. With direction 1 the speed is negative and settles at -200.
    std::vector<float> speeds;  // after each step
  } cases[] = {
      {"+1 per step", 300, 2, 0, 0, false, {1, 2, 3}},
      {"overshoot then back", 300, 2, 299.5f, 0, false, {300.5f, 300, 300}},
      {"no time stores 0.01", 300, 0, 0, 0, false, {200, 400, 300}},
      {"boost keeps its speed", 500, 2, 800, 0, true, {800, 800}},
      {"against the road", 200, 0, 0, 1, false, {-200, -200}},
  };
  track->hasStart = true;
  for (const auto& c : cases) {
    CarMgr* car = Car({.name = c.what, .type = 1, .maxSpeed = c.maxSpeed, .accelerationTime = c.accelerationTime,
                       .direction = c.direction});
    Step();  // first frame
    // Set after the first frame, because that step runs with the race started and may already have
    // changed the speed.
    car->currentSpeed = c.start;
    car->isExpedite = c.boost;
    for (float expected : c.speeds) {
      car->HandelSpeed();
      EXPECT_NEAR(car->currentSpeed, expected, 1e-3) << c.what;
    }
    engine.Destroy(car->sceneObject());
  }
  CarMgr* boosted = Car({.name = "boosted", .type = 1});
  boosted->currentSpeed = 800;
  boosted->isExpedite = true;
  boosted->HandelSpeed();
  boosted->isExpedite = false;
  boosted->HandelSpeed();
  // Once the boost ends, a single call drops the speed from 800 to the default maximum of 500,
  // without slowing down gradually.
  EXPECT_EQ(boosted->currentSpeed, 500);
}

TEST_F(RacingTest, ConfigCarOnceAndTurnedAgainstTheRoad) {
  CarMgr* car = Car({.name = "down", .type = 2, .pos = {1, 2, 0}, .maxSpeed = 200, .accelerationTime = -1,
                     .mass = 40, .direction = 1, .approachDis = 3});
  // A car of type 2 starts at its full speed, before any step has run.
  EXPECT_EQ(car->currentSpeed, 200);
  // A time of zero or less is stored as 0.01, which keeps it usable as a divisor.
  EXPECT_FLOAT_EQ(car->accelerationTime, 0.01f);
  EXPECT_EQ(car->sceneObject()->GetComponent<engine::Rigidbody2D>()->mass(), 40);
  EXPECT_EQ(car->approachDis, 3);
  EXPECT_NEAR(car->transform()->rotation().Rotate({0, 1, 0}).y, -1, 1e-5) << "upside down about x";
  // Loading has configured the car already, so this second call must change nothing: type, maximum
  // speed and position keep their first values.
  car->ConfigCar(9, 0, {5, 5, 5}, 1, 1, 1, 1, 1, 0, 1, 1);
  EXPECT_EQ(car->carType, 2);
  EXPECT_EQ(car->maxSpeed, 200);
  EXPECT_EQ(X(car), 1);
}

TEST_F(RacingTest, PlayerReportsSpeedDistanceAndTrackEachStep) {
  CarMgr* player = Car({.name = "player", .type = 0, .maxSpeed = 300, .accelerationTime = 2});
  Step();
  EXPECT_TRUE(TakeEvents().empty()) << "nothing moves before the race starts";
  track->hasStart = true;
  Step();
  // After one step the speed is 1, and the distance is 1 / 3.6 * 0.02 = 0.00555556.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"sudu player 1 0", "licheng player 0.00555556 0",
                                                    "jiazai player 0 0"}));
  // The scroll speed goes through the conversion formula, (-9.9 + 20) / 3.6 = 2.806, while the
  // distance uses the plain speed divided by 3.6.
  EXPECT_NEAR(track->speed, ((1.f - 100) / 10 + 20) / 3.6f, 1e-5);
  Step();
  auto events = TakeEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], "sudu player 2 0");
  // The speeds of both steps add up, 1 + 2 = 3.
  EXPECT_NEAR(player->distance, 0.02f * 3 / 3.6f, 1e-6);

  // A second car of the player's type is not the player's car.
  CarMgr* other = Car({.name = "other", .type = 0, .pos = {3, 0, 0}});
  // Names the first car as the player's explicitly, now that two cars of type 0 are loaded. The
  // other one still accelerates but must not report.
  track->setPlayer(player);
  Step();
  for (const auto& e : TakeEvents()) EXPECT_EQ(e.find("other"), std::string::npos) << e;
  EXPECT_GT(other->currentSpeed, 0);
}

TEST_F(RacingTest, HookFlagsHandTheStepOver) {
  CarMgr* player = Car({.name = "player", .type = 0});
  // The race is still stopped, so this hook is sent even when no car moves.
  track->fixedUpdateExFunc = true;
  Step();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"fixUpdateExFunc player 0 0"}));

  track->hasStart = true;
  // This hook replaces the step altogether, so neither speed nor height changes and the usual
  // reports are missing. The earlier flag is still set, but its record no longer appears.
  track->fixedUpdateReturn = true;
  const float y = Y(player);
  Step(3);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"fixedUpdate player 0 0", "fixedUpdate player 0 0",
                                                    "fixedUpdate player 0 0"}));
  EXPECT_EQ(player->currentSpeed, 0);
  EXPECT_EQ(Y(player), y);
}

TEST_F(RacingTest, TouchSteersThePlayersCar) {
  CarMgr* player = Car({.name = "player", .type = 0});
  track->hasStart = true;
  engine.input().TouchDown(0, {500, 300});
  // The press needs a frame of its own, so that the move below has a starting point to be measured
  // from.
  Step();
  TakeEvents();
  const float x = X(player);
  // 108 pixels are a tenth of the 1080 wide screen and move the car by 1.024.
  engine.input().TouchMove(0, {608, 300});
  Step();
  auto events = TakeContactEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "yidong player 1.024 0");
  EXPECT_NEAR(X(player) - x, 1.024f, 1e-4);
  engine.input().TouchUp(0, {608, 300});
  Step();
  EXPECT_TRUE(TakeContactEvents().empty());
}

TEST_F(RacingTest, VerticalMovesAndRemoval) {
  track->hasStart = true;
  struct Case {
    const char* what;
    float offset;  // from the start height 2
    bool boost;
    // A car 0.05 above its height stays there. From 3 it sinks by 0.04 in the step, to 2.96, but
    // from 1 it is back at 2 at once. A boost puts it at 4 at once.
    float afterOneStep;  // y
  } cases[] = {
      {"within the dead band", 0.05f, false, 2.05f},
      {"sinks at its rate", 1, false, 2.96f},
      {"rises at once", -1, false, 2},
      {"boost height at once", 0, true, 4},
  };
  for (const auto& c : cases) {
    CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 2, 0}});
    Step();
    player->transform()->setPosition({0, 2 + c.offset, 0});
    player->isExpedite = c.boost;
    Step();
    EXPECT_NEAR(Y(player), c.afterOneStep, 1e-4) << c.what;
    engine.Destroy(player->sceneObject());
    Step();
  }

  // Items move at fixed speeds; other cars at their converted speed against the scroll.
  CarMgr* item = Car({.name = "item", .type = 4, .pos = {0, 10, 0}});
  Step();
  EXPECT_EQ(item->currentSpeedX, 3);
  const engine::Vector3 at = item->transform()->position();
  Step();
  // A sideways speed of 3 gives 3 * 0.02 = 0.06 per step; the fall of 0.2 matches 10 units per
  // second.
  EXPECT_NEAR(X(item) - at.x, 0.06f, 1e-5);
  EXPECT_NEAR(Y(item) - at.y, -0.2f, 1e-5);

  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {-2, -3.01f, 0}, .maxSpeed = 100});
  CarMgr* rival = Car({.name = "rival", .type = 1, .pos = {2, -3.01f, 0}});
  // Both cars stand at the same height of -3.01, yet only the one of type 2 is removed. The Refs
  // allow this to be checked without touching a destroyed car.
  engine::Ref<CarMgr> npcRef(npc), rivalRef(rival);
  Step();
  EXPECT_FALSE(npcRef);
  EXPECT_TRUE(rivalRef);
}

TEST_F(RacingTest, HomingNeverOvershootsThePlayer) {
  track->hasStart = true;
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {1, 1, 0}});
  // The gap is only 0.01, while 5 units per second would be 0.1 in one step. The car must stop at
  // the player's x and not swing past it.
  CarMgr* near = Car({.name = "near", .type = 2, .pos = {0.99f, 4, 0}, .maxSpeed = 0, .approachSpeed = 5,
                      .approachDis = 5});
  // The default approachDis of 0 switches homing off. The car named far has a reach of 5 but is 9
  // - 1 = 8 ahead, so it keeps its x as well.
  CarMgr* never = Car({.name = "never", .type = 2, .pos = {-2, 4, 0}, .maxSpeed = 0, .approachSpeed = 5});
  CarMgr* far = Car({.name = "far", .type = 2, .pos = {-3, 9, 0}, .maxSpeed = 0, .approachSpeed = 5,
                     .approachDis = 5});
  Step(3);
  EXPECT_NEAR(X(near), X(player), 1e-5);
  EXPECT_EQ(X(never), -2);
  EXPECT_EQ(X(far), -3);
}
