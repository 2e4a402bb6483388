/*
 * Drives a whole Engine through its 2D contacts and its ray and point queries. The fixture builds
 * objects from Body descriptions and gives them a Recorder, which turns contact callbacks into
 * lines of one shared log. Most contact tests place or move objects, run PhysicsStep or Tick, then
 * compare the log line by line, so the sequence of callbacks is tested along with their presence.
 * Clearing the log isolates what the next action reports.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/Collision2D.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Writes every contact callback of its object into a shared log.
class Recorder : public Component {
 public:
  // The log is borrowed, so it has to live longer than the component, including callbacks raised
  // while the engine shuts down.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnCollisionEnter2D(const std::shared_ptr<const Collision2D>& c) override {
    log_->push_back(sceneObject()->name() + " hit " + (c->gameObject ? c->gameObject->name() : "?"));
    records.push_back(c);
  }
  void OnTriggerEnter2D(Collider2D* other) override {
    log_->push_back(sceneObject()->name() + " enter " + other->sceneObject()->name());
  }
  void OnTriggerExit2D(Collider2D* other) override {
    log_->push_back(sceneObject()->name() + " exit " + other->sceneObject()->name());
  }
  std::vector<std::shared_ptr<const Collision2D>> records;

 private:
  std::vector<std::string>* log_;
};

// The tables fill this by position, so field order matters: {{0.5f, 0}, {1, 1}, {}, false, true}
// means no Rigidbody2D and a trigger. Swapping two bools would still compile and change the cases.
struct Body {
  Vector2 position;
  Vector2 size{1, 1};
  Vector2 offset{};
  bool body = true;
  bool trigger = false;
  bool enabled = true;
  bool active = true;
  bool flipped = false;  // under a parent turned 180 degrees about x
};

struct PhysicsFixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the engine, whose teardown may still report
  Engine engine;

  // Creation order decides the order of lines in the log, so tests that compare it depend on the
  // order of these calls. With desc.flipped the result has a parent, and cleanup has to go through
  // root().
  SceneObject* Make(const std::string& name, const Body& desc) {
    SceneObject* parent = nullptr;
    if (desc.flipped) {
      parent = engine.CreateSceneObject(name + "-parent");
      parent->transform()->setLocalEulerAngles({180, 0, 0});
    }
    SceneObject* o = engine.CreateSceneObject(name, parent);
    o->transform()->setPosition({desc.position.x, desc.position.y, 0});
    if (desc.body) o->AddComponent<Rigidbody2D>();
    auto* box = o->AddComponent<BoxCollider2D>();
    box->setSize(desc.size);
    box->setOffset(desc.offset);
    box->setIsTrigger(desc.trigger);
    box->setEnabled(desc.enabled);
    o->AddComponent<Recorder>(&log);
    if (!desc.active) o->SetActive(false);
    return o;
  }
  Recorder* RecorderOf(SceneObject* o) { return o->GetComponent<Recorder>(); }
};

// Compares points by index, so their order counts. On a wrong count ASSERT_EQ leaves this helper
// before the loop, which could otherwise index past the contacts.
void ExpectPoints(const Collision2D& c, std::vector<Vector2> expected) {
  ASSERT_EQ(c.contactCount(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(c.contacts[i].point.x, expected[i].x, 1e-5f) << "point " << i;
    EXPECT_NEAR(c.contacts[i].point.y, expected[i].y, 1e-5f) << "point " << i;
  }
}

}  // namespace

struct PairCase {
  const char* name;
  Body a, b;
  const char* expected;  // "none", "collision" or "trigger"
  std::vector<Vector2> points;  // for collisions
};

TEST_F(PhysicsFixture, PairsAndContactPoints) {
  // Expected points lie on the middle line of the overlap, across its thinner axis, and run from
  // low to high. Side by side: A spans x -0.5 to 0.5 and B 0.4 to 1.4, so the overlap is 0.1 wide
  // with its middle at 0.45, while in y it runs from -0.3 to 0.5. Flipped parent: A spans y -2.3
  // to -1.3 and B's box -1.5 to -0.5, so the overlap is 0.2 high and its middle is -1.4.
  const std::vector<PairCase> cases = {
      // Thinner in x: a side contact, two points of equal x.
      {"side by side", {{0, 0}}, {{0.9f, 0.2f}}, "collision", {{0.45f, -0.3f}, {0.45f, 0.5f}}},
      // Thinner in y: one behind the other, two points of equal y.
      {"one behind the other", {{0, 0}}, {{0.2f, 0.9f}}, "collision", {{-0.3f, 0.45f}, {0.5f, 0.45f}}},
      {"apart", {{0, 0}}, {{1.5f, 0}}, "none", {}},
      {"touching edges count", {{0, 0}}, {{1, 0}}, "collision", {{0.5f, -0.5f}, {0.5f, 0.5f}}},
      {"offset moves the box", {{0, 0}}, {{2, 0}, {1, 1}, {-1.5f, 0}}, "collision", {{0.25f, -0.5f}, {0.25f, 0.5f}}},
      {"trigger and collider", {{0, 0}}, {{0.5f, 0}, {1, 1}, {}, false, true}, "trigger", {}},
      {"no body, no trigger", {{0, 0}, {1, 1}, {}, false}, {{0.5f, 0}, {1, 1}, {}, false}, "none", {}},
      {"no body meets a trigger", {{0, 0}, {1, 1}, {}, false}, {{0.5f, 0}, {1, 1}, {}, false, true}, "trigger", {}},
      {"disabled", {{0, 0}}, {{0.5f, 0}, {1, 1}, {}, true, false, false}, "none", {}},
      {"inactive", {{0, 0}}, {{0.5f, 0}, {1, 1}, {}, true, false, true, false}, "none", {}},
      // Turned about x, the offset (0, 1) lands below the object: the box spans y -1.5 to -0.5.
      {"flipped parent mirrors the offset",
       {{0, -1.8f}},
       {{0, 0}, {1, 1}, {0, 1}, true, false, true, true, true},
       "collision",
       {{-0.5f, -1.4f}, {0.5f, -1.4f}}},
      {"flipped parent, the unflipped place is empty",
       {{0, 1.2f}},
       {{0, 0}, {1, 1}, {0, 1}, true, false, true, true, true},
       "none",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    SceneObject* a = Make("A", c.a);
    SceneObject* b = Make("B", c.b);
    engine.physics().PhysicsStep();
    std::string kind = "none";
    // The first line settles the kind, since a pair here either collides or triggers; an empty log
    // leaves "none".
    if (!log.empty()) kind = log[0].find(" hit ") != std::string::npos ? "collision" : "trigger";
    EXPECT_EQ(kind, c.expected);
    if (kind == "collision") {
      EXPECT_EQ(log, (std::vector<std::string>{"A hit B", "B hit A"}));
      ExpectPoints(*RecorderOf(a)->records.at(0), c.points);
      ExpectPoints(*RecorderOf(b)->records.at(0), c.points);
      EXPECT_EQ(RecorderOf(a)->records[0]->collider.get(), b->GetComponent<Collider2D>());
      EXPECT_EQ(RecorderOf(a)->records[0]->ownCollider.get(), a->GetComponent<Collider2D>());
    } else if (kind == "trigger") {
      EXPECT_EQ(log, (std::vector<std::string>{"A enter B", "B enter A"}));
    }
    // Removing the root takes a flipped parent along with its child, which would otherwise pile up
    // across cases. Any exit lines raised here are dropped by the clear at the top of the loop.
    engine.DestroyImmediate(a->root());
    engine.DestroyImmediate(b->root());
  }
}

// A spans x 1.5 to 2.5, B 1 to 2 and C 0.5 to 1.5, so the three meet in pairs, A and C just by a
// shared edge. Callbacks follow creation order, not position.
TEST_F(PhysicsFixture, BeginsInIdOrderAndExitsWhenTriggersPart) {
  // Created A, B, C; placed so that the sweep meets them as C, B, A.
  SceneObject* a = Make("A", {{2, 0}});
  Make("B", {{1.5f, 0}});
  Make("C", {{1, 0}, {1, 1}, {}, false, true});
  engine.physics().PhysicsStep();
  EXPECT_EQ(log, (std::vector<std::string>{"A hit B", "B hit A", "A enter C", "C enter A", "B enter C", "C enter B"}));

  log.clear();
  engine.physics().PhysicsStep();
  EXPECT_TRUE(log.empty()) << "a lasting contact begins once";

  // A moves to x 4.5 to 5.5, clear of both others. The trigger pair reports its end; the collision
  // ends quietly but is forgotten, so it can begin anew when A returns.
  a->GetComponent<Rigidbody2D>()->MovePosition({5, 0});
  engine.physics().PhysicsStep();
  EXPECT_EQ(log, (std::vector<std::string>{"A exit C", "C exit A"})) << "collisions end without a call";

  log.clear();
  a->GetComponent<Rigidbody2D>()->MovePosition({2, 0});
  engine.physics().PhysicsStep();
  EXPECT_EQ(log, (std::vector<std::string>{"A hit B", "B hit A", "A enter C", "C enter A"}));
}

TEST_F(PhysicsFixture, DisableRaisesExitAtOnceAndDestroyAtTheEndOfTheFrame) {
  SceneObject* view = Make("View", {{0, 0}, {4, 4}, {}, false});  // a camera box: no body
  SceneObject* s1 = Make("S1", {{1, 0}, {1, 1}, {}, false, true});
  SceneObject* s2 = Make("S2", {{-1, 0}, {1, 1}, {}, false, true});
  engine.physics().PhysicsStep();
  ASSERT_EQ(log, (std::vector<std::string>{"View enter S1", "S1 enter View", "View enter S2", "S2 enter View"}));

  log.clear();
  // Disabling raises the exits inside the call, with no step in between, and the disabled side
  // still hears its own.
  s1->GetComponent<Collider2D>()->setEnabled(false);
  EXPECT_EQ(log, (std::vector<std::string>{"View exit S1", "S1 exit View"}));

  log.clear();
  engine.Destroy(s2);
  engine.physics().PhysicsStep();  // a step in the same frame keeps the pair
  EXPECT_TRUE(log.empty());
  engine.Tick(0);  // end of frame: the destroyed side says nothing, the view hears the exit
  EXPECT_EQ(log, (std::vector<std::string>{"View exit S2"}));
  EXPECT_TRUE(engine.physics().Contacts().empty());
  (void)view;
}

TEST_F(PhysicsFixture, BoxAgainstPolygonTriggerIsExact) {
  SceneObject* view = Make("View", {{0, 0}, {2, 2}, {}, false});
  // A thin diagonal wedge whose box overlaps the view's but whose shape does not.
  SceneObject* wedge = engine.CreateSceneObject("Wedge");
  auto* poly = wedge->AddComponent<PolygonCollider2D>();
  poly->setIsTrigger(true);
  // The wedge's bounds start at 0.8 on both axes and so overlap the view, which ends at 1. Its
  // near edge lies on x + y = 2.3, yet the view's corner (1, 1) reaches just 2, so comparing
  // bounds alone would report a false contact.
  poly->setPoints({{1.5f, 0.8f}, {3, 3}, {0.8f, 1.5f}});
  wedge->AddComponent<Recorder>(&log);
  engine.physics().PhysicsStep();
  EXPECT_TRUE(log.empty());

  poly->setPoints({{0.9f, 0.9f}, {3, 3}, {0.8f, 1.5f}});  // one corner inside the view now
  engine.physics().PhysicsStep();
  EXPECT_EQ(log, (std::vector<std::string>{"View enter Wedge", "Wedge enter View"}));
  (void)view;
}

TEST_F(PhysicsFixture, LastMoveBeforeTheStepWinsAndRecordsOutliveTheirCallback) {
  SceneObject* car = Make("Car", {{0, 0}});
  SceneObject* other = Make("Other", {{3, 0}});
  auto* body = car->GetComponent<Rigidbody2D>();
  body->MovePosition({1, 0});
  // At 2.5 the car spans x 2 to 3 and overlaps Other, which begins at 2.5. The first target, 1,
  // would end at 1.5 and hit nothing, so the single record below also proves which move won.
  body->MovePosition({2.5f, 0});
  EXPECT_EQ(body->position(), (Vector2{0, 0})) << "a move waits for the step";
  engine.physics().PhysicsStep();
  EXPECT_EQ(body->position(), (Vector2{2.5f, 0}));
  ASSERT_EQ(RecorderOf(car)->records.size(), 1u);

  // This copy shares ownership of the record, so it stays readable after the other object is
  // destroyed; the contact points are kept while the object handle goes empty.
  auto kept = RecorderOf(car)->records[0];
  EXPECT_NE(kept, RecorderOf(other)->records.at(0)) << "each side gets its own record";
  engine.DestroyImmediate(other);
  EXPECT_FALSE(kept->gameObject) << "handles read empty once the object is gone";
  EXPECT_EQ(kept->contactCount(), 2);
}

TEST_F(PhysicsFixture, TheFixedStepRunsThePhysicsAfterFixedUpdate) {
  struct Driver : Component {
    void FixedUpdate() override { sceneObject()->GetComponent<Rigidbody2D>()->MovePosition({0.5f, 0}); }
  };
  Make("Wall", {{1, 0}, {1, 1}, {}, false});
  SceneObject* car = Make("Car", {{-3, 0}});
  car->AddComponent<Driver>();
  engine.Tick(0.01f);  // no fixed step yet
  EXPECT_TRUE(log.empty());
  // The second frame brings the total to 0.02 s, enough for a fixed step. The car goes from -3 to
  // 0.5 and overlaps the wall, which starts at 0.5, in that same step; with physics before
  // FixedUpdate the log would still be empty.
  engine.Tick(0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"Wall hit Car", "Car hit Wall"}));
}

struct PointCase {
  const char* name;
  Vector2 point;
  bool inside;
};

TEST_F(PhysicsFixture, ContainsPointWithClosedBoundaries) {
  SceneObject* o = engine.CreateSceneObject("Shapes");
  o->transform()->setPosition({10, 0, 0});
  o->transform()->setLocalScale({2, 1, 1});
  auto* box = o->AddComponent<BoxCollider2D>();
  box->setOffset({1, 0});  // scaled with the object: the box spans x 11 to 13
  // An L: the notch (1..2, 1..2) is outside.
  SceneObject* l = engine.CreateSceneObject("L");
  auto* poly = l->AddComponent<PolygonCollider2D>();
  poly->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  SceneObject* round = engine.CreateSceneObject("Round");
  round->AddComponent<CircleCollider2D>()->setRadius(1);

  // Points on an edge or corner count as inside. (0.8, 0.8) lies in the square around the circle
  // but about 1.13 from its centre, beyond radius 1, so bounds alone would give the wrong answer.
  // The L notch does the same for the polygon.
  const std::vector<std::pair<Collider2D*, PointCase>> cases = {
      {box, {"box centre", {12, 0}, true}},
      {box, {"box edge", {13, 0.5f}, true}},
      {box, {"box past the edge", {13.01f, 0}, false}},
      {box, {"box without offset place", {10, 0}, false}},
      {poly, {"L body", {0.5f, 1.5f}, true}},
      {poly, {"L notch", {1.5f, 1.5f}, false}},
      {poly, {"L inner corner", {1, 1}, true}},
      {poly, {"L edge", {2, 0.5f}, true}},
      {round->GetComponent<Collider2D>(), {"circle rim", {0, 1}, true}},
      {round->GetComponent<Collider2D>(), {"circle outside", {0.8f, 0.8f}, false}},
  };
  for (auto& [collider, c] : cases) EXPECT_EQ(collider->OverlapPoint(c.point), c.inside) << c.name;

  box->setEnabled(false);
  EXPECT_FALSE(box->OverlapPoint({12, 0})) << "disabled";
  box->setEnabled(true);
  l->SetActive(false);
  EXPECT_FALSE(poly->OverlapPoint({0.5f, 0.5f})) << "inactive";
}

TEST_F(PhysicsFixture, RayPicksTheNearestEnabledBox) {
  auto box = [&](const char* name, Vector3 at) {
    SceneObject* o = engine.CreateSceneObject(name);
    o->transform()->setPosition(at);
    return o->AddComponent<BoxCollider>();
  };
  box("Far", {0, 0, 10});
  auto* near = box("Near", {0, 0, 5});
  box("Aside", {3, 0, 2});
  Ray ray{{0, 0, -10}, {0, 0, 1}};
  auto hit = engine.physics().Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->sceneObject()->name(), "Near");
  // The default box is 1 deep, so Near's front face is at 5 - 0.5 = 4.5, which is 14.5 from the
  // ray's start at -10.
  EXPECT_FLOAT_EQ(hit->distance, 14.5f);
  EXPECT_FLOAT_EQ(hit->point.z, 4.5f);

  near->setEnabled(false);
  EXPECT_EQ(engine.physics().Raycast(ray)->collider->sceneObject()->name(), "Far");
  // Far's front face is 19.5 away, past the limit of 10.
  EXPECT_FALSE(engine.physics().Raycast(ray, 10)) << "beyond the distance";
  EXPECT_FALSE(engine.physics().Raycast({{5, 5, -10}, {0, 0, 1}}));
}

TEST(Collider2DTest, TheBodyIsTheNearestLiveOneOnTheObjectOrAbove) {
  std::vector<std::string> log;
  Engine engine;
  SceneObject* car = engine.CreateSceneObject("car");
  SceneObject* frame = engine.CreateSceneObject("frame", car);
  SceneObject* wheel = engine.CreateSceneObject("wheel", frame);
  auto* box = wheel->AddComponent<BoxCollider2D>();
  wheel->AddComponent<Recorder>(&log);  // a component of another class beside it
  EXPECT_EQ(box->attachedRigidbody(), nullptr);

  auto* carBody = car->AddComponent<Rigidbody2D>();
  EXPECT_EQ(box->attachedRigidbody(), carBody) << "found two levels up, past objects without one";
  auto* wheelBody = wheel->AddComponent<Rigidbody2D>();
  EXPECT_EQ(box->attachedRigidbody(), wheelBody) << "the object's own comes first";
  // The lookup skips the body as soon as Destroy is called; asking again after Tick covers the
  // state past the end of the frame.
  Destroy(wheelBody);
  EXPECT_EQ(box->attachedRigidbody(), carBody) << "a destroyed body is passed over";
  engine.Tick(0.02f);
  EXPECT_EQ(box->attachedRigidbody(), carBody);
}
