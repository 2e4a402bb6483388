// The state: running scripts, the loader and `require`, lookups, close.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/lua/Class.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

// Exercises the Lua state as a host program uses it: running chunks and files, `require`, lookups
// of dotted names, native modules, calls from coroutines and other threads, and closing. Scripts
// come from an in-memory loader that maps names to source text and records the names it is asked
// for, so tests can tell whether a module was read or found elsewhere. A second group calls
// functions by dotted name and looks up bound classes. Most host calls are wrapped in a stack
// balance check, so failures must leave the Lua stack as they found it.
class MemoryLoader : public lua::ScriptLoader {
 public:
  std::optional<std::string> ReadFile(std::string_view name) override {
    // Recorded before the lookup, so names that are not found show up in `reads` too.
    reads.emplace_back(name);
    auto it = scripts.find(std::string(name));
    if (it == scripts.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::string> scripts;
  std::vector<std::string> reads;
};

class StateTest : public testsupport::LuaTest {
 protected:
  void SetUp() override {
    // The test keeps its own pointer to the loader, so it can add scripts after the state has been
    // given it.
    loader = std::make_shared<MemoryLoader>();
    state.SetLoader(loader);
  }

  std::string Bytecode() {
    return Run("return string.dump(function() return 1 end)")[0].AsString();
  }

  std::shared_ptr<MemoryLoader> loader;
};

TEST_F(StateTest, ScriptErrorsCarryTheTextAndATraceback) {
  Run("function inner() error('deep') end\nfunction outer() inner() end");
  auto outer = state.GetFunction("outer");
  ASSERT_TRUE(outer);
  EXPECT_STACK_BALANCED(state, {
    try {
      outer->Call();
      ADD_FAILURE() << "no error";
    } catch (const lua::ScriptError& e) {
      EXPECT_EQ(e.message(), "test:1: deep");
      EXPECT_STREQ(e.what(), "test:1: deep");
      EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos) << e.traceback();
      EXPECT_NE(e.traceback().find("'inner'"), std::string::npos) << e.traceback();
      EXPECT_NE(e.traceback().find("test:2:"), std::string::npos) << e.traceback();
    }
  });
  struct Case {
    const char* chunk;
    const char* message;
  };
  // Whatever is thrown has to end up as text. A table without __tostring gets a fixed description,
  // one with it is asked, and level 0 keeps Lua from adding a position. The last row fails while
  // compiling, before anything runs, and still arrives as a ScriptError.
  const Case cases[] = {
      {"error({})", "(error object is a table value)"},
      {"error(setmetatable({}, {__tostring = function() return 'custom' end}))", "custom"},
      {"error('plain', 0)", "plain"},
      {"local x = nil + 1", "test:1: attempt to perform arithmetic on a nil value"},
      {"x = = 1", "test:1: unexpected symbol near '='"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    try {
      Run(c.chunk);
      ADD_FAILURE() << "no error";
    } catch (const lua::ScriptError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST_F(StateTest, ChunkNamesShowInErrors) {
  auto messageOf = [&](std::string_view chunk, std::string_view name) {
    return testsupport::ScriptErrorOf([&] { state.DoString(chunk, name); });
  };
  EXPECT_EQ(messageOf("\nerror('x')", "LuaManager"), "LuaManager:2: x");
  EXPECT_EQ(messageOf("error('x')", "@Main.lua"), "Main.lua:1: x");
  EXPECT_EQ(messageOf("error('x')", "=named"), "named:1: x");
}

TEST_F(StateTest, DoFileReadsThroughTheLoader) {
  // `ran` counts executions, so reading it afterwards shows that the file ran exactly once.
  loader->scripts["Update/Patcher.lua"] = "ran = (ran or 0) + 1 return 'patched', 2";
  loader->scripts["Broken.lua"] = "local a = 1\nerror('broken')";
  auto r = state.DoFile("Update/Patcher.lua");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].AsString(), "patched");
  EXPECT_EQ(Run("return ran")[0].AsNumber(), 1);
  try {
    state.DoFile("Broken.lua");
    ADD_FAILURE() << "no error";
  } catch (const lua::ScriptError& e) {
    EXPECT_EQ(e.message(), "Broken.lua:2: broken");
  }
  try {
    // A name the loader does not know raises ScriptNotFound, which carries the name, so a host can
    // tell an absent script from one that failed.
    state.DoFile("Missing.lua");
    ADD_FAILURE() << "no error";
  } catch (const lua::ScriptNotFound& e) {
    EXPECT_EQ(e.name(), "Missing.lua");
    EXPECT_STREQ(e.what(), "cannot find script 'Missing.lua'");
  }
  // Without a loader even a name that worked before is an error.
  state.SetLoader(nullptr);
  EXPECT_THROW(state.DoFile("Update/Patcher.lua"), lua::Error);
}

TEST_F(StateTest, RequireFindsModulesThroughTheLoaderAfterPreload) {
  // Dots in a module name become slashes and ".lua" is appended, so 'Common.Tools.Math' is read
  // from this entry. `loads` counts how often its body runs.
  loader->scripts["Common/Tools/Math.lua"] = "local M = {} function M.add(a, b) return a + b end loads = (loads or 0) + 1 return M";
  loader->scripts["pre.lua"] = "return 'from the loader'";
  loader->scripts["Bad/Syntax.lua"] = "return {";
  auto r = Run(R"(
    package.preload.pre = function() return 'from preload' end
    local m = require('Common.Tools.Math')
    local again = require('Common.Tools.Math')
    return m.add(2, 3), rawequal(m, again), loads, require('pre'), package.loaders[1] == nil
  )");
  // The second require returns the same table without running the file again, so `loads` stays 1.
  // 'pre' exists in both places and preload wins.
  EXPECT_EQ(r[0].AsNumber(), 5);
  EXPECT_TRUE(r[1].AsBool());
  EXPECT_EQ(r[2].AsNumber(), 1);
  EXPECT_EQ(r[3].AsString(), "from preload");
  EXPECT_FALSE(r[4].AsBool());
  // One read in total: neither the repeated require nor the preloaded module reached the loader.
  // This has to be checked before the failing requires below, which ask it for more names.
  EXPECT_EQ(loader->reads, std::vector<std::string>{"Common/Tools/Math.lua"});

  std::string missing = ErrorOf("require('no.such')");
  EXPECT_NE(missing.find("module 'no.such' not found:"), std::string::npos) << missing;
  EXPECT_NE(missing.find("no script 'no/such.lua' in the script loader"), std::string::npos) << missing;
  // The script was found but does not compile, so the message names the module, its script and the
  // line, instead of claiming that the module was not found.
  std::string syntax = ErrorOf("require('Bad.Syntax')");
  EXPECT_NE(syntax.find("error loading module 'Bad.Syntax' from script 'Bad/Syntax.lua':"), std::string::npos)
      << syntax;
  EXPECT_NE(syntax.find("Bad/Syntax.lua:1:"), std::string::npos) << syntax;
}

TEST_F(StateTest, OnlySourceTextIsLoaded) {
  std::string bytecode = Bytecode();
  // Confirms that the dump starts with the escape byte that marks precompiled Lua chunks;
  // otherwise the refusals below would prove nothing.
  ASSERT_EQ(bytecode[0], '\x1b');
  loader->scripts["Dumped.lua"] = bytecode;
  // The same bytes are stored under a module path, so that `require` is covered along with
  // DoString and DoFile.
  loader->scripts["dumped/mod.lua"] = bytecode;
  try {
    state.DoString(bytecode, "chunk");
    ADD_FAILURE() << "bytecode ran";
  } catch (const lua::ScriptError& e) {
    EXPECT_EQ(e.message(), "chunk: precompiled chunks are refused, scripts load as source text");
  }
  try {
    state.DoFile("Dumped.lua");
    ADD_FAILURE() << "bytecode ran";
  } catch (const lua::ScriptError& e) {
    EXPECT_EQ(e.message(), "Dumped.lua: precompiled chunks are refused, scripts load as source text");
  }
  try {
    Run("require('dumped.mod')");
    ADD_FAILURE() << "bytecode ran";
  } catch (const lua::ScriptError& e) {
    // Searched for instead of compared whole, because `require` puts its own text around the
    // loader's error.
    EXPECT_NE(e.message().find("precompiled chunks are refused"), std::string::npos) << e.message();
  }
}

TEST_F(StateTest, DottedLookups) {
  Run(R"(
    Event = {Brocast = function(...) return select('#', ...) end, Inner = {Deep = {}}}
    number = 3
    Proxy = setmetatable({}, {__index = function(t, k) if k == 'Fn' then return print end end})
    Angry = setmetatable({}, {__index = function() error('no peeking') end})
  )");
  auto brocast = state.GetFunction("Event.Brocast");
  ASSERT_TRUE(brocast);
  EXPECT_EQ(brocast->Call<int>("OnNetPacket", 7, 3, "bytes"), 4);
  // Lookups honour __index: Proxy has no field of its own and its metamethod supplies the
  // function.
  EXPECT_TRUE(state.GetFunction("Proxy.Fn"));
  EXPECT_TRUE(state.GetTable("Event.Inner.Deep"));
  // A path that leads nowhere is not an error, whether a name is undefined, a step goes through a
  // number, or a part is empty.
  for (const char* missing : {"Nope", "Nope.Fn", "Event.Missing", "number.x", "Event..Brocast", ""}) {
    SCOPED_TRACE(missing);
    EXPECT_STACK_BALANCED(state, EXPECT_EQ(state.GetFunction(missing), std::nullopt));
  }
  // Something does exist at these names but is of the wrong kind, which raises TypeError, as
  // opposed to the nullopt for nothing at all. An __index that raises, as in Angry, comes out as a
  // ScriptError.
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(state.GetFunction("Event"), lua::TypeError));
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(state.GetTable("Event.Brocast"), lua::TypeError));
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(state.GetFunction("Angry.x"), lua::ScriptError));
}

TEST_F(StateTest, CollectGarbageRunsAFullCycle) {
  Run("weak = setmetatable({}, {__mode = 'v'}) weak[1] = {}");
  state.CollectGarbage();
  EXPECT_TRUE(Run("return weak[1]")[0].isNil());
}

TEST_F(StateTest, CloseRefusesInsideAScriptCallAndKillsReferences) {
  lua::Class<void>(state, "Test.Host")
      .Static("Depth", [this] { return state.callDepth(); })
      .Static("Close", [this] { state.Close(); });
  // Closing here would free the state that is still running this chunk, so Close raises, and pcall
  // receives its text as an ordinary Lua error. The depth is 1 because Run is the one host call
  // into Lua in progress.
  auto r = Run("local ok, err = pcall(Test.Host.Close) return ok, err, Test.Host.Depth()");
  EXPECT_FALSE(r[0].AsBool());
  EXPECT_EQ(r[1].AsString(), "the Lua state cannot be closed inside a script call");
  EXPECT_EQ(r[2].AsNumber(), 1);
  EXPECT_FALSE(state.InScriptCall());

  auto nested = Run("return function(f) return f() end")[0].AsFunction();
  auto depth = state.GetTable("Test.Host")->Get<lua::Function>("Depth");
  // The depth counts calls from the host into Lua, so going through a Lua function to reach Depth
  // still gives 1.
  EXPECT_EQ(nested.Call<int>(depth), 1);
  auto viaHost = Run("return function() return Test.Host.Depth() end")[0].AsFunction();
  // Captured by reference, so viaHost has to stay in scope for as long as a script may call
  // callHost.
  state.Globals().SetFunction("callHost", [&viaHost] { return viaHost.Call<int>(); });
  EXPECT_EQ(Run("return callHost()")[0].AsNumber(), 2);  // host → Lua → host → Lua

  // These handles are taken while the state is open, to show that references which outlive it
  // raise StateClosed when used.
  auto table = state.NewTable();
  auto globals = state.Globals();
  state.Close();
  EXPECT_TRUE(state.closed());
  EXPECT_FALSE(nested.valid());
  EXPECT_THROW(nested.Call(), lua::StateClosed);
  EXPECT_THROW(table.Get<int>("x"), lua::StateClosed);
  EXPECT_THROW(globals.Set("x", 1), lua::StateClosed);
  EXPECT_THROW(state.DoString("return 1", "late"), lua::StateClosed);
  EXPECT_THROW(state.DoFile("late.lua"), lua::StateClosed);
  EXPECT_THROW(state.GetFunction("print"), lua::StateClosed);
  EXPECT_THROW(state.CollectGarbage(), lua::StateClosed);
  EXPECT_THROW(lua::Class<void>(state, "Late"), lua::StateClosed);
  // Releases after close do nothing.
  nested.Release();
  // Handles are often destroyed after the state is gone, so releasing one must not throw, and
  // neither must a second Close.
  table.Release();
  state.Close();
}

TEST_F(StateTest, HostCallsFromCoroutinesRunOnTheCoroutine) {
  state.Globals().SetFunction("callBack", [](lua::Function f) { return f.Call<bool>(); });
  // In Lua 5.1 coroutine.running() returns nil on the main thread, so the first two results prove
  // that the host called back on the coroutine that called it, not on the main thread. The check
  // is repeated after a yield, and then made from the main thread, where it must be false.
  auto r = Run(R"(
    local co = coroutine.create(function()
      local inside = callBack(function() return coroutine.running() ~= nil end)
      coroutine.yield(inside)
      return callBack(function() return coroutine.running() ~= nil end)
    end)
    local _, first = coroutine.resume(co)
    local _, second = coroutine.resume(co)
    return first, second, callBack(function() return coroutine.running() ~= nil end)
  )");
  EXPECT_TRUE(r[0].AsBool());
  EXPECT_TRUE(r[1].AsBool());
  EXPECT_FALSE(r[2].AsBool());
}

TEST_F(StateTest, ReleasesOnOtherThreadsWaitForTheMainThread) {
  Run("weak = setmetatable({}, {__mode = 'v'}) weak[1] = function() end");
  // From here `held` is the one strong reference to the function; the collection that follows
  // shows that it suffices.
  auto held = Run("return weak[1]")[0].AsFunction();
  state.CollectGarbage();
  ASSERT_FALSE(Run("return weak[1]")[0].isNil());
  // The reference is moved into the thread, so no copy stays behind, and join() ensures that the
  // release has been requested before the collection starts.
  std::thread([f = std::move(held)]() mutable { f.Release(); }).join();
  // The function can be collected only if the release asked for on the other thread has been
  // applied by the time this cycle frees objects.
  state.CollectGarbage();
  EXPECT_TRUE(Run("return weak[1]")[0].isNil());
}

// Native modules as the Lua manager opens them: preloaded, opened at once, or failing.
int opens = 0;
// Stands in for a native module: it counts how often it is opened and returns a table holding the
// name it was given. The name is pushed as a copy because lua_setfield pops the value it stores.
int OpenCounter(lua_State* L) {
  ++opens;
  lua_createtable(L, 0, 1);
  lua_pushvalue(L, 1);  // the module name require passes
  lua_setfield(L, -2, "name");
  return 1;
}
int OpenNothing(lua_State*) { return 0; }
// luaL_error does not return normally; it raises a Lua error, which the code calling the opener
// has to catch.
int OpenBroken(lua_State* L) { return luaL_error(L, "no device"); }

TEST_F(StateTest, PreloadOpensOnTheFirstRequireOnly) {
  // The counter is a global shared by the tests, so each one that reads it starts by resetting it.
  opens = 0;
  EXPECT_STACK_BALANCED(state, state.Preload("native.counter", &OpenCounter));
  EXPECT_EQ(opens, 0);
  // The first require runs the opener and the second returns the stored table, so `a == b` holds
  // and the count is 1.
  auto r = Run("local a = require('native.counter') local b = require('native.counter') return a == b, a.name");
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(r[0].AsBool());
  EXPECT_EQ(r[1].AsString(), "native.counter");
}

TEST_F(StateTest, OpenModuleFillsLoadedAsRequireWouldAndReportsAFailingOpener) {
  opens = 0;
  // Unlike Preload, this runs the opener at once, and it passes the module name as `require`
  // would, which the `name` field checks below.
  EXPECT_STACK_BALANCED(state, state.OpenModule("native.now", &OpenCounter));
  EXPECT_EQ(opens, 1);
  EXPECT_STACK_BALANCED(state, state.OpenModule("native.empty", &OpenNothing));
  auto r = Run("return require('native.now').name, package.loaded['native.now'] == require('native.now'), "
               "require('native.empty')");
  EXPECT_EQ(opens, 1) << "require finds the module opened before";
  EXPECT_EQ(r[0].AsString(), "native.now");
  EXPECT_TRUE(r[1].AsBool());
  EXPECT_TRUE(r[2].AsBool()) << "an opener that gives nothing leaves true, as require does";

  try {
    EXPECT_STACK_BALANCED(state, state.OpenModule("native.broken", &OpenBroken));
    ADD_FAILURE() << "a failing opener must raise";
  } catch (const lua::Error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot open the native module 'native.broken': no device");
  }
  // A failed opener leaves no entry behind; with one, a later `require` would take the module for
  // loaded.
  EXPECT_TRUE(Run("return package.loaded['native.broken'] == nil")[0].AsBool());
}

TEST_F(StateTest, PackagePathsReadAndWriteWhatScriptsSee) {
  state.SetPackagePath("/opt/lua/?.lua");
  state.SetPackageCPath("");
  EXPECT_EQ(Run("return package.path")[0].AsString(), "/opt/lua/?.lua");
  EXPECT_EQ(state.packageCPath(), "");
  // The script changes the path and the host reads the new value, so the getter has to look at the
  // `package` table and not at what was last set.
  Run("package.cpath = '/usr/lib/?.so;./?.so'");
  EXPECT_EQ(state.packageCPath(), "/usr/lib/?.so;./?.so");
  EXPECT_EQ(state.packagePath(), "/opt/lua/?.lua");
}

#ifndef NDEBUG
TEST_F(StateTest, ScriptCallsOffTheMainThreadAreCaughtInDebugBuilds) {
  // The threadsafe style runs the death test in a freshly started process, which matters because
  // the statement under test starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto f = Run("return function() end")[0].AsFunction();
  EXPECT_DEATH(std::thread([&] { f.Call(); }).join(), "off the main thread");
}
#endif

}  // namespace

namespace {

class CallByNameTest : public testsupport::LuaTest {};

TEST_F(CallByNameTest, ReachesTheFunctionAtTheDottedNameWithEveryArgument) {
  // `n` is stored next to the arguments because the length operator is unreliable once a list
  // contains nil.
  Run(R"(Event = {}
         function Event.Brocast(...) received = {n = select('#', ...), ...} return 1, "a" end)");
  // The length is explicit so that the leading NUL becomes part of the string; the call has to
  // pass all three bytes.
  const std::string bytes("\0\x01\xff", 3);
  std::vector<lua::Value> args{"OnNetPacket", 7, 3, std::string_view(bytes), "e", 6.5};
  std::optional<std::vector<lua::Value>> results;
  EXPECT_STACK_BALANCED(state, results = state.CallByName("Event.Brocast", args));
  ASSERT_TRUE(results);
  ASSERT_EQ(results->size(), 2u);
  EXPECT_EQ((*results)[0].AsNumber(), 1);
  EXPECT_EQ((*results)[1].AsString(), "a");
  auto seen = Run("return received.n, received[1], received[2], received[3], received[4], received[6]");
  EXPECT_EQ(seen[0].AsNumber(), 6);
  EXPECT_EQ(seen[1].AsString(), "OnNetPacket");
  EXPECT_EQ(seen[2].AsNumber(), 7);
  EXPECT_EQ(seen[3].AsNumber(), 3);
  EXPECT_EQ(seen[4].AsString(), bytes);
  EXPECT_EQ(seen[5].AsNumber(), 6.5);

  // The variadic form pushes host values directly.
  EXPECT_STACK_BALANCED(state, results = state.CallByName("Event.Brocast", "x", 1));
  EXPECT_EQ(Run("return received.n")[0].AsNumber(), 2);
}

TEST_F(CallByNameTest, NothingAtTheNameIsNoneAndNoResultsIsEmpty) {
  Run("A = {b = {}} function A.b.quiet() end");
  // Each of these yields nullopt, including a step into a function (A.b.quiet.x) and empty parts
  // in the middle or at the end.
  for (const char* name : {"Missing.Func", "A.b.none", "A.b.quiet.x", "", "A..b", "A.b."}) {
    std::optional<std::vector<lua::Value>> results;
    EXPECT_STACK_BALANCED(state, results = state.CallByName(name, std::span<const lua::Value>{}));
    EXPECT_FALSE(results) << name;
  }
  // A function that exists but returns nothing gives an empty vector, so callers can tell "not
  // there" from "ran without results".
  auto quiet = state.CallByName("A.b.quiet", std::span<const lua::Value>{});
  ASSERT_TRUE(quiet);
  EXPECT_TRUE(quiet->empty());
}

TEST_F(CallByNameTest, ScriptErrorsAndNonFunctionsRaiseWithTheStackBalanced) {
  Run("T = {x = 1} function T.fail(a) error('bad ' .. a) end");
  EXPECT_STACK_BALANCED(state, {
    try {
      state.CallByName("T.fail", "input");
      ADD_FAILURE() << "no error";
    } catch (const lua::ScriptError& e) {
      EXPECT_EQ(e.message(), "test:1: bad input");
    }
  });
  // The name leads to a number, which raises a TypeError before any call is made.
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(state.CallByName("T.x", 1), lua::TypeError));
  // Names reached through __index are found like t[k] finds them.
  Run("setmetatable(_G, {__index = function(t, k) if k == 'Lazy' then return {F = function() return 'lazy' end} end end})");
  std::optional<std::vector<lua::Value>> lazy;
  EXPECT_STACK_BALANCED(state, lazy = state.CallByName("Lazy.F", std::span<const lua::Value>{}));
  ASSERT_TRUE(lazy);
  EXPECT_EQ(lazy->at(0).AsString(), "lazy");
  // The metamethod returns nil for names other than 'Lazy', so the lookup ends with nothing found
  // and raises no error.
  EXPECT_FALSE(state.CallByName("Nothing.F", 1));
  // Removed again so that the global lookup of T that follows does not depend on this metamethod.
  Run("setmetatable(_G, nil)");
  // An __index that raises is a script error too, not an escape through the host.
  Run("setmetatable(T, {__index = function() error('no such key') end})");
  // T has no field `y`, so the lookup itself runs the raising __index, before there is a function
  // to call.
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(state.CallByName("T.y", 1), lua::ScriptError));
}

TEST_F(CallByNameTest, AfterCloseItRaisesStateClosed) {
  state.Close();
  EXPECT_THROW(state.CallByName("f", 1), lua::StateClosed);
  EXPECT_THROW(state.ClassTable("Test.X"), lua::StateClosed);
}

TEST_F(CallByNameTest, ClassTableFindsBoundClassesByFullName) {
  lua::Class<void>(state, "Test.Tools").Static("Twice", [](int n) { return 2 * n; });
  std::optional<lua::Table> table;
  EXPECT_STACK_BALANCED(state, table = state.ClassTable("Test.Tools"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Get<lua::Value>("Twice").kind(), lua::Value::Kind::Function);
  // Neither the last part of the name nor the prefix in front of it matches; 'Test' merely
  // contains the class and is not one.
  EXPECT_FALSE(state.ClassTable("Tools"));
  EXPECT_FALSE(state.ClassTable("Test"));
}

}  // namespace
