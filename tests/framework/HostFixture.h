#pragma once
// A fresh engine and a fresh facade per test: the process-wide facade, controller,
// manager map, SDK channels and seams are reset before and after each test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/startup/AppFacade.h"
#include "framework/startup/GameManager.h"
#include "core/ScriptCalls.h"
#include "core/TextSwitches.h"
#include "framework/Registration.h"
#include "platform/device/JavaBridge.h"
#include "platform/engine/core/Engine.h"
#include "platform/gui/UIPackage.h"
#include "services/Registration.h"
#include "services/SDKManager.h"

namespace testsupport {

inline void ResetHost() {
  AppFacade::ResetForTests();
  Tessaro::GameManager::ResetForTests();
  SDKManager::ResetForTests();
  Tessaro::Util::SetScriptMethodCaller(nullptr);
  Tessaro::SetTextHandlingSwitch(nullptr);
  device::JavaBridge::Install(nullptr);
  gui::UIPackage::RemoveAllPackages();
}

class HostTest : public testing::Test {
 protected:
  HostTest() {
    ResetHost();
    Tessaro::RegisterFrameworkComponents();
    Tessaro::RegisterServicesComponents();
  }
  ~HostTest() override {
    engine.reset();
    ResetHost();
  }
  // Replaces the engine (for example with an Android one); the old one goes first.
  engine::Engine& MakeEngine(engine::ApplicationInfo info = {}) {
    engine.reset();
    engine = std::make_unique<engine::Engine>(std::move(info));
    return *engine;
  }
  engine::Engine& Engine() { return *engine; }
  // Frames of 20 ms.
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine().Tick(0.02f);
  }
  // Frames until the condition holds, at most that many; whether it holds.
  bool TickUntil(const std::function<bool()>& condition, int frames = 200) {
    for (int i = 0; i < frames && !condition(); ++i) Tick();
    return condition();
  }

  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
};

}  // namespace testsupport
