#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"

using namespace engine;

TEST(InputTest, KeyReadsDownForExactlyTheFrameAfterThePress) {
  Engine engine;
  auto& input = engine.input();
  input.PressKey(KeyCode::Escape);
  EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));  // not before the frame starts

  engine.Tick(0.02f);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(input.GetKey(KeyCode::Escape));

  engine.Tick(0.02f);  // still held: no new key-down
  EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(input.GetKey(KeyCode::Escape));

  input.PressKey(KeyCode::Escape);  // a repeat while held is not a new press
  engine.Tick(0.02f);
  EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));

  input.ReleaseKey(KeyCode::Escape);
  engine.Tick(0.02f);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(input.GetKey(KeyCode::Escape));
}

TEST(InputTest, PressAndReleaseBetweenFramesStillCountsAsADown) {
  Engine engine;
  engine.input().PressKey(KeyCode::Backspace);
  engine.input().ReleaseKey(KeyCode::Backspace);
  engine.Tick(0.02f);
  EXPECT_TRUE(engine.input().GetKeyDown(KeyCode::Backspace));
  EXPECT_FALSE(engine.input().GetKey(KeyCode::Backspace));
}
