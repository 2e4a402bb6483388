/*
 * Checks the three-line text of a message and the body text inside it. A missing body or type
 * prints as "null", an empty one as nothing, and both can be changed after construction.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "core/Message.h"
#include "platform/engine/core/Engine.h"

namespace {

// Has no text form, so its type name has to stand in for it.
struct Unprintable {};

TEST(MessageTest, PrintsNameBodyAndTypeOnThreeLines) {
  struct Case {
    Message message;
    std::string expected;
  };
  const Case cases[] = {
      {Message("X"), "Notification Name: X\nBody:null\nType:null"},
      {Message("UpdateMessage", std::string("failed")), "Notification Name: UpdateMessage\nBody:failed\nType:null"},
      {Message("A", 7, "num"), "Notification Name: A\nBody:7\nType:num"},
      {Message("A", std::string(), ""), "Notification Name: A\nBody:\nType:"},  // empty is not missing
      {Message("A", true), "Notification Name: A\nBody:true\nType:null"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.message.ToString(), c.expected);
}

TEST(MessageTest, BodyTextNamesObjectsAndUnknownTypes) {
  engine::Engine engine;
  auto* object = engine.CreateSceneObject("Host");
  // std::any matches only the exact type it holds, hence the cast to the base pointer; the printed
  // type still comes from the object itself.
  EXPECT_EQ(BodyText(std::any(static_cast<engine::Object*>(object))), "Host (SceneObject)");
  EXPECT_EQ(BodyText(std::any(Unprintable{})), "(anonymous namespace)::Unprintable");
}

TEST(MessageTest, BodyAndTypeCanBeReplaced) {
  Message message("A");
  message.SetBody(std::string("b"));
  message.SetType("t");
  EXPECT_EQ(message.ToString(), "Notification Name: A\nBody:b\nType:t");
  // nullopt takes the type away again, so "null" returns where "" would leave the line empty.
  message.SetType(std::nullopt);
  EXPECT_EQ(message.ToString(), "Notification Name: A\nBody:b\nType:null");
}

}  // namespace
