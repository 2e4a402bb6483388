#pragma once
// Tessaro.TimerManager, registered as "TimeManager": ticks a list of entries every
// `interval` seconds of game time. Script-facing: StartTimer, StopTimer,
// AddTimerEvent, RemoveTimerEvent, StopTimerEvent, ResumeTimerEvent, Interval.
//
// Runs follow a fixed schedule (start time + n * interval), at most one per frame;
// runs a long frame skipped over are dropped, not caught up in a burst.

#include <memory>
#include <string_view>
#include <vector>

#include "core/Manager.h"
#include "framework/managers/TimerInfo.h"
#include "platform/engine/core/Routine.h"

namespace Tessaro {

class TimerManager : public Manager {
 public:
  static constexpr std::string_view kClassName = "Tessaro.TimerManager";
  std::string_view className() const override { return kClassName; }

  void Start() override;

  float Interval() const { return interval; }
  void setInterval(float value) { interval = value; }

  // Cancels the running schedule, then runs at once and every `value` seconds.
  // Throws std::invalid_argument for a value that is not a positive finite number.
  void StartTimer(float value);
  void StopTimer();
  bool running() const { return schedule_.running(); }

  void AddTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void StopTimerEvent(const std::shared_ptr<TimerInfo>& info);
  // Clears the removal mark: a removal not yet carried out is cancelled. The stop
  // flag stays: a stopped entry stays stopped.
  void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info);

  // One run: ticks every entry that is neither stopped nor marked, then drops the
  // marked ones.
  void Run();

  const std::vector<std::shared_ptr<TimerInfo>>& objects() const { return objects_; }

 private:
  engine::Routine Schedule(double firstRun, float every);
  std::shared_ptr<TimerInfo> Find(const std::shared_ptr<TimerInfo>& info) const;

  float interval = 0;
  std::vector<std::shared_ptr<TimerInfo>> objects_;
  engine::RoutineHandle schedule_;
};

}  // namespace Tessaro
