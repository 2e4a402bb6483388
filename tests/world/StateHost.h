#pragma once
// The script host over a real Lua state, as the framework's Lua manager gives it:
// what the map classes reach the scripts through in the world tests.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/ScriptHost.h"
#include "platform/lua/State.h"

namespace worldtest {

class StateHost : public Tessaro::ScriptHost {
 public:
  explicit StateHost(lua::State& state) : state_(state) {}
  bool hasState() const override { return true; }
  std::optional<lua::Function> GetFunction(std::string_view name) override {
    auto value = state_.Globals().Get<lua::Value>(name);
    if (value.kind() != lua::Value::Kind::Function) return std::nullopt;
    return value.AsFunction();
  }
  std::vector<lua::Value> CallFunction(std::string_view name, std::span<const lua::Value> args) override {
    return state_.CallByName(name, args).value_or(std::vector<lua::Value>{});
  }

 private:
  lua::State& state_;
};

}  // namespace worldtest
