/*
 * Checks how the controller routes a named message: to a command when one is bound to the name,
 * otherwise to the views registered for it. The small receivers append what they hear to one
 * shared list, from which the tests read the order of delivery. The fixture clears that list and
 * the construction counter before a test, and Send hands a message straight to the controller
 * singleton. Views built with MakeView are components of scene objects, so they can be destroyed
 * in the middle of a delivery.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Controller.h"
#include "core/ControllerCommand.h"
#include "core/Message.h"
#include "core/View.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/HostFixture.h"

namespace {

std::vector<std::string> seen;

// An entry joins the name MakeView gave the component and the message name, so "v:B" means that
// view v heard B.
class RecordingView : public View {
 public:
  void OnMessage(IMessage& message) override { seen.push_back(name() + ":" + message.Name()); }
};

class ThrowingView : public View {
 public:
  void OnMessage(IMessage&) override { throw std::runtime_error("view failed"); }
};

class DestroyingView : public View {
 public:
  // Points to a view still waiting for the same message. With null, OnMessage is expected to do
  // nothing.
  engine::Object* victim = nullptr;
  void OnMessage(IMessage&) override { engine::Destroy(victim); }
};

// A plain receiver, not an engine object.
class PlainView : public IView {
 public:
  void OnMessage(IMessage& message) override { seen.push_back("plain:" + message.Name()); }
};

// Shared by CountingCommand and NotACommand. The value after the increment becomes a command's id,
// so the first command built in a test logs as "command1".
int constructed = 0;
class CountingCommand : public ControllerCommand {
 public:
  CountingCommand() { id = ++constructed; }
  void Execute(IMessage& message) override { seen.push_back("command" + std::to_string(id) + ":" + message.Name()); }
  int id;
};

// Does not derive from ControllerCommand, so it can be built but not executed; the counter is the
// one trace it leaves.
class NotACommand {
 public:
  NotACommand() { ++constructed; }
};

class ThrowingCommand : public ControllerCommand {
 public:
  void Execute(IMessage&) override { throw std::runtime_error("command failed"); }
};

class ThreadCommand : public ControllerCommand {
 public:
  // Static because the controller builds the command itself and the test never holds the instance.
  static inline std::thread::id ranOn;
  void Execute(IMessage&) override { ranOn = std::this_thread::get_id(); }
};

class ControllerTest : public testsupport::HostTest {
 protected:
  void SetUp() override {
    seen.clear();
    constructed = 0;
  }
  template <typename T>
  T* MakeView(const std::string& viewName) {
    auto* object = Engine().CreateSceneObject(viewName);
    auto* view = object->AddComponent<T>();
    view->setName(viewName);
    return view;
  }
  // Delivery runs on the calling thread, so whatever a receiver throws comes out of this call and
  // the list is complete when it returns.
  void Send(const std::string& name) {
    Message note(name);
    controller.ExecuteCommand(note);
  }
  Controller& controller = Controller::Instance();
};

TEST_F(ControllerTest, ACommandTakesTheNameAwayFromViews) {
  auto* view = MakeView<RecordingView>("v");
  controller.RegisterViewCommand(view, {"A", "B"});
  Send("B");
  EXPECT_EQ(seen, (std::vector<std::string>{"v:B"}));

  // The view stays registered for B while the command is bound, which is why it hears B again
  // after RemoveCommand without a new registration.
  controller.RegisterCommand("B", CommandType::Of<CountingCommand>());
  Send("B");
  Send("B");
  // A fresh command per message; the view hears nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"v:B", "command1:B", "command2:B"}));
  EXPECT_TRUE(controller.HasCommand("B"));

  controller.RemoveCommand("B");
  EXPECT_FALSE(controller.HasCommand("B"));
  Send("B");
  EXPECT_EQ(seen.back(), "v:B");
}

TEST_F(ControllerTest, RemovingEveryNameKeepsTheViewWithAnEmptyList) {
  auto* view = MakeView<RecordingView>("v");
  controller.RegisterViewCommand(view, {"A", "B"});
  controller.RemoveViewCommand(view, {"A", "B"});
  EXPECT_TRUE(controller.HasView(view));
  EXPECT_TRUE(controller.ViewCommands(view).empty());
  Send("A");
  Send("B");
  EXPECT_TRUE(seen.empty());
}

TEST_F(ControllerTest, OverlappingRegistrationsKeepEachNameOnceInFirstOrder) {
  auto* view = MakeView<RecordingView>("v");
  controller.RegisterViewCommand(view, {"A", "B"});
  // B and A are already listed, so only C is appended, and a single B message is delivered once.
  controller.RegisterViewCommand(view, {"B", "C", "A"});
  EXPECT_EQ(controller.ViewCommands(view), (std::vector<std::string>{"A", "B", "C"}));
  Send("B");
  EXPECT_EQ(seen.size(), 1u);
}

// The views are created in a different order from the one they are registered in, so the expected
// sequence can come only from registration.
TEST_F(ControllerTest, ViewsHearInRegistrationOrderAndDestroyedViewsAreSkipped) {
  auto* second = MakeView<RecordingView>("second");
  auto* killer = MakeView<DestroyingView>("killer");
  auto* first = MakeView<RecordingView>("first");
  auto* third = MakeView<RecordingView>("third");
  PlainView plain;
  controller.RegisterViewCommand(first, {"M"});
  controller.RegisterViewCommand(&plain, {"M"});
  controller.RegisterViewCommand(killer, {"M"});
  controller.RegisterViewCommand(second, {"M"});
  controller.RegisterViewCommand(third, {"M"});
  killer->victim = second;  // destroyed while the message is being delivered

  // The killer's turn comes before second's, so second is already destroyed when it would be
  // reached, and delivery goes on to third.
  Send("M");
  EXPECT_EQ(seen, (std::vector<std::string>{"first:M", "plain:M", "third:M"}));
  EXPECT_FALSE(controller.HasView(second));  // dropped on the next lookup

  engine::Destroy(first);
  seen.clear();
  // The victim was destroyed in the first round, so the pointer is cleared before the killer hears
  // M again.
  killer->victim = nullptr;
  Send("M");
  EXPECT_EQ(seen, (std::vector<std::string>{"plain:M", "third:M"}));
  // The plain view is a local, so the controller singleton would be left with a dangling pointer
  // once the test ends.
  controller.RemoveViewCommand(&plain, {"M"});
}

TEST_F(ControllerTest, AnUnboundNameIsDroppedSilently) {
  engine::LogCapture log;
  Send("UpdateMessage");
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ControllerTest, AClassThatIsNoCommandIsMadeAndDropped) {
  controller.RegisterCommand("N", CommandType::Of<NotACommand>());
  Send("N");
  EXPECT_EQ(constructed, 1);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ControllerTest, FailuresReachTheSenderAndStopLaterViews) {
  controller.RegisterCommand("C", CommandType::Of<ThrowingCommand>());
  EXPECT_THROW(Send("C"), std::runtime_error);

  auto* bad = MakeView<ThrowingView>("bad");
  auto* later = MakeView<RecordingView>("later");
  controller.RegisterViewCommand(bad, {"V"});
  controller.RegisterViewCommand(later, {"V"});
  // The throwing view is registered first, so its exception ends the delivery before the later
  // view gets its turn.
  EXPECT_THROW(Send("V"), std::runtime_error);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ControllerTest, ACommandRunsOnTheSendingThread) {
  controller.RegisterCommand("T", CommandType::Of<ThreadCommand>());
  std::thread::id worker;
  std::thread thread([&] {
    worker = std::this_thread::get_id();
    Send("T");
  });
  // Joining first makes the worker's writes to both thread ids visible here.
  thread.join();
  EXPECT_EQ(ThreadCommand::ranOn, worker);
}

TEST_F(ControllerTest, BaseRegistersViewsOnlyForANonEmptyList) {
  auto* view = MakeView<RecordingView>("v");
  view->RegisterMessage(view, {});
  EXPECT_FALSE(controller.HasView(view));
  view->RegisterMessage(view, {"A"});
  EXPECT_EQ(controller.ViewCommands(view), (std::vector<std::string>{"A"}));
  view->RemoveMessage(view, {"A"});
  EXPECT_TRUE(controller.ViewCommands(view).empty());
}

}  // namespace
