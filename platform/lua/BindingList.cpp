/*
 * Keeps one ordered, process-wide list of named binding functions and runs them against a Lua
 * state.
 */
#include "platform/lua/BindingList.h"

#include <algorithm>

namespace lua {

BindingList& BindingList::Instance() {
  static BindingList list;
  return list;
}

void BindingList::Add(std::string_view name, Binder bind) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [name](const Entry& e) { return e.name == name; });
  if (it != entries_.end())
    it->bind = bind;
  else
    entries_.push_back(Entry{std::string(name), bind});
}

bool BindingList::Has(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [name](const Entry& e) { return e.name == name; });
}

// A binding function must not add a new entry while this runs: growing the vector would invalidate
// the loop.
void BindingList::BindAll(lua::State& state) const {
  for (const auto& entry : entries_) entry.bind(state);
}

}  // namespace lua
