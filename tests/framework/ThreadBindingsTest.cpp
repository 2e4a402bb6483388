// The worker queue as the scripts use it: a request built in Lua, its notices
// delivered to a script function on the main thread.

#include <gtest/gtest.h>

#include "framework/managers/ThreadManager.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/LoopbackHttp.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

class ThreadBindingsTest : public testsupport::LuaHostTest {};

TEST_F(ThreadBindingsTest, ARequestFromTheScriptsDownloadsAndNotifiesTheScriptFunction) {
  testsupport::LoopbackHttp http([](httplib::Server& s) {
    s.Get("/list.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content("a|1|x\n", "text/plain"); });
  });
  StartedHost();
  // Empties the record, so that the two entries awaited below come from this test's script alone.
  Run("calls = {}");
  testsupport::StackBalance balance(State());
  // The raw string is interrupted to insert the server's URL, whose port is known only at run
  // time. The scripts store progress notices instead of recording them, because their number
  // varies with the speed of the transfer.
  Run(R"(
    local host = Tessaro.LuaHelper.GetGameManager().sceneObject
    threads = Tessaro.LuaHelper.GetComponent(host, 'Tessaro.ThreadManager')
    local ev = ThreadEvent.New()
    ev.Key = 'UpdateDownload'
    ev.evParams:Add(')" + http.Url("/list.txt") + R"(')
    ev.evParams:Add('update/list.txt')
    threads:AddEvent(ev, function(notice)
      if notice.evName == 'UpdateDownload' then record(notice.evName .. ' ' .. notice.evParam)
      elseif notice.evName == 'UpdateProgress' then progress = notice.evParam end
    end)
    local extract = ThreadEvent.New()
    extract.Key = 'UpdateExtract'
    extract.evParams = Tessaro.ValueList.New()
    extract.evParams:Add(7) extract.evParams:Add(true)
    threads:AddEvent(extract, function(notice)
      if notice.evName == 'UpdateProgress' then progress = notice.evParam
      else record(notice.evName .. ' ' .. tostring(notice.evParam)) end
    end))");
  ASSERT_TRUE(WaitUntil([&] { return Calls().size() >= 2; }));
  // The records are sorted so that the comparison does not depend on their order. "UpdateExtract
  // nil" can only come from the second function, since the first one ignores that notice.
  auto calls = Calls();
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"UpdateDownload update/list.txt", "UpdateExtract nil"}))
      << "every notice goes to the latest callback";
  // The script gave the relative target "update/list.txt", which is resolved below the persistent
  // data folder.
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "persistent/update/list.txt"), "a|1|x\n");
  auto progress = Run("return progress");
  ASSERT_EQ(progress[0].kind(), lua::Value::Kind::String);
  EXPECT_TRUE(progress[0].AsString().ends_with(" kb/s"));
}

TEST_F(ThreadBindingsTest, OnlyPlainValuesGoToTheWorker) {
  StartedHost();
  Run("calls = {}");
  testsupport::StackBalance balance(State());
  // The table is refused inside AddEvent, so the error reaches the calling script through pcall.
  // The message counts parameters from 0, unlike Lua's own lists, and match cuts it out of the
  // surrounding error text, giving nil if it is not there.
  auto r = Run(R"(
    local host = Tessaro.LuaHelper.GetGameManager().sceneObject
    local threads = Tessaro.LuaHelper.GetComponent(host, 'Tessaro.ThreadManager')
    local ev = ThreadEvent.New()
    ev.Key = 'UpdateExtract'
    ev.evParams:Add({})
    local ok, err = pcall(threads.AddEvent, threads, ev)
    return ok, tostring(err):match('ThreadEvent parameter 0 is a table'))");
  EXPECT_FALSE(r[0].AsBool());
  EXPECT_EQ(r[1].AsString(), "ThreadEvent parameter 0 is a table");
}

}  // namespace
