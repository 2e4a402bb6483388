#pragma once
// A script table as a timer target: each run calls target:TimerUpdate(). A table
// without that function is skipped; a script error comes back as lua::ScriptError
// (the timer manager logs it and goes on).

#include "framework/managers/ITimerBehaviour.h"
#include "platform/lua/Value.h"

namespace Tessaro {

class ScriptTimerTarget final : public ITimerBehaviour {
 public:
  explicit ScriptTimerTarget(lua::Table table) : table_(std::move(table)) {}
  void TimerUpdate() override;
  const lua::Table& table() const { return table_; }

 private:
  lua::Table table_;
};

}  // namespace Tessaro
