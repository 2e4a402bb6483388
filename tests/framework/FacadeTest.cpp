/*
 * Checks the facade as the entry point to managers, commands and messages. Managers are components
 * on the scene object named "GameManager", kept under a name; the tests follow them through
 * adding, typed lookup, removal and adding again. Further tests send messages through the facade
 * to a registered view and check that a component derived from Base reaches the same facade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/startup/AppFacade.h"
#include "core/ControllerCommand.h"
#include "core/Manager.h"
#include "core/View.h"
#include "tests/framework/HostFixture.h"

namespace {

int woke = 0;

class FirstManager : public Manager {
 public:
  std::string_view className() const override { return "FirstManager"; }
  void Awake() override { ++woke; }
};

class OtherManager : public Manager {
 public:
  std::string_view className() const override { return "OtherManager"; }
};

// Exposes the typed-accessor helper of Base.
class Reader : public Base {
 public:
  // The manager type is deduced from the cache argument. The cached Ref has to notice a destroyed
  // manager, or this would hand out a dangling pointer after a removal.
  FirstManager* First() { return CachedManager(cache, "First"); }
  engine::Ref<FirstManager> cache;
};

std::vector<std::string> heard;
class Listener : public View {
 public:
  void OnMessage(IMessage& message) override { heard.push_back(message.Name()); }
};

class FacadeTest : public testsupport::HostTest {
 protected:
  void SetUp() override {
    woke = 0;
    heard.clear();
    host = Engine().CreateSceneObject("GameManager");
  }
  AppFacade& facade = AppFacade::Instance();
  engine::SceneObject* host = nullptr;
};

TEST_F(FacadeTest, AddManagerTwiceAddsOneComponentAndReturnsIt) {
  auto* first = facade.AddManager<FirstManager>("First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(woke, 1);  // woken inside the add
  EXPECT_EQ(facade.AddManager<FirstManager>("First"), first);
  // Counted on the host as well, since a second component could be attached without being
  // registered.
  EXPECT_EQ(host->GetComponents<FirstManager>().size(), 1u);
  EXPECT_EQ(facade.GetManager<FirstManager>("First"), first);
  EXPECT_EQ(facade.GetManager<Manager>("First"), first);  // a base type is fine
}

TEST_F(FacadeTest, LookupsOfUnknownNamesAndOtherTypes) {
  facade.AddManager<FirstManager>("First");
  EXPECT_EQ(facade.GetManager<FirstManager>("Missing"), nullptr);
  // A missing name gives null, but a name held by another type throws, so a caller can tell the
  // two cases apart.
  EXPECT_THROW(facade.GetManager<OtherManager>("First"), ManagerCastError);
  EXPECT_THROW(facade.AddManager<OtherManager>("First"), ManagerCastError);
  // The failed add must not leave a stray component on the host.
  EXPECT_EQ(host->GetComponents<OtherManager>().size(), 0u);
}

TEST_F(FacadeTest, AddingAnObjectKeepsATakenName) {
  auto* first = facade.AddManager<FirstManager>("First");
  auto* other = host->AddComponent<OtherManager>();
  // The first holder of a name wins without an error. The refused manager stays usable and can
  // still be registered under a free name.
  facade.AddManager("First", other);
  EXPECT_EQ(facade.GetManager<FirstManager>("First"), first);
  facade.AddManager("Other", other);
  EXPECT_EQ(facade.GetManager<OtherManager>("Other"), other);
}

TEST_F(FacadeTest, RemoveManagerDestroysItAndCachedReadersNotice) {
  auto* reader = host->AddComponent<Reader>();
  EXPECT_EQ(reader->First(), nullptr);  // absent: none, looked up again next time
  auto* first = facade.AddManager<FirstManager>("First");
  EXPECT_EQ(reader->First(), first);

  // The reader's cache is filled at this point, so the null it returns afterwards shows that a
  // stale entry is not handed out.
  facade.RemoveManager("First");
  EXPECT_TRUE(first->destroyed());
  EXPECT_FALSE(facade.HasManager("First"));
  EXPECT_EQ(reader->First(), nullptr);
  facade.RemoveManager("First");  // unknown: nothing

  auto* again = facade.AddManager<FirstManager>("First");
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(reader->First(), again);
}

TEST_F(FacadeTest, WithoutTheHostObjectAddManagerFails) {
  // Destroyed immediately, so the host is already gone when AddManager searches the scene for it.
  engine::Engine::Get().DestroyImmediate(host);
  try {
    facade.AddManager<FirstManager>("First");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "AddManager: the scene has no object named \"GameManager\"");
  }
  // A failed add must leave the name free, otherwise the second attempt below could not create the
  // manager.
  EXPECT_FALSE(facade.HasManager("First"));

  // A new host object is found once it exists.
  Engine().CreateSceneObject("GameManager");
  EXPECT_NE(facade.AddManager<FirstManager>("First"), nullptr);
}

TEST_F(FacadeTest, MessagesReachViewsThroughTheFacade) {
  auto* listener = host->AddComponent<Listener>();
  listener->RegisterMessage(listener, {"UpdateProgress"});
  facade.SendMessageCommand("UpdateProgress", std::string("1.00 kb/s"));
  facade.SendMessageCommand("UpdateMessage", std::string("ignored"));  // no command, no view
  EXPECT_EQ(heard, (std::vector<std::string>{"UpdateProgress"}));
}

TEST_F(FacadeTest, MultiCommandsRegisterAndRemoveEveryName) {
  // The base class can serve as the command type because no message is sent, so nothing is
  // executed.
  facade.RegisterMultiCommand(CommandType::Of<ControllerCommand>(), {"A", "B"});
  EXPECT_TRUE(facade.HasCommand("A"));
  EXPECT_TRUE(facade.HasCommand("B"));
  facade.RemoveMultiCommand({"A", "B"});
  EXPECT_FALSE(facade.HasCommand("A"));
  EXPECT_FALSE(facade.HasCommand("B"));
}

TEST_F(FacadeTest, BaseCachesTheFacade) {
  auto* reader = host->AddComponent<Reader>();
  EXPECT_EQ(reader->facade(), &AppFacade::Instance());
}

}  // namespace
