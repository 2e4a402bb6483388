#pragma once
// One entry of the timer manager's list: the target ticked once per run and the
// marks that pause it or remove it at the end of a run.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/managers/ITimerBehaviour.h"
#include "platform/engine/core/Object.h"

namespace Tessaro {

class TimerInfo {
 public:
  // An engine object target; it is ticked only when it implements ITimerBehaviour.
  TimerInfo(std::string className, engine::Object* target);
  // A target that is not an engine object (a script table, host code).
  TimerInfo(std::string className, std::shared_ptr<ITimerBehaviour> target);

  // The target to tick now; none when it was destroyed or does not tick.
  ITimerBehaviour* Behaviour() const;

  int64_t tick = 0;
  bool stop = false;
  bool delete_ = false;  // "delete" to scripts
  engine::Ref<engine::Object> target;
  std::string className;

 private:
  std::shared_ptr<ITimerBehaviour> other_;
};

}  // namespace Tessaro
