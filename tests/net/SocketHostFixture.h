#pragma once
// A host with a Lua manager whose state runs real scripts against every binding,
// for the end-to-end tests of the socket subsystem. Each test gets its own engine,
// facade, bus and state.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/startup/AppFacade.h"
#include "framework/LuaBindings.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "net/Event.h"
#include "net/LuaBindings.h"
#include "net/NetworkManager.h"
#include "net/Registration.h"
#include "platform/lua/EngineBindings.h"
#include "tests/framework/HostFixture.h"

namespace testsupport {

class ScriptHostTest : public HostTest {
 protected:
  ScriptHostTest() {
    Pello::Event::clear();
    Tessaro::NetworkManager::ResetForTests();
    Tessaro::RegisterNetComponents();
    host = Engine().CreateSceneObject("GameManager");
    luaManager = AppFacade::Instance().AddManager<Tessaro::LuaManager>(Tessaro::ManagerName::Lua);
    luaManager->lua = std::make_unique<lua::State>();
    lua::BindEngine(*luaManager->lua);
    Tessaro::BindFramework(*luaManager->lua);
    Tessaro::BindNet(*luaManager->lua);
  }
  void TearDown() override {
    if (luaManager && !luaManager->destroyed() && luaManager->hasState()) {
      EXPECT_EQ(lua_gettop(state().raw()), 0) << "the Lua stack is not balanced";
    }
  }
  ~ScriptHostTest() override {
    // Scene first (the socket host destroys its client), then the state.
    engine.reset();
    Pello::Event::clear();
    Tessaro::NetworkManager::ResetForTests();
  }

  lua::State& state() { return *luaManager->lua; }
  std::vector<lua::Value> Run(std::string_view chunk) { return state().DoString(chunk, "test"); }

  // One frame with one physics step; the Lua stack is left as it was found.
  void Step() {
    int top = lua_gettop(state().raw());
    Engine().Tick(0.02f);
    EXPECT_EQ(lua_gettop(state().raw()), top) << "the Lua stack is not balanced";
  }
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      Step();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void StepFor(std::chrono::milliseconds span) {
    StepUntil([] { return false; }, span);
  }

  engine::SceneObject* host = nullptr;
  Tessaro::LuaManager* luaManager = nullptr;
};

}  // namespace testsupport
