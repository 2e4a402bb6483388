// Marshalling traits, both directions, through real scripts.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/lua/Class.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

using lua::Value;

// Sends values from Lua through bound C++ functions and back, and compares what arrives on either
// side. SetUp registers small global functions, one per parameter type; most return the same type,
// so a single script call exercises both reading an argument and pushing a result. The tests then
// run scripts against these globals and check the returned values, or the exact error text when an
// argument does not fit. The last tests go the other way: the host calls Lua functions with typed
// results, holds values of each kind, and converts functions in both directions.
enum class Channel : uint8_t { Google = 1, Apple = 2 };

class StackTest : public testsupport::LuaTest {
 protected:
  void SetUp() override {
    auto g = state.Globals();
    g.SetFunction("int8", [](int8_t v) { return v; });
    g.SetFunction("uint16", [](uint16_t v) { return v; });
    g.SetFunction("int32", [](int32_t v) { return v; });
    g.SetFunction("int64", [](int64_t v) { return v; });
    g.SetFunction("uint64", [](uint64_t v) { return v; });
    g.SetFunction("float", [](float v) { return v; });
    g.SetFunction("double", [](double v) { return v; });
    // Negated, so the result proves that the argument was read and not merely passed along.
    g.SetFunction("bool", [](bool v) { return !v; });
    g.SetFunction("text", [](const std::string& v) { return v + "!"; });
    g.SetFunction("view", [](std::string_view v) { return v.size(); });
    g.SetFunction("bytes", [](std::vector<std::byte> v) { return v; });
    // Swaps the two enumerators, so channel(2) comes back as 1.
    g.SetFunction("channel", [](Channel c) { return c == Channel::Apple ? Channel::Google : Channel::Apple; });
    g.SetFunction("maybe", [](std::optional<int> v) { return v ? *v * 2 : -1; });
    g.SetFunction("vec2", [](engine::Vector2 v) { return engine::Vector2{v.x * 2, v.y * 2}; });
    g.SetFunction("vec3", [](engine::Vector3 v) { return v + engine::Vector3{1, 1, 1}; });
    g.SetFunction("sum", [](const std::vector<int>& list) {
      int total = 0;
      for (int v : list) total += v;
      return total;
    });
    g.SetFunction("reverse", [](std::vector<std::string> list) {
      return std::vector<std::string>(list.rbegin(), list.rend());
    });
    // Packs two sizes into one number: {{1}, {1, 2, 3}} has 2 rows and 3 items in the last, giving
    // 2 * 100 + 3 = 203. The outer list must not be empty, because back() needs a row.
    g.SetFunction("grid", [](std::vector<std::vector<int>> rows) { return rows.size() * 100 + rows.back().size(); });
    // std::map iterates in key order, so the text is the same whatever order Lua walks the table
    // in: {b = 2, a = 1} gives "a=1;b=2;".
    g.SetFunction("keys", [](const std::map<std::string, int>& map) {
      std::string out;
      for (const auto& [k, v] : map) out += k + "=" + std::to_string(v) + ";";
      return out;
    });
    // Takes an unordered map and returns an ordered one, which covers reading the first type and
    // pushing the second with integer keys.
    g.SetFunction("ids", [](const std::unordered_map<uint16_t, std::string>& map) {
      return std::map<uint16_t, std::string>(map.begin(), map.end());
    });
    g.SetFunction("kind", [](const Value& v) { return std::string(v.typeName()); });
  }
};

TEST_F(StackTest, NumbersInRangeCrossBothWays) {
  // The small types are tried at their limits. For the 64-bit ones 2^53 is used, since a Lua
  // number is a double and holds every integer exactly up to that size.
  auto r = Run(
      "return int8(-128), int8(127), uint16(65535), int32(-2147483648), int64(2^53), uint64(2^53),"
      " float(0.5), double(-1e300)");
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0].AsNumber(), -128);
  EXPECT_EQ(r[1].AsNumber(), 127);
  EXPECT_EQ(r[2].AsNumber(), 65535);
  EXPECT_EQ(r[3].AsNumber(), -2147483648.0);
  EXPECT_EQ(r[4].AsNumber(), 9007199254740992.0);
  EXPECT_EQ(r[5].AsInteger<uint64_t>(), 9007199254740992ull);
  EXPECT_EQ(r[6].AsNumber(), 0.5);
  EXPECT_EQ(r[7].AsNumber(), -1e300);
}

TEST_F(StackTest, IntegerParametersRejectFractionsAndOutOfRange) {
  struct Case {
    const char* call;
    const char* message;
  };
  // Some rows guard cases that a plain range comparison gets wrong. nan compares false with both
  // limits, so it has to be refused explicitly. 2^63 is one above the int64 maximum, yet that
  // maximum rounds to 2^63 when converted to double, so comparing with `>` would let it through.
  // An enum reports the range of its underlying uint8_t, and an optional reports the range of the
  // type inside it.
  const Case cases[] = {
      {"int8(128)", "bad argument #1 to 'int8' (integer in [-128, 127] expected, got 128)"},
      {"int8(1.5)", "bad argument #1 to 'int8' (integer in [-128, 127] expected, got 1.5)"},
      {"uint16(-1)", "bad argument #1 to 'uint16' (integer in [0, 65535] expected, got -1)"},
      {"uint16(65536)", "bad argument #1 to 'uint16' (integer in [0, 65535] expected, got 65536)"},
      {"int32('7')", "bad argument #1 to 'int32' (integer in [-2147483648, 2147483647] expected, got string)"},
      {"int32(0/0)", "bad argument #1 to 'int32' (integer in [-2147483648, 2147483647] expected, got nan)"},
      {"int64(2^63)", "bad argument #1 to 'int64' (integer in [-9223372036854775808, 9223372036854775807] "
                      "expected, got 9.2233720368548e+18)"},
      {"uint64(-1)", "bad argument #1 to 'uint64' (integer in [0, 18446744073709551615] expected, got -1)"},
      {"int32()", "'int32' takes 1 argument, got 0"},
      {"int32(1, 2)", "'int32' takes 1 argument, got 2"},
      {"double('x')", "bad argument #1 to 'double' (number expected, got string)"},
      {"bool(nil)", "bad argument #1 to 'bool' (boolean expected, got nil)"},
      {"bool(0)", "bad argument #1 to 'bool' (boolean expected, got 0)"},
      {"text({})", "bad argument #1 to 'text' (string expected, got table)"},
      {"bytes(12)", "bad argument #1 to 'bytes' (byte string expected, got 12)"},
      {"channel(1.25)", "bad argument #1 to 'channel' (integer in [0, 255] expected, got 1.25)"},
      {"maybe('x')", "bad argument #1 to 'maybe' (integer in [-2147483648, 2147483647] expected, got string)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Called from a line of script, the error carries the line's position.
    EXPECT_EQ(ErrorOf(c.call), std::string("test:1: ") + c.message);
  }
}

TEST_F(StackTest, ScalarsStringsAndBytes) {
  // The backslashes are doubled so that Lua, not C++, decodes the escapes, which are decimal
  // there: \195\169 are the bytes C3 A9. maybe() shows that a trailing optional may be left out,
  // while int32() without its argument is an error.
  auto r = Run(
      "return bool(false), text('h\\195\\169llo'), text(12), view('a\\0b'), bytes('\\0\\1\\255'),"
      " channel(2), maybe(nil), maybe(), maybe(4)");
  EXPECT_TRUE(r[0].AsBool());
  EXPECT_EQ(r[1].AsString(), "h\xC3\xA9llo!");
  EXPECT_EQ(r[2].AsString(), "12!");  // a number converts, as in Lua
  EXPECT_EQ(r[3].AsNumber(), 3);      // embedded NUL kept
  // The length is given because construction from a bare literal would stop at the leading NUL.
  EXPECT_EQ(r[4].AsString(), std::string("\0\1\xFF", 3));
  EXPECT_EQ(r[5].AsNumber(), 1);
  EXPECT_EQ(r[6].AsNumber(), -1);
  EXPECT_EQ(r[7].AsNumber(), -1);
  EXPECT_EQ(r[8].AsNumber(), 8);
}

TEST_F(StackTest, VectorsAreTables) {
  // vec2 doubles its fields and vec3 adds 1 to each, so {1, 2.5} becomes {2, 5} and {1, 2, 3}
  // becomes {2, 3, 4}.
  auto r = Run(
      "local a = vec2({x = 1, y = 2.5}) local b = vec3({x = 1, y = 2, z = 3}) local c = vec3({x = 1, y = 2})"
      " return a.x, a.y, a.z, b.x, b.y, b.z, c.z");
  EXPECT_EQ(r[0].AsNumber(), 2);
  EXPECT_EQ(r[1].AsNumber(), 5);
  // A Vector2 is pushed without a z field.
  EXPECT_TRUE(r[2].isNil());
  EXPECT_EQ(r[3].AsNumber(), 2);
  EXPECT_EQ(r[4].AsNumber(), 3);
  EXPECT_EQ(r[5].AsNumber(), 4);
  EXPECT_EQ(r[6].AsNumber(), 1);  // a missing z reads as 0
  EXPECT_EQ(ErrorOf("vec2({x = 1})"), "test:1: bad argument #1 to 'vec2' (Vector2 {x=, y=} expected, got table)");
  // A z that is absent is accepted, but one of the wrong type is not, so the two cases must be
  // told apart when the table is read.
  EXPECT_EQ(ErrorOf("vec3({x = 1, y = 2, z = 'a'})"),
            "test:1: bad argument #1 to 'vec3' (Vector3 {x=, y=, z=} expected, got table)");
}

TEST_F(StackTest, ListsAndMaps) {
  auto r = Run(
      "local names = reverse({'a', 'b', 'c'})"
      " local ids = ids({[7] = 'seven', [65535] = 'max'})"
      " return sum({1, 2, 3}), sum({}), names[1], #names, grid({{1}, {1, 2, 3}}),"
      "  keys({b = 2, a = 1}), ids[7], ids[65535]");
  EXPECT_EQ(r[0].AsNumber(), 6);
  EXPECT_EQ(r[1].AsNumber(), 0);
  EXPECT_EQ(r[2].AsString(), "c");
  EXPECT_EQ(r[3].AsNumber(), 3);
  EXPECT_EQ(r[4].AsNumber(), 203);
  EXPECT_EQ(r[5].AsString(), "a=1;b=2;");
  EXPECT_EQ(r[6].AsString(), "seven");
  EXPECT_EQ(r[7].AsString(), "max");

  // Errors inside a container name the place as the script knows it: list positions count from 1,
  // and map entries are named by their key.
  EXPECT_EQ(ErrorOf("sum({1, 'x'})"),
            "test:1: bad argument #1 to 'sum' (element 2: integer in [-2147483648, 2147483647] expected, got string)");
  EXPECT_EQ(ErrorOf("ids({[70000] = 'x'})"),
            "test:1: bad argument #1 to 'ids' (entry 70000: integer in [0, 65535] expected, got 70000)");
  EXPECT_EQ(ErrorOf("sum(3)"), "test:1: bad argument #1 to 'sum' (table expected, got 3)");
}

TEST_F(StackTest, HostReadsTypedResults) {
  Run("function pair() return 42, 'x' end function none() end function frac() return 2.5 end");
  auto pair = state.GetFunction("pair");
  ASSERT_TRUE(pair);
  // The second result, 'x', is dropped, and it must leave the stack as well for the balance check
  // to hold.
  EXPECT_STACK_BALANCED(state, EXPECT_EQ(pair->Call<int>(), 42));
  EXPECT_STACK_BALANCED(state, EXPECT_EQ(pair->Call<std::optional<int>>(), 42));
  // With no results at all, an optional reads as nullopt, whereas the std::string below raises a
  // TypeError.
  EXPECT_STACK_BALANCED(state, EXPECT_EQ(state.GetFunction("none")->Call<std::optional<int>>(), std::nullopt));
  EXPECT_STACK_BALANCED(state, {
    try {
      // A failed conversion of a result is labelled "result:" instead of carrying an argument
      // number.
      state.GetFunction("frac")->Call<int>();
      ADD_FAILURE() << "no error";
    } catch (const lua::TypeError& e) {
      EXPECT_STREQ(e.what(), "result: integer in [-2147483648, 2147483647] expected, got 2.5");
    }
  });
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(state.GetFunction("none")->Call<std::string>(), lua::TypeError));
}

TEST_F(StackTest, ValuesKeepEveryKind) {
  // The coroutine has no kind of its own and is reported as Other, but it must still be held well
  // enough to be passed back as a thread.
  auto r = Run("return nil, true, 1.5, 'text', {}, print, coroutine.create(print)");
  ASSERT_EQ(r.size(), 7u);
  const Value::Kind kinds[] = {Value::Kind::Nil,   Value::Kind::Boolean,  Value::Kind::Number, Value::Kind::String,
                               Value::Kind::Table, Value::Kind::Function, Value::Kind::Other};
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].kind(), kinds[i]) << i;

  // And back: the script sees each of them as it was.
  auto echo = Run("return function(...) local out = {} for i = 1, select('#', ...) do"
                  " out[i] = type((select(i, ...))) end return table.concat(out, ',') end")[0];
  // The first argument is nil, so the script counts with select('#', ...), which includes nils.
  EXPECT_STACK_BALANCED(state, EXPECT_EQ(echo.AsFunction().Call<std::string>(r[0], r[1], r[2], r[3], r[4], r[5], r[6]),
                                         "nil,boolean,number,string,table,function,thread"));
  EXPECT_EQ(Run("return kind(nil), kind(2), kind('s'), kind({})")[3].AsString(), "table");
  // Reading a held number as a string is a type error, although a bound function with a string
  // parameter accepts one, as text(12) does.
  EXPECT_THROW(r[2].AsString(), lua::TypeError);
}

TEST_F(StackTest, FunctionsBecomeStdFunctionsAndBack) {
  state.Globals().SetFunction("apply", [](std::function<int(int)> f, int v) { return f(v); });
  state.Globals().SetFunction("adder", [](int n) { return std::function<int(int)>([n](int v) { return v + n; }); });
  // Covers a Lua function read as std::function (5 * 3 = 15), a std::function called from Lua (5 +
  // 10 = 15), and one that goes out to Lua and comes back as an argument (1 + 1 = 2).
  auto r = Run("return apply(function(v) return v * 3 end, 5), adder(10)(5), apply(adder(1), 1)");
  EXPECT_EQ(r[0].AsNumber(), 15);
  EXPECT_EQ(r[1].AsNumber(), 15);
  EXPECT_EQ(r[2].AsNumber(), 2);
  // A script error inside the std::function comes back to the script that called.
  EXPECT_EQ(ErrorOf("apply(function() error('inner') end, 1)"), "test:1: inner");
}

}  // namespace
