/*
 * Finds what a timer entry ticks: other_ when it is set, otherwise the engine object, cast anew on
 * each call and null when it lacks the interface.
 */
#include "framework/managers/TimerInfo.h"

namespace Tessaro {

TimerInfo::TimerInfo(std::string className, engine::Object* target)
    : target(target), className(std::move(className)) {}

TimerInfo::TimerInfo(std::string className, std::shared_ptr<ITimerBehaviour> target)
    : className(std::move(className)), other_(std::move(target)) {}

ITimerBehaviour* TimerInfo::Behaviour() const {
  if (other_) return other_.get();
  return dynamic_cast<ITimerBehaviour*>(target.get());
}

}  // namespace Tessaro
