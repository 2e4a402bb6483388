/*
 * Checks that a collision record can still be read by scripts after the physics step that produced
 * it. A component on the car stores the record during the step; the test then passes it to Lua
 * functions, which read its contacts, the other object and the collider through the engine
 * bindings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/Collision2D.h"
#include "platform/engine/physics/Rigidbody2D.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {
// Holding a shared pointer keeps the record alive once the callback has returned.
struct Keeper : engine::Component {
  std::shared_ptr<const engine::Collision2D> record;
  void OnCollisionEnter2D(const std::shared_ptr<const engine::Collision2D>& c) override { record = c; }
};
}  // namespace

TEST(PhysicsBindingsTest, ScriptsReadACollisionRecordAfterItsCallback) {
  engine::Engine engine;
  lua::State state;
  lua::BindEngine(state);
  auto* car = engine.CreateSceneObject("car");
  car->AddComponent<engine::Rigidbody2D>();
  car->AddComponent<engine::BoxCollider2D>();
  auto* keeper = car->AddComponent<Keeper>();
  auto* truck = engine.CreateSceneObject("truck");
  truck->transform()->setPosition({0.2f, 0.9f, 0});
  truck->AddComponent<engine::BoxCollider2D>()->setSize({1, 1});
  engine.physics().PhysicsStep();
  ASSERT_TRUE(keeper->record);

  testsupport::StackBalance balance(state);
  state.DoString(R"(
    function Describe(c)
      local p = c:GetContact(1)
      return c.sceneObject.name, c.contactCount, p.y, c.collider.isTrigger, c.collider.size.x
    end
    function Beyond(c) return c:GetContact(2) end)", "physics");
  // The callback delivers a pointer to const; the cast drops the const and shares ownership of the
  // same record.
  auto out = state.CallByName("Describe", std::const_pointer_cast<engine::Collision2D>(keeper->record));
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 5u);
  EXPECT_EQ((*out)[0].AsString(), "truck");
  EXPECT_EQ((*out)[1].AsNumber(), 2);
  EXPECT_NEAR((*out)[2].AsNumber(), 0.45, 1e-6);
  EXPECT_EQ((*out)[3].AsBool(), false);
  EXPECT_EQ((*out)[4].AsNumber(), 1);
  // Contacts are indexed from 0, so with a count of 2 the last valid index is 1, and 2 must raise
  // an error.
  EXPECT_THROW(state.CallByName("Beyond", std::const_pointer_cast<engine::Collision2D>(keeper->record)),
               std::exception);
}
