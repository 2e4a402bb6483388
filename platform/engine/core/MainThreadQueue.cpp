/*
 * Swaps the queue into a local batch under the lock and runs it unlocked, so work can call Post
 * without deadlocking.
 */
#include "platform/engine/core/MainThreadQueue.h"

#include <exception>

#include "platform/engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& work : batch) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::Errorf("Exception in main-thread work: {}", e.what());
    }
  }
  // Counts items that threw too, since the loop goes on after logging them.
  return batch.size();
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace engine
