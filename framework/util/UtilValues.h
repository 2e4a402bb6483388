#pragma once
// Conversions of script values, random numbers, time and the host containers of
// Tessaro.Util. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/util/ScriptContainers.h"
#include "platform/lua/Value.h"

struct lua_State;

namespace Tessaro::Util {

// A number goes to the nearest integer, halves to the even one (2.5 gives 2, 3.5
// gives 4); a text is parsed as a decimal integer (surrounding blanks allowed); nil
// gives 0. Anything else, and a value out of range, fails with std::invalid_argument.
int Int(const lua::Value& value);
int64_t Long(const lua::Value& value);
// The value as a single-precision number (nil gives 0; a text is parsed), rounded to
// two decimals, halves to even, from that single-precision value.
float Float(const lua::Value& value);

// The engine's random source: min inclusive, max exclusive for integers; both ends
// inclusive for floats.
int Random(int min, int max);
float Random(float min, float max);

// The part after the last '_' ("1_2_345" gives "345"); the whole text without one.
std::string Uid(std::string_view text);
// Milliseconds since 1970-01-01 00:00:00 UTC.
int64_t GetTime();

StringList ListString();
ValueList ListStringToList(const StringList& list);
StringDict NewStringDict();
IntDict NewIntDict();
// The entry of the key; a missing key is an error.
lua::Value GetObjectFromDict(const ValueDict& dict, std::string_view key);
// The entry of the key, which must be a list of values; nil gives none. A missing
// key or an entry of another kind is an error.
std::shared_ptr<ValueList> GetListFromDict(const ValueDict& dict, std::string_view key);

// GetFieldChecker(object, name) for scripts, as a C function (arguments 1 and 2):
// true when the object's bound class (or a base) has a property of that name whose
// current value is not nil (false counts as a value); false otherwise, and for
// values that are not bound objects. An error raised by the property's getter
// reaches the caller.
int GetFieldChecker(lua_State* L);

}  // namespace Tessaro::Util
