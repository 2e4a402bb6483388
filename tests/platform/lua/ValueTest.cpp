// Functions, tables and dynamic values held by host code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/lua/Class.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

using lua::Value;

struct Token {
  int id = 0;
};

class Item : public engine::Object {
 public:
  using Object::Object;
};

class ValueTest : public testsupport::LuaTest {
 protected:
  // Turns the outcome of f into one string, so a single comparison checks both the kind of error
  // and its text. A ScriptError gives its bare message, another lua::Error gets the "lua::Error: "
  // prefix, and a normal return gives "(no error)". Exceptions of other types pass through and
  // fail the test.
  std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const lua::ScriptError& e) {
      return e.message();
    } catch (const lua::Error& e) {
      return std::string("lua::Error: ") + e.what();
    }
    return "(no error)";
  }
};

TEST_F(ValueTest, CallsPassEveryArgumentAndCollectEveryResult) {
  auto count = Run("return function(...) return select('#', ...), ... end")[0].AsFunction();
  // The script returns the argument count first, so argument n comes back at index n and four
  // arguments give 5 results. The nullptr arrives as nil and still counts, because select('#',
  // ...) includes nils.
  auto results = count.CallMulti(1, "two", nullptr, 4.5);
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].AsNumber(), 4);
  EXPECT_EQ(results[2].AsString(), "two");
  EXPECT_TRUE(results[3].isNil());
  EXPECT_EQ(results[4].AsNumber(), 4.5);

  std::vector<Value> args{Value(7), Value(), Value("x")};
  auto viaValues = count.CallValues(args);
  EXPECT_EQ(viaValues[0].AsNumber(), 3);
  EXPECT_EQ(viaValues[3].AsString(), "x");

  auto none = Run("return function() end")[0].AsFunction();
  // A call without results must give an empty vector and leave nothing on the Lua stack.
  EXPECT_STACK_BALANCED(state, EXPECT_TRUE(none.CallMulti().empty()));
  auto two = Run("return function() return 1, 'a' end")[0].AsFunction();
  EXPECT_STACK_BALANCED(state, EXPECT_EQ(two.CallMulti().size(), 2u));
}

TEST_F(ValueTest, CopiesShareOneReference) {
  auto f = Run("return function() return 1 end")[0].AsFunction();
  lua::Function copy = f;
  EXPECT_EQ(copy.Call<int>(), 1);
  // Releasing through one copy ends the shared reference, so the other copy turns invalid too and
  // its call reports a released function. A default-constructed Function has never held one and
  // reports an empty reference instead.
  f.Release();
  EXPECT_FALSE(copy.valid());
  EXPECT_EQ(ErrorOf([&] { copy.Call(); }), "lua::Error: call of a released function reference");
  EXPECT_EQ(ErrorOf([] { lua::Function().Call(); }), "lua::Error: call of an empty function reference");
}

TEST_F(ValueTest, TablesHonourTheirMetamethods) {
  Run(R"(
    plain = {a = 1, [2] = 'two', nested = {x = 5}}
    log = {}
    proxy = setmetatable({}, {
      __index = function(t, k) return 'got ' .. k end,
      __newindex = function(t, k, v) log[#log + 1] = k .. '=' .. tostring(v) end,
    })
    angry = setmetatable({}, {__index = function() error('no reading') end})
  )");
  auto plain = *state.GetTable("plain");
  EXPECT_EQ(plain.Get<int>("a"), 1);
  EXPECT_EQ(plain.Get<std::string>(2), "two");
  EXPECT_EQ(plain.Get<lua::Table>("nested").Get<int>("x"), 5);
  EXPECT_TRUE(plain.Get("missing").isNil());
  EXPECT_EQ(plain.Get<std::optional<int>>("missing"), std::nullopt);
  plain.Set("b", std::vector<int>{1, 2});
  EXPECT_EQ(Run("return #plain.b")[0].AsNumber(), 2);
  EXPECT_EQ(plain.Get<lua::Table>("b").Length(), 2u);

  auto proxy = *state.GetTable("proxy");
  EXPECT_EQ(proxy.Get<std::string>("key"), "got key");
  // __newindex stores nothing in the proxy and only appends to log, so log[1] proves that Set went
  // through the metamethod.
  proxy.Set("k", 3);
  EXPECT_EQ(Run("return log[1]")[0].AsString(), "k=3");

  EXPECT_STACK_BALANCED(state, {
    try {
      // The value at the key is a table, so the conversion must throw; ADD_FAILURE catches a
      // silent return. The surrounding macro checks that the throw leaves the stack balanced.
      plain.Get<int>("nested");
      ADD_FAILURE();
    } catch (const lua::TypeError& e) {
      EXPECT_STREQ(e.what(), "field 'nested': integer in [-2147483648, 2147483647] expected, got table");
    }
  });
  EXPECT_STACK_BALANCED(state, EXPECT_EQ(ErrorOf([&] { state.GetTable("angry")->Get("x"); }), "test:8: no reading"));
}

TEST_F(ValueTest, HostValuesRoundTripWithTheirIdentity) {
  lua::Class<Token>(state, "Test.Token").Field("id", &Token::id);
  lua::Class<Item>(state, "Test.Item");
  Item item("i");
  auto token = std::make_shared<Token>();
  lua::ByteArray bytes(std::string_view("ab"));
  Value values[] = {Value(&item), Value::Host(token), Value(bytes)};
  // The script keeps its arguments in the global seen, so later calls can compare against the very
  // userdata of the first push.
  auto identity = Run("return function(a, b, c) seen = {a, b, c} return a, b, c end")[0].AsFunction();
  auto back = identity.CallValues(values);
  EXPECT_EQ(back[0].AsObject<Item>(), &item);
  EXPECT_EQ(back[1].AsHost<Token>(), token);
  EXPECT_TRUE(back[2].AsByteArray().SameAs(bytes));
  // Pushed again, each is the userdata the script already holds.
  auto same = Run("return function(a, b, c) return rawequal(a, seen[1]) and rawequal(b, seen[2]) and rawequal(c, seen[3]) end")[0]
                  .AsFunction();
  // rawequal skips __eq, so it holds only when each push finds the existing userdata and makes no
  // second one. The next line repeats this with the host's own pointers in place of the returned
  // values.
  EXPECT_TRUE(same.Call<bool>(back[0], back[1], back[2]));
  EXPECT_TRUE(same.Call<bool>(&item, token, bytes));
  EXPECT_THROW(back[1].AsHost<Item>(), lua::TypeError);

  // Engine objects are held weakly: destroyed, they read as none and push as nil.
  struct Doomed : Item {
    using Item::Item;
    void Kill() { MarkDestroyed(); }
  } doomed("d");
  Value weak(&doomed);
  // The C++ object is still alive on the stack here; the destroyed mark alone makes the held value
  // read as null.
  doomed.Kill();
  EXPECT_EQ(weak.AsObject(), nullptr);
  EXPECT_TRUE(Run("return function(v) return v == nil end")[0].AsFunction().Call<bool>(weak));
}

TEST_F(ValueTest, PushingAnUnboundHostObjectFailsCleanly) {
  auto f = Run("return function(x) return x end")[0].AsFunction();
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(f.Call(std::make_shared<Token>()), lua::Error));
  // Neither Token nor Orphan is registered through lua::Class in this test, so both the shared
  // host object and the engine object must be refused with the stack left as it was.
  struct Orphan : engine::Object {};
  Orphan orphan;
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(f.Call(&orphan), lua::Error));
}

TEST_F(ValueTest, TableSetFunctionBindsWithTheErrorBoundary) {
  auto table = state.NewTable();
  // The name given here is the one the argument error shows: 'Half', without the T the table is
  // stored under. 8 passes as an integer and gives 4, while 0.5 is refused before the lambda runs.
  table.SetFunction("Half", [](int v) { return v / 2; });
  state.Globals().Set("T", table);
  EXPECT_EQ(Run("return T.Half(8)")[0].AsNumber(), 4);
  EXPECT_EQ(ErrorOf([&] { Run("T.Half(0.5)"); }),
            "test:1: bad argument #1 to 'Half' (integer in [-2147483648, 2147483647] expected, got 0.5)");
}

}  // namespace
