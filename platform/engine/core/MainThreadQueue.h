#pragma once
// Work handed to the main thread by socket, HTTP and worker threads. Posting is
// thread-safe; the frame loop runs the queue once per frame, after LateUpdate.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs everything posted before this call, in posting order. Work posted while it
  // runs waits for the next drain.
  size_t Drain();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace engine
