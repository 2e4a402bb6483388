// Core on its own, without the layers that install its hooks: what each hook does
// while nothing is installed, and that an installed one is used.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <string>
#include <vector>

#include "core/AppConst.h"
#include "core/Facade.h"
#include "core/ScriptCalls.h"
#include "core/ScriptHost.h"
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

// Stands in for the Lua manager: records the calls by name it is given.
class RecordingHost final : public Tessaro::ScriptHost {
 public:
  bool hasState() const override { return live; }
  std::optional<lua::Function> GetFunction(std::string_view) override { return std::nullopt; }
  std::vector<lua::Value> CallFunction(std::string_view name, std::span<const lua::Value> args) override {
    std::string call = "host " + std::string(name);
    for (const auto& arg : args) call += " " + arg.AsString();
    calls.push_back(call);
    return {};
  }
  bool live = true;
  std::vector<std::string> calls;
};

RecordingHost* recordingHost = nullptr;

TEST(CoreHooks, ScriptCallsGoToTheInstalledCallerThenToTheScriptHost) {
  using Tessaro::Util::CallScriptMethod;
  CallScriptMethod("SDKClientCallback", "OnBackPressed");  // nobody answers: nothing happens

  RecordingHost host;
  recordingHost = &host;
  Tessaro::ScriptHost::InstallLookup([]() -> Tessaro::ScriptHost* { return recordingHost; });
  const std::vector<std::string> args{"a", "b"};
  CallScriptMethod("M", "F", args);
  Tessaro::Util::SetScriptMethodCaller(
      [&host](std::string_view module, std::string_view func, std::span<const std::string>) {
        host.calls.push_back("test " + std::string(module) + "." + std::string(func));
      });
  CallScriptMethod("M", "G");
  Tessaro::Util::SetScriptMethodCaller(nullptr);
  CallScriptMethod("M", "H");
  host.live = false;  // a host without a state answers nothing
  CallScriptMethod("M", "I");
  Tessaro::ScriptHost::InstallLookup(nullptr);
  recordingHost = nullptr;

  EXPECT_EQ(host.calls, (std::vector<std::string>{"host M.F a b", "test M.G", "host M.H"}));
}

}  // namespace
