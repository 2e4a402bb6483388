/*
 * Drives cars into each other, into road edges, items and the finish, and checks the race events,
 * hit points, speeds and pushes that follow. A test usually creates its cars apart, calls
 * StartRace, moves a car into an overlap and steps once, so that the contact begins in a known
 * step. The events of that step are compared as ordered text, while pushes show up one step later.
 * Other tests cover the look-ahead search, lane changes, effects and scripts that destroy cars
 * during an event. The last one checks that a race without a dispatcher ends in the same state.
 */
#include <cmath>

#include "RacingFixture.h"

using namespace racingtest;

namespace {

class CombatTest : public RacingTest {
 protected:
  // The first frame with the race stopped, then the race runs.
  void StartRace() {
    // This step runs while hasStart is still false, so the cars get through their first frame
    // without racing. Events from it are thrown away below, so a test sees only what it causes
    // itself.
    Step();
    track->hasStart = true;
    TakeEvents();
  }
  // Moves a car so that its box overlaps the other's front by 0.1 (a lengthwise contact).
  static void OntoFront(CarMgr* ahead, CarMgr* behind) {
    // The default box is 2 long, so centres 1.9 apart overlap by 2 - 1.9 = 0.1. Sharing the x of
    // the car behind keeps the contact lengthwise; a car of another length needs another offset.
    ahead->transform()->setPosition({X(behind), Y(behind) + 1.9f, 0});
  }
};

}  // namespace

TEST_F(CombatTest, PlayerRunsIntoAnObstacleAhead) {
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 200});
  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {0, 8, 0}, .maxSpeed = 0, .harm = 30});
  track->collisionOffset = 0.3f;
  StartRace();
  player->currentSpeed = 200;
  OntoFront(npc, player);
  Step();
  // Read after the contact step but before the push is applied, so the later check measures the
  // push alone.
  const float npcY = Y(npc);
  // The order is part of the expectation: three records come from the player with the npc as the
  // other car, then one from the npc with the roles swapped.
  EXPECT_EQ(TakeContactEvents(), (std::vector<std::string>{"zhuangji player npc 0", "jiansu player npc 0",
                                                           "xueLiang player npc 0", "zhuanghui npc player 0"}));
  // The npc's harm of 30 is taken from the player's 100 hit points.
  EXPECT_EQ(player->currentHp, 70);
  EXPECT_EQ(player->currentSpeed, 100);
  // The player is at 100 after the contact and gains 1 in the next step, so the road then scrolls
  // at the converted speed of 101. That is ((101 - 100) / 10 + 20) / 3.6 = 5.583, or about 0.112
  // in a step of 0.02.
  EXPECT_EQ(npc->currentSpeed, 0) << "hit from behind: no slow-down";
  // Each push is applied once, by the next step's move.
  const float trackSpeed = npc->ConvertSpeed(101);
  Step();
  // The offset of 0.3 shows up as 0.15 for each car, in opposite directions. The player drops to
  // 0.85; the npc gains 0.15 and loses the 0.112 of scroll, a net rise of about 0.038.
  EXPECT_NEAR(Y(player), 1 - 0.15f, 1e-5);
  EXPECT_NEAR(Y(npc), npcY + 0.15f - trackSpeed * 0.02f, 1e-4);
  Step();
  EXPECT_NEAR(Y(player), 1, 1e-5) << "back at its start height";
}

TEST_F(CombatTest, HitPointsAndWrecksByType) {
  struct Side {
    int type;
    float harm;
    // Only side a uses hp and invincible. Car b is built from its type and harm alone and keeps
    // the 100 hit points of CarSpec, so setting these two for b has no effect.
    float hp = 100;
    bool invincible = false;
  };
  // Between two cars of type 2 the lower harm gets the zhuanghui record: 10 against 20 names a,
  // and 20 against 20 names both, a first. Type comes before harm: a type 3 car with harm 0 still
  // prevails over a harm of 50, and a type 1 car prevails over a type 2 car at equal harm. Hit
  // points drop only in the first row, 20 - 30 = -10.
  struct Case {
    const char* what;
    Side a, b;  // a is behind, b ahead
    std::vector<std::string> events;
    float aHp;
  } cases[] = {
      {"player wrecked", {0, 0, 20}, {2, 30}, {"zhuangji a b 0", "jiansu a b 0", "xueLiang a b 0", "zhuanghui a b 0",
                                                "jieshu a b 0"}, -10},
      {"invincible player", {0, 0, 100, true}, {2, 30}, {"zhuanghui b a 0"}, 100},
      // The car behind is slowed; the one ahead is only pushed on.
      {"weaker car wrecked", {2, 10}, {2, 20}, {"jiansu a b 0", "zhuanghui a b 0"}, 100},
      {"equal harm both", {2, 20}, {2, 20}, {"jiansu a b 0", "zhuanghui a b 0", "zhuanghui b a 0"}, 100},
      {"weaker ahead", {2, 20}, {2, 10}, {"jiansu a b 0", "zhuanghui b a 0"}, 100},
      {"hard obstacle", {2, 50}, {3, 0}, {"jiansu a b 0", "zhuanghui a b 0"}, 100},
      {"rival smashes", {1, 0}, {2, 0}, {"zhuangji a b 0", "jiansu a b 0", "zhuanghui b a 0"}, 100},
  };
  for (const auto& c : cases) {
    CarMgr* a = Car({.name = "a", .type = c.a.type, .pos = {0, 1, 0}, .maxSpeed = 0, .maxHp = c.a.hp,
                     .harm = c.a.harm});
    CarMgr* b = Car({.name = "b", .type = c.b.type, .pos = {0, 8, 0}, .maxSpeed = 0, .harm = c.b.harm});
    a->isInvincible = c.a.invincible;
    StartRace();
    const float ay = Y(a);
    OntoFront(b, a);
    Step();
    EXPECT_EQ(TakeContactEvents(), c.events) << c.what;
    EXPECT_EQ(a->currentHp, c.aHp) << c.what;
    // A push is applied in the step after the contact, so only a second step can show that there
    // was none.
    if (c.a.invincible) {
      Step();
      EXPECT_EQ(Y(a), ay) << "no push";
    }
    // Both cars go and the flag is cleared, so the next row starts from an empty road and
    // StartRace again has a stopped first frame.
    engine.Destroy(a->sceneObject());
    engine.Destroy(b->sceneObject());
    track->hasStart = false;
  }
}

TEST_F(CombatTest, AWreckedPlayerEndsTheRaceOnce) {
  // With 20 hit points the first contact, at harm 30, already leaves the player at -10. The second
  // car then hits a player that is already wrecked.
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0, .maxHp = 20});
  CarMgr* first = Car({.name = "first", .type = 2, .pos = {-3, 8, 0}, .maxSpeed = 0, .harm = 30});
  CarMgr* second = Car({.name = "second", .type = 2, .pos = {3, 8, 0}, .maxSpeed = 0, .harm = 30});
  StartRace();
  OntoFront(first, player);
  Step();
  OntoFront(second, player);
  Step();
  int ends = 0;
  // rfind with position 0 matches only at the start of the text, and the resulting bool adds 0 or
  // 1 to the count.
  for (auto& e : TakeContactEvents()) ends += e.rfind("jieshu", 0) == 0;
  EXPECT_EQ(ends, 1);
}

TEST_F(CombatTest, ContactsOfAStoppedRaceDoNothing) {
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {0, 8, 0}, .maxSpeed = 0, .harm = 30});
  // A plain step in place of StartRace leaves the race stopped, so the overlap below must bring
  // neither events nor damage.
  Step();
  OntoFront(npc, player);
  Step();
  EXPECT_TRUE(TakeContactEvents().empty());
  EXPECT_EQ(player->currentHp, 100);
}

TEST_F(CombatTest, ZeroMassesGiveNoPushAndNoSlowDown) {
  // With both masses 0, a share taken from their sum would be 0 / 0, which is NaN and would spread
  // into speed and position. The test expects the contact to leave both usable.
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 200, .mass = 0});
  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {0, 8, 0}, .maxSpeed = 0, .mass = 0});
  StartRace();
  player->currentSpeed = 200;
  OntoFront(npc, player);
  // One step for the contact and one for applying a push, so a wrong push would be visible by now.
  Step(2);
  EXPECT_EQ(player->currentSpeed, 200);
  EXPECT_EQ(Y(player), 1);
  EXPECT_FALSE(std::isnan(Y(npc)));
}

TEST_F(CombatTest, SideContactSparksAndPushesAway) {
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {5, 1, 0}, .maxSpeed = 0});
  StartRace();
  npc->transform()->setPosition({0.9f, 1, 0});  // overlaps the player's right side by 0.1
  Step();
  // Unlike a lengthwise contact, this one starts with a huohua record, has no zhuangji, and gives
  // jiansu to both cars.
  EXPECT_EQ(TakeContactEvents(),
            (std::vector<std::string>{"huohua player 2 2", "jiansu player npc 0", "xueLiang player npc 0",
                                      "zhuanghui npc player 0", "jiansu npc player 0"}));
  Step();
  // The npc is on the right, so the player is pushed to the left, again in the step after the
  // contact.
  EXPECT_NEAR(X(player), -0.15f, 1e-5);
}

TEST_F(CombatTest, FireBurnsTheStripAndWrecksOnce) {
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* a = Car({.name = "a", .type = 2, .pos = {0, 5, 0}, .maxSpeed = 0});
  CarMgr* b = Car({.name = "b", .type = 3, .pos = {0, 8, 0}, .maxSpeed = 0, .maxHp = 10});
  Car({.name = "aside", .type = 2, .pos = {3, 5, 0}, .maxSpeed = 0});
  Car({.name = "item", .type = 4, .pos = {0, 6, 0}, .maxSpeed = 0});
  // Items drift at these speeds. Zero keeps the item at x 0 in line with the player, so its
  // missing record below is due to its type and not to its place. They are set before the first
  // frame.
  track->outfitSpeedY = 0;
  track->outfitSpeedX = 0;
  StartRace();
  player->isFire = true;
  Step();
  // Cars in line with the player lose 10 per step, and the one at x 3 is reported with 0. Car b
  // goes from 10 to 0, which already counts as wrecked and adds the zhuanghui record. The item of
  // type 4 is not reported.
  EXPECT_EQ(TakeContactEvents(), (std::vector<std::string>{"xuetiao a player 10", "xuetiao b player 10",
                                                           "zhuanghui b player 1", "xuetiao aside player 0"}));
  EXPECT_NEAR(a->currentHp, 90, 1e-4);
  Step();
  // Car b still burns, from 0 to -10, but gets no second zhuanghui record.
  EXPECT_EQ(TakeContactEvents(), (std::vector<std::string>{"xuetiao a player 10", "xuetiao b player 10",
                                                           "xuetiao aside player 0"}));
  EXPECT_NEAR(b->currentHp, -10, 1e-4);
}

TEST_F(CombatTest, LookAheadStripEdgesAndNearest) {
  // The search starts from the point passed in and not from the car, so self can stand far away at
  // y -20 and still find a probe at y 5. The race stays stopped throughout, which keeps the cars
  // where the test puts them.
  CarMgr* self = Car({.name = "self", .type = 1, .pos = {0, -20, 0}, .maxSpeed = 0});
  // The limit is a distance of 1.05 between px and the probe's centre, and the limit itself is
  // outside: 1.05 misses and 1.049 hits. The other rows repeat the same distance at other offsets,
  // such as 1.15 - 0.1, because these decimals are inexact in float and rounding must not let the
  // car in.
  struct Case {
    float px, x;
    bool found;
  } cases[] = {{0, 1.05f, false}, {0, 1.049f, true}, {0.1f, 1.15f, false}, {0.3f, 1.35f, false},
               {-0.7f, -1.75f, false}, {0.3f, 1.349f, true}};
  CarMgr* probe = Car({.name = "probe", .type = 2, .pos = {0, 5, 0}, .maxSpeed = 0});
  Step();
  for (const auto& c : cases) {
    probe->transform()->setPosition({c.x, 5, 0});
    CarMgr* nearest = nullptr;
    auto list = self->GetFrontCar({c.px, 0, 0}, 1, 10, nearest);
    EXPECT_EQ(list.size(), c.found ? 1u : 0u) << c.px << " " << c.x;
    EXPECT_EQ(nearest, c.found ? probe : nullptr);
  }
  // Beyond the strip, or wholly behind its start line.
  for (float y : {11.01f, -1.01f}) {
    probe->transform()->setPosition({0, y, 0});
    CarMgr* nearest = nullptr;
    EXPECT_TRUE(self->GetFrontCar({0, 0, 0}, 1, 10, nearest).empty()) << y;
  }
  // The lowest bottom is the nearest; on a tie the first found stays.
  probe->transform()->setPosition({0, 6, 0});
  // Both low and tie have their bottom at 4 - 1 = 3, against 5 for the probe. The item created
  // below is lower still, but type 4 is left out of the list.
  CarMgr* low = Car({.name = "low", .type = 3, .pos = {0.2f, 4, 0}, .maxSpeed = 0});
  CarMgr* tie = Car({.name = "tie", .type = 2, .pos = {-0.2f, 4, 0}, .maxSpeed = 0});
  Car({.name = "item", .type = 4, .pos = {0, 2, 0}, .maxSpeed = 0});
  Step();
  CarMgr* nearest = nullptr;
  auto list = self->GetFrontCar({0, 0, 0}, 1, 10, nearest);
  EXPECT_EQ(list, (std::vector<CarMgr*>{probe, low, tie}));
  EXPECT_EQ(nearest, low);
}

TEST_F(CombatTest, RivalChangesLanes) {
  track->LoadTrack("track");
  CarMgr* rival = Car({.name = "rival", .type = 1, .pos = {0, 1, 0}, .maxSpeed = 0});
  Car({.name = "front", .type = 2, .pos = {0, 5, 0}, .maxSpeed = 0});
  StartRace();
  Step();
  // One step moves the rival by 0.04, which is 2 units per second over 0.02.
  EXPECT_NEAR(X(rival), -0.04f, 1e-6) << "both lanes open: left";

  // Both lanes hold a car nearer than the front one: the rival stays.
  engine.Destroy(rival->sceneObject());
  // The race is still running, so StartRace is not called again. The cars beside it stand 1.1
  // away, and boxes 1 wide leave a gap of 0.1, so the rival stays because of the blocked lanes and
  // not because of a contact.
  rival = Car({.name = "rival2", .type = 1, .pos = {0, 1, 0}, .maxSpeed = 0});
  Car({.name = "left", .type = 2, .pos = {-1.1f, 3, 0}, .maxSpeed = 0});
  Car({.name = "right", .type = 2, .pos = {1.1f, 3, 0}, .maxSpeed = 0});
  Step(3);
  EXPECT_EQ(X(rival), 0);

  // With this flag each car hands its decision to the handleAI hook, and the built-in lane change
  // is skipped. The count is compared with the cars under the root, not with a fixed number.
  track->HandleAIReturn = true;
  Step();
  int hooks = 0;
  for (auto& e : TakeContactEvents()) hooks += e.rfind("handleAI", 0) == 0;
  EXPECT_EQ(hooks, static_cast<int>(NpcAndPlayers().size()));
  EXPECT_EQ(X(rival), 0);
}

TEST_F(CombatTest, RoadEdgesItemsAndTheFinish) {
  track->LoadTrack("track");
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* item = Car({.name = "item", .type = 4, .pos = {0, 9, 0}, .trigger = true});
  Car({.name = "rival", .type = 1, .pos = {2, 1, 0}, .maxSpeed = 0});
  // The finish is 4 wide and 1 long. Moved to y 2.4 it spans 1.9 to 2.9 and overlaps the rival's
  // top at 2.0 by 0.1, while its x range of 0 to 4 stays clear of the player at -4.6.
  CarMgr* finish = Car({.name = "finish", .type = 6, .pos = {2, 12, 0}, .maxSpeed = 0, .size = {4, 1},
                        .trigger = true});
  track->outfitSpeedY = 0;
  StartRace();
  // Items start out moving right at 3, so the speed is turned towards the left edge first. That
  // edge covers -6 to -5, and a box 1 wide centred at -4.6 reaches -5.1, an overlap of 0.1.
  item->currentSpeedX = -3;
  item->transform()->setPosition({-4.6f, 9, 0});
  finish->transform()->setPosition({2, 2.4f, 0});
  player->transform()->setPosition({-4.6f, 1, 0});
  Step();
  EXPECT_EQ(TakeContactEvents(), (std::vector<std::string>{"huohua player 1 -1", "jieshu rival finish 1"}));
  // The edge reverses the item's sideways speed without any event of its own.
  EXPECT_EQ(item->currentSpeedX, 3);
  const float x = X(player);
  Step();
  // The edge pushes the player back to the right by 0.02 in the following step.
  EXPECT_NEAR(X(player) - x, 0.02f, 1e-5);
}

TEST_F(CombatTest, ItemsArePickedUpAndTheTriggerHookCallsOutFirst) {
  Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* item = Car({.name = "item", .type = 4, .pos = {3, 9, 0}, .trigger = true});
  track->outfitSpeedY = 0;
  track->outfitSpeedX = 0;
  // This flag adds a hook record on both sides of a trigger contact. The player's comes before its
  // daoju record, and the item's own follows after that.
  track->triggerEnterExFunc = true;
  StartRace();
  item->transform()->setPosition({0, 2.5f, 0});
  Step();
  EXPECT_EQ(TakeContactEvents(),
            (std::vector<std::string>{"triggerEnterExFunc player BoxCollider2D@item 0", "daoju player item 0",
                                      "triggerEnterExFunc item BoxCollider2D@player 0"}));
}

TEST_F(CombatTest, EffectsHangOnTheCarForTheirTime) {
  CarMgr* car = Car({.name = "npc", .type = 2, .pos = {0, 5, 0}, .maxSpeed = 0});
  loader.templates["fx"] = engine::SceneObject::CreateDetached("fx");
  std::vector<engine::SceneObject*> made;
  car->PlayEffect("fx", 0.1f, [&](engine::SceneObject* effect) { made.push_back(effect); });
  // A time of 0 means the effect stays, and a null callback is accepted. The call below for an
  // unknown URI receives no template and must not run its callback.
  car->PlayEffect("fx", 0, nullptr);
  car->PlayEffect("missing", 1, [&](engine::SceneObject* effect) { made.push_back(effect); });
  // Loads complete inside PlayEffect here, so the result can be checked without a step.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->parent(), car->sceneObject());
  EXPECT_EQ(made[0]->transform()->localPosition().y, 0);
  EXPECT_EQ(car->sceneObject()->children().size(), 2u);
  // Four steps are 0.08 s, still short of 0.1; two more make 0.12 and end the timed effect.
  Step(4);
  EXPECT_EQ(car->sceneObject()->children().size(), 2u);
  Step(2);
  EXPECT_EQ(car->sceneObject()->children().size(), 1u) << "the timed effect is gone, the other stays";

  // An effect that arrives after its car is gone is not made.
  loader.deferLoads = true;
  car->PlayEffect("fx", 0, [&](engine::SceneObject* effect) { made.push_back(effect); });
  // The load is still pending when the car goes, so its completion below finds no car to hang the
  // effect on and the callback must not run.
  engine.Destroy(car->sceneObject());
  loader.Finish(0);
  EXPECT_EQ(made.size(), 1u);
}

TEST_F(CombatTest, BoostingPlayerAndTheCollisionHookAtTheEdges) {
  track->LoadTrack("track");
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* item = Car({.name = "item", .type = 4, .pos = {0, 9, 0}, .trigger = true});
  track->outfitSpeedY = 0;
  StartRace();
  // While this is set, touching the road edge brings no event, unlike the huohua record the same
  // position gives without it.
  player->isExpedite = true;
  player->transform()->setPosition({-4.6f, 1, 0});
  Step();
  EXPECT_TRUE(TakeContactEvents().empty());

  // The hook takes over the contact: it is recorded, but the reversal seen in
  // RoadEdgesItemsAndTheFinish does not happen and the speed stays at -3.
  track->collisionEnterReturn = true;
  item->currentSpeedX = -3;
  item->transform()->setPosition({-4.6f, 9, 0});
  Step();
  EXPECT_EQ(TakeContactEvents(), (std::vector<std::string>{"triggerEnter item BoxCollider2D@segment(Clone) 0"}));
  EXPECT_EQ(item->currentSpeedX, -3) << "no bounce";
}

TEST_F(CombatTest, CollisionHooksCarryFreshRecords) {
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {0, 8, 0}, .maxSpeed = 0});
  track->collisionEnterExFunc = true;
  StartRace();
  OntoFront(npc, player);
  Step();
  // Shared pointers keep the records beyond the step that made them, as a script might.
  std::vector<std::shared_ptr<engine::Collision2D>> held;
  for (auto& r : map->records)
    if (r.type == static_cast<int>(RacingEventType::collisionEnterExFunc))
      held.push_back(r.p1.AsHost<engine::Collision2D>());
  ASSERT_EQ(held.size(), 2u);
  EXPECT_NE(held[0], held[1]);
  // Further steps run before the records are read. Both must still hold their own contact: the
  // first names the npc, since it was sent for the player, and the second names the player.
  Step(2);
  EXPECT_EQ(held[0]->contactCount(), 2);
  EXPECT_EQ(held[0]->gameObject.get(), npc->sceneObject());
  EXPECT_EQ(held[1]->gameObject.get(), player->sceneObject());
}

TEST_F(CombatTest, ScriptsMayDestroyCarsInsideContactEvents) {
  CarMgr* player = Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 0});
  CarMgr* npc = Car({.name = "npc", .type = 2, .pos = {0, 8, 0}, .maxSpeed = 0, .harm = 30});
  StartRace();
  // These are the three events a player sends in one lengthwise contact, in that order. Destroying
  // the other car at each of them stops the contact handling at a different point.
  for (RacingEventType kill : {RacingEventType::zhuangji, RacingEventType::jiansu, RacingEventType::xueLiang}) {
    map->onEvent = [&, kill](int type, engine::Component*, const lua::Value& p1, const lua::Value&) {
      if (type == static_cast<int>(kill))
        if (auto* other = p1.AsObject<CarMgr>()) engine.Destroy(other->sceneObject());
    };
    OntoFront(npc, player);
    // The raw pointer must not be used once the car is destroyed; the Ref turns empty instead,
    // which is what the check reads.
    engine::Ref<CarMgr> gone(npc);
    Step(3);
    EXPECT_FALSE(gone) << static_cast<int>(kill);
    // The old npc is gone, so the next round needs a new one, and the step takes it through its
    // first frame away from the player.
    npc = Car({.name = "npc", .type = 2, .pos = {0, 8, 0}, .maxSpeed = 0, .harm = 30});
    Step();
  }
  // The player destroyed by its own event.
  map->onEvent = [&](int type, engine::Component* car, const lua::Value&, const lua::Value&) {
    if (type == static_cast<int>(RacingEventType::zhuangji)) engine.Destroy(car->sceneObject());
  };
  OntoFront(npc, player);
  engine::Ref<CarMgr> playerRef(player), npcRef(npc);
  Step(3);
  EXPECT_FALSE(playerRef);
  EXPECT_TRUE(npcRef);
}

TEST_F(CombatTest, WithoutADispatcherTheRaceAdvancesTheSame) {
  // Runs the same race on whatever map is current and returns the track's speed and height, then
  // five values for each remaining car. A car removed in only one of the runs would also show up,
  // as a different length.
  auto race = [&] {
    Car({.name = "player", .type = 0, .pos = {0, 1, 0}, .maxSpeed = 300});
    Car({.name = "rival", .type = 1, .pos = {0.2f, 1, 0}, .maxSpeed = 280});
    Car({.name = "npc", .type = 2, .pos = {0, 12, 0}, .maxSpeed = 100, .harm = 30, .approachSpeed = 1,
         .approachDis = 20});
    Car({.name = "fire", .type = 3, .pos = {1, 20, 0}, .maxSpeed = 50});
    track->LoadTrack("track");
    StartRace();
    track->player()->isFire = true;
    // 150 steps of 0.02 are 3 seconds of racing.
    Step(150);
    std::vector<float> state{track->speed, track->transform()->position().y};
    for (CarMgr* car : NpcAndPlayers())
      for (float v : {X(car), Y(car), car->currentSpeed, car->currentHp, car->distance}) state.push_back(v);
    return state;
  };
  auto with = race();
  EXPECT_FALSE(map->events.empty());
  engine.Destroy(root);
  engine.Destroy(map->sceneObject());
  // The map pointer must stay valid because the fixture reads its event list through it. The
  // object has another name, so the lookup does not find it.
  map = engine.CreateSceneObject("notTheMap")->AddComponent<MapStandIn>();  // records nothing: nobody finds it
  BuildMap();
  auto without = race();
  // The floats are compared exactly: sending events may not change the simulation even by
  // rounding.
  EXPECT_EQ(with, without);
  EXPECT_TRUE(map->events.empty());
}
