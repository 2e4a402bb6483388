/*
 * Keeps an event's values in the order they were appended: the first four in the inline array,
 * later ones in the vector, with count_ telling how many exist. The inline operator[] falls back
 * to At for spilled or absent positions. Integer reads that the fast path in Get cannot settle end
 * in GetInteger, and a value of the wrong kind ends in Mismatch.
 */
#include "net/EventArgs.h"

#include <cmath>
#include <stdexcept>
#include <fmt/format.h>

namespace Pello {

std::string_view ValueKindName(const Value& value) {
  switch (value.index()) {
    case 0: return "nil";
    case 1: return "bool";
    case 2: return "integer";
    case 3: return "number";
    case 4: return "text";
    case 5: return "byte string";
  }
  return "?";
}

EventArgs::EventArgs(std::initializer_list<Value> values) {
  for (const Value& v : values) push_back(v);
}

void EventArgs::push_back(Value value) {
  if (count_ < kInline) {
    inline_[count_] = std::move(value);
  } else {
    more_.push_back(std::move(value));
  }
  ++count_;
}

// With five values, index 4 reads more_[0]; index 5 throws and is reported as argument 6, because
// messages count from 1.
const Value& EventArgs::At(std::size_t index) const {
  if (index >= count_)
    throw std::invalid_argument(fmt::format("argument {} missing: the event has {}", index + 1, count_));
  return index < kInline ? inline_[index] : more_[index - kInline];
}

void EventArgs::Mismatch(std::size_t index, std::string_view wanted) const {
  throw std::invalid_argument(fmt::format("argument {}: {} expected, got {}", index + 1, wanted,
                                          ValueKindName((*this)[index])));
}

std::int64_t EventArgs::GetInteger(std::size_t index, std::int64_t min, std::int64_t max) const {
  const Value& v = (*this)[index];
  std::int64_t out = 0;
  if (auto* i = std::get_if<std::int64_t>(&v)) {
    out = *i;
  } else if (auto* d = std::get_if<double>(&v)) {
    // Scripts hand integers over as numbers; only integral ones in range fit.
    if (!std::isfinite(*d) || std::trunc(*d) != *d || *d < -9.2233720368547758e18 ||
        *d >= 9.2233720368547758e18)
      throw std::invalid_argument(fmt::format("argument {}: integer expected, got {}", index + 1, *d));
    // The checks above keep this cast defined: 2^63 is refused as one past the largest 64-bit
    // integer, while -2^63 fits exactly.
    out = static_cast<std::int64_t>(*d);
  } else {
    Mismatch(index, "integer");
  }
  // Refuses instead of wrapping: 40000 read as a 16-bit integer throws here and does not become
  // -25536.
  if (out < min || out > max)
    throw std::invalid_argument(fmt::format("argument {}: {} is out of range", index + 1, out));
  return out;
}

bool operator==(const EventArgs& a, const EventArgs& b) {
  if (a.count_ != b.count_) return false;
  for (std::size_t i = 0; i < a.count_; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

}  // namespace Pello
