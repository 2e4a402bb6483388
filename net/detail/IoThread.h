#pragma once
// One completion thread running an io_context until stopped.

#include <asio/io_context.hpp>
#include <asio/executor_work_guard.hpp>

#include <thread>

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
