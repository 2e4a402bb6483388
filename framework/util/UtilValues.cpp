/*
 * Turns script values into C++ numbers under fixed rounding and parsing rules, and supplies the
 * small helpers for random numbers, time, ids and host containers. Int and Long share one template
 * that rounds, checks the range and parses text; Float follows the same pattern but narrows to
 * single precision before it rounds. Bad input leaves the conversions as std::invalid_argument.
 * GetFieldChecker stands apart: it works on the raw Lua stack and must hold no C++ object that
 * needs a destructor.
 */
#include "framework/util/UtilValues.h"

#include <lua.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/core/Engine.h"
#include "platform/lua/Class.h"

namespace Tessaro::Util {

namespace {

// The result is a view into the caller's text, so that text must outlive it. Text made of blanks
// alone gives an empty view, which the callers refuse.
std::string_view Trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Nearest integer, halves to the even one, whatever the floating-point mode.
double RoundHalfEven(double d) {
  double floor = std::floor(d);
  double diff = d - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  // Only an exact half gets here, and the even neighbour wins: 2.5 has floor 2 and stays 2, 3.5
  // has floor 3 and goes to 4, -2.5 has floor -3 and goes to -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

template <typename T>
T ToInteger(const lua::Value& value, std::string_view typeName) {
  switch (value.kind()) {
    case lua::Value::Kind::Nil:
      return 0;
    case lua::Value::Kind::Number: {
      const double d = value.AsNumber();
      const double r = std::isfinite(d) ? RoundHalfEven(d) : d;
      // Both bounds are powers of two, so the comparisons are exact.
      const double low = -std::ldexp(1.0, std::numeric_limits<T>::digits);
      const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);
      // The test is negated so that NaN, which fails every comparison, is refused too. The upper
      // bound is exclusive because the largest int64_t has no exact double. For int, 2147483647.4
      // rounds to 2147483647 and passes, while 2147483647.5 rounds to 2147483648 and throws.
      if (!(r >= low && r < high))
        throw std::invalid_argument("the number " + std::to_string(d) + " is out of range for " +
                                    std::string(typeName));
      return static_cast<T>(r);
    }
    case lua::Value::Kind::String: {
      const std::string& text = value.AsString();
      std::string_view s = Trimmed(text);
      // std::from_chars takes a minus sign but no plus, so a leading plus is dropped by hand.
      if (s.starts_with('+')) s.remove_prefix(1);
      T out{};
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
      // This has to come before the next test, which would report an oversized number as not being
      // an integer.
      if (ec == std::errc::result_out_of_range)
        throw std::invalid_argument("\"" + text + "\" is out of range for " + std::string(typeName));
      // Parsing stops at the first character that does not fit, so the end must be the end of the
      // text. "3.5" stops at the dot and is refused, although the number 3.5 gives 4.
      if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument("\"" + text + "\" is not a decimal integer");
      return out;
    }
    default:
      throw std::invalid_argument("cannot convert a " + std::string(value.typeName()) + " to " +
                                  std::string(typeName));
  }
}

}  // namespace

int Int(const lua::Value& value) { return ToInteger<int>(value, "a 32-bit integer"); }

// A number passes through a double, which holds every whole value only up to 2^53. Text is parsed
// straight into 64 bits, so "9007199254740993" keeps its last digit.
int64_t Long(const lua::Value& value) { return ToInteger<int64_t>(value, "a 64-bit integer"); }

float Float(const lua::Value& value) {
  float single = 0;
  switch (value.kind()) {
    case lua::Value::Kind::Nil:
      break;
    case lua::Value::Kind::Number:
      single = static_cast<float>(value.AsNumber());
      break;
    case lua::Value::Kind::String: {
      const std::string& text = value.AsString();
      std::string_view s = Trimmed(text);
      if (s.starts_with('+')) s.remove_prefix(1);
      double d = 0;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
      if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument("\"" + text + "\" is not a number");
      // Text is narrowed just like a number, so both round alike: 1.005 becomes about 1.004999995
      // as a float, times 100 is just under 100.5, and the result is 1 instead of 1.01.
      single = static_cast<float>(d);
      break;
    }
    default:
      throw std::invalid_argument("cannot convert a " + std::string(value.typeName()) + " to a number");
  }
  // Infinity and NaN pass through unrounded, where the integer conversions throw.
  if (!std::isfinite(single)) return single;
  // A float times 100 is exact in a double: the rounding sees the float's own value.
  return static_cast<float>(RoundHalfEven(static_cast<double>(single) * 100.0) / 100.0);
}

int Random(int min, int max) { return engine::Engine::Get().random().Range(min, max); }

float Random(float min, float max) { return engine::Engine::Get().random().Range(min, max); }

std::string Uid(std::string_view text) {
  // Text that ends in '_' gives an empty string.
  auto pos = text.rfind('_');
  return std::string(pos == std::string_view::npos ? text : text.substr(pos + 1));
}

int64_t GetTime() {
  using namespace std::chrono;
  // This is the wall clock, which can be set back while the program runs, so a later call may give
  // a smaller value.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

StringList ListString() { return {}; }

ValueList ListStringToList(const StringList& list) {
  ValueList out;
  for (const auto& item : list.items()) out.Add(lua::Value(item));
  return out;
}

StringDict NewStringDict() { return {}; }

IntDict NewIntDict() { return {}; }

lua::Value GetObjectFromDict(const ValueDict& dict, std::string_view key) { return dict.Get(key); }

std::shared_ptr<ValueList> GetListFromDict(const ValueDict& dict, std::string_view key) {
  // The lookup stays outside the try, so the error for a missing key passes through unchanged;
  // only a wrong kind of entry is reworded below.
  const lua::Value& entry = dict.Get(key);
  if (entry.isNil()) return nullptr;
  try {
    return entry.AsHost<ValueList>();
  } catch (const lua::TypeError&) {
    throw std::invalid_argument("the entry \"" + std::string(key) + "\" is not a list of values");
  }
}

int GetFieldChecker(lua_State* L) {
  // Only C values live here: a getter's error may unwind straight through.
  const char* name = luaL_checkstring(L, 2);
  // Extra arguments are dropped, but the name must stay on the stack at index 2: that is what
  // keeps the pointer above valid.
  lua_settop(L, 2);
  // Asking first keeps lua_getfield away from values that are not bound objects, where indexing
  // could itself raise an error.
  bool has = lua::HasProperty(L, 1, name);
  if (has) {
    lua_getfield(L, 1, name);
    // The test is for nil and not for truth, so a property that holds false still counts.
    has = !lua_isnil(L, -1);
  }
  lua_pushboolean(L, has);
  return 1;
}

}  // namespace Tessaro::Util
