/*
 * Checks how Util turns Lua values into numbers, and its random, id, time, container and
 * field-lookup helpers. The number tests are tables of inputs and results that pin down rounding,
 * range limits and what counts as decimal text. Nil converts to zero, while a value that cannot be
 * converted throws std::invalid_argument. The field checker is tested through scripts in a real
 * Lua state, with small C++ classes bound for the purpose.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/util/UtilValues.h"
#include "platform/engine/core/Engine.h"
#include "platform/lua/Class.h"
#include "tests/support/LuaStack.h"

namespace Util = Tessaro::Util;
using lua::Value;

namespace {

TEST(UtilValues, IntRoundsHalvesToEvenAndParsesDecimalText) {
  struct Case {
    Value in;
    int out;
  };
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is judged after
  // rounding, so 2147483647.4 still fits. Text may carry a sign and surrounding blanks.
  for (const auto& c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{2.4999, 2}, Case{2.6, 3},
                        Case{0.5, 0}, Case{17, 17}, Case{"17", 17}, Case{" -8 ", -8}, Case{"+5", 5}, Case{Value(), 0},
                        Case{2147483647.4, 2147483647}, Case{-2147483648.0, std::numeric_limits<int>::min()}}) {
    // The label depends on the kind of value: nil has neither text nor number, and a string is
    // shown as it stands.
    SCOPED_TRACE(c.in.isNil() ? std::string("nil") : c.in.kind() == Value::Kind::String ? c.in.AsString()
                                                                                           : std::to_string(c.in.AsNumber()));
    EXPECT_EQ(Util::Int(c.in), c.out);
  }
}

TEST(UtilValues, IntFailsForValuesItCannotConvert) {
  // 2147483647.5 rounds to the even 2147483648, one past the largest int. The text 1.5 fails
  // although the number 1.5 would be rounded, and a boolean does not count as 0 or 1.
  for (const Value& bad : {Value("abc"), Value("1.5"), Value(""), Value("12abc"), Value(2147483647.5),
                           Value(2147483648.0), Value(std::nan("")), Value(INFINITY), Value(true),
                           Value("99999999999")}) {
    EXPECT_THROW(Util::Int(bad), std::invalid_argument);
  }
}

TEST(UtilValues, LongCoversSixtyFourBits) {
  // Text is parsed as an integer and not by way of a double, which could not hold this value
  // exactly.
  EXPECT_EQ(Util::Long(Value("9223372036854775807")), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Util::Long(Value(9007199254740993.0)), 9007199254740992);  // the double it is
  EXPECT_EQ(Util::Long(Value(4.5)), 4);
  EXPECT_EQ(Util::Long(Value()), 0);
  EXPECT_THROW(Util::Long(Value("9223372036854775808")), std::invalid_argument);
  // This double is exactly 2 to the power 63, one above the largest 64-bit value.
  EXPECT_THROW(Util::Long(Value(9223372036854775808.0)), std::invalid_argument);
}

TEST(UtilValues, FloatRoundsTheSinglePrecisionValueToTwoDecimals) {
  struct Case {
    Value in;
    float out;
  };
  // 0.125 is exact in binary, so it is a true half: 12.5 hundredths go to the even 12. Text takes
  // the same path, and 1.005 as a float lies just below the half, giving 1.0.
  for (const auto& c : {
           Case{0.125, 0.12f},
           Case{0.125000001, 0.12f},  // the same float as 0.125: rounding the double would give 0.13
           Case{0.135, 0.14f},        // as a float it lies above the half
           Case{2.675, 2.67f},        // as a float it lies below the half
           Case{"1.005", 1.0f},
           Case{-0.125, -0.12f},
           Case{Value(), 0.0f},
           Case{3, 3.0f},
       }) {
    EXPECT_EQ(Util::Float(c.in), c.out);
  }
  EXPECT_THROW(Util::Float(Value("x")), std::invalid_argument);
  EXPECT_THROW(Util::Float(Value(false)), std::invalid_argument);
}

TEST(UtilValues, RandomUsesTheEngineRangeRules) {
  engine::Engine engine;
  for (int i = 0; i < 200; ++i) {
    // The upper bound is excluded for integers, so 1 is the only possible result. The float
    // overload may return both of its bounds.
    EXPECT_EQ(Util::Random(1, 2), 1);
    int r = Util::Random(0, 10);
    EXPECT_TRUE(r >= 0 && r < 10);
    float f = Util::Random(-1.0f, 1.0f);
    EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
  }
  // An empty integer range gives its lower bound and does not fail.
  EXPECT_EQ(Util::Random(5, 5), 5);
}

TEST(UtilValues, UidAndTime) {
  // The result is what follows the last underscore. Without one it is the whole text, and after a
  // trailing one it is empty.
  EXPECT_EQ(Util::Uid("1_2_345"), "345");
  EXPECT_EQ(Util::Uid("abc"), "abc");
  EXPECT_EQ(Util::Uid("a_"), "");
  EXPECT_EQ(Util::Uid(""), "");
  using namespace std::chrono;
  // The clock is read on both sides of the call, in whole milliseconds since the epoch, so the
  // result must lie between the two readings without any tolerance.
  auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  auto t = Util::GetTime();
  auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_LE(before, t);
  EXPECT_LE(t, after);
}

TEST(UtilValues, ContainerFactoriesAndDictionaryReads) {
  auto list = Util::ListString();
  EXPECT_EQ(list.Count(), 0);
  list.Add("x");
  list.Add("y");
  auto values = Util::ListStringToList(list);
  ASSERT_EQ(values.Count(), 2);
  EXPECT_EQ(values.Get(1).AsString(), "y");
  EXPECT_EQ(Util::NewStringDict().Count(), 0);
  EXPECT_EQ(Util::NewIntDict().Count(), 0);

  auto shared = std::make_shared<Tessaro::ValueList>();
  shared->Add(Value(1));
  Tessaro::ValueDict dict;
  // The three entries stand for the cases of a list lookup: a wrapped list, a nil and a value of
  // another kind.
  dict.Add("list", Value::Host(shared));
  dict.Add("none", Value());
  dict.Add("text", Value("t"));
  EXPECT_EQ(Util::GetObjectFromDict(dict, "text").AsString(), "t");
  EXPECT_THROW(Util::GetObjectFromDict(dict, "missing"), std::out_of_range);
  EXPECT_EQ(Util::GetListFromDict(dict, "list"), shared) << "the list itself, not a copy";
  // A key that is present with nil gives null, whereas an absent key throws.
  EXPECT_EQ(Util::GetListFromDict(dict, "none"), nullptr);
  EXPECT_THROW(Util::GetListFromDict(dict, "text"), std::invalid_argument);
  EXPECT_THROW(Util::GetListFromDict(dict, "missing"), std::out_of_range);
}

// GetFieldChecker reads the properties of bound classes in a real Lua state.
struct Probe {
  virtual ~Probe() = default;
  std::string name = "probe";
  bool flag = false;
  // Left empty, so its property yields nothing, unlike flag, whose false is still a value.
  std::optional<int> maybe;
};
struct DerivedProbe : Probe {};

class FieldCheckerTest : public testsupport::LuaTest {
 protected:
  FieldCheckerTest() {
    lua::Class<Probe>(state, "Test.Probe")
        .Constructor<>()
        .Property("name", [](const Probe& p) { return p.name; })
        .Property("flag", [](const Probe& p) { return p.flag; })
        .Property("maybe", [](const Probe& p) { return p.maybe; })
        .Property("broken", [](const Probe&) -> int { throw std::runtime_error("getter failed"); })
        .Method("Act", [](Probe&) {});
    // Adds no properties of its own, so a name found on a DerivedProbe must come from the base
    // class.
    lua::Class<DerivedProbe, Probe>(state, "Test.DerivedProbe").Constructor<>();
    // Registered as a raw C function, so it reads its arguments from the Lua stack itself.
    lua_pushcfunction(state.raw(), &Util::GetFieldChecker);
    lua_setglobal(state.raw(), "GetFieldChecker");
  }
};

TEST_F(FieldCheckerTest, TrueForPropertiesWithAValueFalseOtherwise) {
  auto r = Run(R"(
    local p, d = Test.Probe.New(), Test.DerivedProbe.New()
    return GetFieldChecker(p, "name"), GetFieldChecker(p, "flag"), GetFieldChecker(p, "maybe"),
           GetFieldChecker(p, "nothing"), GetFieldChecker(p, "Act"), GetFieldChecker(d, "name"),
           GetFieldChecker({name = 1}, "name"), GetFieldChecker(nil, "name"), GetFieldChecker("s", "len"))");
  ASSERT_EQ(r.size(), 9u);
  // In call order: flag is false but present, so it counts. The empty maybe, the unknown name and
  // the method Act do not. The derived object inherits name. A plain table, nil and a string are
  // not bound objects and give false without an error.
  const bool expected[] = {true, true, false, false, false, true, false, false, false};
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].AsBool(), expected[i]) << i;
}

TEST_F(FieldCheckerTest, AGetterErrorReachesTheScript) {
  auto r = Run(R"(
    local ok, err = pcall(GetFieldChecker, Test.Probe.New(), "broken")
    return ok, tostring(err))");
  // pcall turns the error into false plus a message, in which the text of the C++ exception must
  // still be found.
  EXPECT_FALSE(r[0].AsBool());
  EXPECT_NE(r[1].AsString().find("getter failed"), std::string::npos) << r[1].AsString();
}

}  // namespace
