#pragma once
// One completion thread running an io_context until stopped.

// A standard header first: Asio picks its allocator from the library's
// configuration, and every file that includes it must see the same one.
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace net {

class IoThread {
 public:
  IoThread();
  ~IoThread();  // Stop()
  IoThread(const IoThread&) = delete;
  IoThread& operator=(const IoThread&) = delete;

  asio::io_context& context() { return io_; }
  // Ends the thread; handlers not run yet are dropped with the context.
  void Stop();

 private:
  asio::io_context io_{1};
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace net
