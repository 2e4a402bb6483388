#pragma once
// The loopback HTTP server with its routes given up front: it listens as soon as
// it is made and stops when it goes out of scope.

#include <functional>
#include <string>
#include <string_view>

#include "tests/support/LoopbackHttpServer.h"

namespace testsupport {

class LoopbackHttp {
 public:
  explicit LoopbackHttp(const std::function<void(httplib::Server&)>& routes) {
    routes(server_.server());
    server_.Start();
  }

  std::string Url(std::string_view path) const { return server_.url(std::string(path)); }

 private:
  LoopbackHttpServer server_;
};

}  // namespace testsupport
