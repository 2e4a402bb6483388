#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"

using namespace engine;

namespace {
class Flagged : public Component {
 public:
  explicit Flagged(bool* freed) : freed_(freed) {}
  ~Flagged() override { *freed_ = true; }

 private:
  bool* freed_;
};
}  // namespace

// A detached tree handed to the engine (an object template of an unloaded bundle)
// is freed at the end of the frame in which it is destroyed, like any other asset.
TEST(EngineAdopt, DestroyedAdoptedTemplateIsFreedAtTheEndOfTheFrame) {
  Engine engine;
  bool freed = false;
  auto tree = SceneObject::CreateDetached("template");
  tree->AddComponent<Flagged>(&freed);
  SceneObject* raw = engine.Adopt(std::move(tree));
  Ref<SceneObject> handle = raw;
  engine.Destroy(raw);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(freed) << "memory lives until the end of the frame";
  engine.Tick(0.02f);
  EXPECT_TRUE(freed);
}
