// Core on its own, without the layers that install its hooks: what each hook does
// while nothing is installed, and that an installed one is used.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/AppConst.h"
#include "core/Facade.h"
#include "core/ScriptCalls.h"
#include "platform/engine/core/Engine.h"

namespace {

using Tessaro::AppConst;

TEST(CoreHooks, WithoutAStartUpLibraryTheFacadeIsAClearError) {
  try {
    Facade::Instance();
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Facade: no facade installed (the start-up library is not linked)");
  }
}

TEST(CoreHooks, TheChannelIsZeroUntilTheSdkBridgeInstallsItsReader) {
  engine::Engine engine;
  EXPECT_EQ(AppConst::UseVostrelSdk(), 0);
  const std::string otherRow = AppConst::GetUpdateUrl();

  static int reported = 0;
  AppConst::SetSdkChannelReader([] { return reported; });
  reported = 8;
  EXPECT_EQ(AppConst::UseVostrelSdk(), 8);
  reported = 3;  // read again on every lookup
  EXPECT_EQ(AppConst::UseVostrelSdk(), 3);
  AppConst::SetSdkChannelReader(nullptr);
  EXPECT_EQ(AppConst::UseVostrelSdk(), 0);
  EXPECT_EQ(AppConst::GetUpdateUrl(), otherRow);
}

TEST(CoreHooks, ScriptCallsGoToTheInstalledCallerThenToTheDefault) {
  using Tessaro::Util::CallScriptMethod;
  std::vector<std::string> calls;
  auto recorder = [&calls](std::string prefix) {
    return [&calls, prefix](std::string_view module, std::string_view func, std::span<const std::string> args) {
      std::string call = prefix + std::string(module) + "." + std::string(func);
      for (const auto& arg : args) call += " " + arg;
      calls.push_back(call);
    };
  };

  CallScriptMethod("SDKClientCallback", "OnBackPressed");  // nobody answers: nothing happens
  Tessaro::Util::SetDefaultScriptMethodCaller(recorder("host "));
  const std::vector<std::string> args{"a", "b"};
  CallScriptMethod("M", "F", args);
  Tessaro::Util::SetScriptMethodCaller(recorder("test "));
  CallScriptMethod("M", "G");
  Tessaro::Util::SetScriptMethodCaller(nullptr);
  CallScriptMethod("M", "H");
  Tessaro::Util::SetDefaultScriptMethodCaller(nullptr);
  CallScriptMethod("M", "I");

  EXPECT_EQ(calls, (std::vector<std::string>{"host M.F a b", "test M.G", "host M.H"}));
}

}  // namespace
