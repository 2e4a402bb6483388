#pragma once
// The script-facing API of every library, bound into the Lua state by the Lua
// manager's update start. Each library adds its own binding function (one file per
// library, e.g. framework/LuaBindings.cpp) through its RegisterXxxLuaBindings(); the
// app and the tests call those in library order. The Lua manager runs the list one entry per
// frame while it builds the state, in the order the entries were added: a library
// that binds a class derived from another library's class comes after it.
//
//   void RegisterNetLuaBindings() {
//     lua::BindingList::Instance().Add("net", [](lua::State& state) {
//       lua::Class<Tessaro::NetworkManager, engine::Component>(state, "Tessaro.NetworkManager")...;
//     });
//   }
//
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace lua {

class State;

using Binder = void (*)(lua::State& state);

class BindingList {
 public:
  struct Entry {
    std::string name;
    Binder bind;
  };

  static BindingList& Instance();

  // Appends the library's binding function; a name added before keeps its place
  // and takes the new function.
  void Add(std::string_view name, Binder bind);
  bool Has(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

  // Runs every entry at once (tests and tools; the Lua manager spreads them).
  void BindAll(lua::State& state) const;

  // Tests only.
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace lua
