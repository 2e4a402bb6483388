#pragma once
// The argument list of a bus event: an ordered list of dynamically typed values.
//
// Built once by the firing thread and never changed afterwards. Up to four values
// live inline, so firing a packet (event, net call, bytes) allocates nothing; the
// byte string inside shares its read buffer, so the list can be copied or handed
// to Lua without copying payload bytes (the Lua side pushes `bytes()` once).

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/ByteString.h"

namespace Pello {

// nil, bool, integer, number, text, byte string. Integers of every width are kept
// as 64-bit with their sign (a 16-bit event type -1 stays -1).
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, ByteString>;

// Name of the value's kind, for error texts ("nil", "bool", "integer", ...).
std::string_view ValueKindName(const Value& value);

class EventArgs {
 public:
  static constexpr std::size_t kInline = 4;

  EventArgs() = default;
  EventArgs(std::initializer_list<Value> values);

  // EventArgs::Of(true), EventArgs::Of(eventType, netCall, bytes): values moved in.
  template <typename... Ts>
  static EventArgs Of(Ts&&... values) {
    EventArgs args;
    (args.push_back(ToValue(std::forward<Ts>(values))), ...);
    return args;
  }

  void push_back(Value value);
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Value& operator[](std::size_t index) const {
    if (index < count_ && index < kInline) return inline_[index];
    return At(index);
  }

  // Typed reads for handlers. Throw std::invalid_argument naming the position and
  // the kinds when the value does not fit (an integer out of range, a text where a
  // byte string is wanted, a number that is not integral where an int is wanted).
  template <typename T>
  T Get(std::size_t index) const;

  friend bool operator==(const EventArgs& a, const EventArgs& b);

 private:
  template <typename T>
  static Value ToValue(T&& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
      return Value(value);
    } else if constexpr (std::is_integral_v<D>) {
      return Value(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_floating_point_v<D>) {
      return Value(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<D, std::string_view> && !std::is_same_v<D, std::string>) {
      return Value(std::string(std::string_view(value)));
    } else {
      return Value(std::forward<T>(value));
    }
  }

  const Value& At(std::size_t index) const;
  std::int64_t GetInteger(std::size_t index, std::int64_t min, std::int64_t max) const;
  [[noreturn]] void Mismatch(std::size_t index, std::string_view wanted) const;

  std::array<Value, kInline> inline_{};
  std::vector<Value> more_;
  std::size_t count_ = 0;
};

template <typename T>
T EventArgs::Get(std::size_t index) const {
  using D = std::decay_t<T>;
  const Value& v = (*this)[index];
  if constexpr (std::is_same_v<D, Value>) {
    return v;
  } else if constexpr (std::is_same_v<D, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    Mismatch(index, "bool");
  } else if constexpr (std::is_integral_v<D>) {
    constexpr auto kMax = std::numeric_limits<D>::max();
    constexpr std::int64_t max =
        static_cast<std::uint64_t>(kMax) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? std::numeric_limits<std::int64_t>::max()
            : static_cast<std::int64_t>(kMax);
    constexpr auto min = static_cast<std::int64_t>(std::numeric_limits<D>::min());
    // Received packets carry integers; numbers and errors take the long way.
    if (auto* i = std::get_if<std::int64_t>(&v); i && *i >= min && *i <= max) return static_cast<D>(*i);
    return static_cast<D>(GetInteger(index, min, max));
  } else if constexpr (std::is_floating_point_v<D>) {
    if (auto* d = std::get_if<double>(&v)) return static_cast<D>(*d);
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<D>(*i);
    Mismatch(index, "number");
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    Mismatch(index, "text");
  } else if constexpr (std::is_same_v<D, ByteString>) {
    if (auto* s = std::get_if<ByteString>(&v)) return *s;
    Mismatch(index, "byte string");
  } else {
    static_assert(sizeof(D) == 0, "no conversion from a bus value to this type");
  }
}

}  // namespace Pello
