#include "framework/managers/ScriptTimerTarget.h"

namespace Tessaro {

void ScriptTimerTarget::TimerUpdate() {
  if (!table_) return;  // the state has closed
  auto update = table_.Get<lua::Value>("TimerUpdate");
  if (update.kind() != lua::Value::Kind::Function) return;
  update.AsFunction().Call(table_);
}

}  // namespace Tessaro
