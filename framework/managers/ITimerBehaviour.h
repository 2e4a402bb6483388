#pragma once
// What a timer entry's target does once per timer run. Host classes implement it;
// a script target is a table with a TimerUpdate function, called as
// target:TimerUpdate() (the bindings wrap the table in this interface).

namespace Tessaro {

class ITimerBehaviour {
 public:
  virtual ~ITimerBehaviour() = default;
  virtual void TimerUpdate() = 0;
};

}  // namespace Tessaro
