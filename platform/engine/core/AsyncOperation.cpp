/*
 * Turns an operation into a wait condition, with a null operation counting as done.
 */
#include "platform/engine/core/AsyncOperation.h"

namespace engine {

RoutineWait WaitFor(std::shared_ptr<const AsyncOperation> operation) {
  return Until([operation = std::move(operation)] { return !operation || operation->isDone(); });
}

}  // namespace engine
