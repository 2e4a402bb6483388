#include "net/detail/IoThread.h"

#include <exception>

#include "platform/engine/core/Log.h"

namespace net {

IoThread::IoThread() : work_(asio::make_work_guard(io_)) {
  thread_ = std::thread([this] {
    for (;;) {
      try {
        io_.run();
        return;
      } catch (const std::exception& e) {
        // A completion must not take the socket thread down with it.
        engine::Log::Errorf("socket thread: {}", e.what());
      }
    }
  });
}

IoThread::~IoThread() { Stop(); }

void IoThread::Stop() {
  work_.reset();
  io_.stop();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace net
