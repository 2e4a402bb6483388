#pragma once
// Work the engine finishes on a later frame (bundle opens, asset loads, web
// requests). Routines wait for one with `co_await engine::WaitFor(op)`.

#include <memory>

#include "platform/engine/core/Routine.h"

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  virtual float progress() const { return done_ ? 1.0f : 0.0f; }

 protected:
  void MarkDone() { done_ = true; }

 private:
  bool done_ = false;
};

// Resumes the awaiting routine in the first frame in which the operation is done;
// holding the operation keeps it alive while the routine waits.
RoutineWait WaitFor(std::shared_ptr<const AsyncOperation> operation);

}  // namespace engine
