/*
 * Checks that Ref handles read as empty once their object is marked destroyed or leaves scope, and
 * that refs of base and derived types compare with each other, two empty ones as equal.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Object.h"

namespace {
class Thing : public engine::Object {
 public:
  using Object::Object;
  void Kill() { MarkDestroyed(); }
};
}  // namespace

TEST(Ref, ReadsEmptyOnceTheObjectIsDestroyed) {
  Thing thing("a");
  engine::Ref<Thing> ref(&thing);
  engine::Ref<engine::Object> base = ref;
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->name(), "a");
  EXPECT_TRUE(base == ref);
  thing.Kill();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref.expired());
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(base == engine::Ref<Thing>());
}

TEST(Ref, OutlivesTheObjectSafely) {
  engine::Ref<Thing> ref;
  {
    Thing thing("b");
    ref = &thing;
  }
  EXPECT_FALSE(ref);
}
