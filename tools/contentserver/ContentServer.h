#pragma once
// A loopback content server for the demo, the tests and the update benchmark: serves
// the files of one folder over HTTP GET and HEAD, with single byte ranges ("Range:
// bytes=400-1000" answers 206 with "Content-Range: bytes 400-999/1000"; an end past
// the last byte means the last byte; a start past it answers 416). Names that leave
// the folder, hidden names and paths through symbolic links are not served.
// Each answered request is reported to the observer, on a server thread.

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace contentserver {

struct ServedRequest {
  std::string method;  // "GET" or "HEAD"
  std::string path;    // as asked, "/files.txt"
  std::string range;   // the Range header, "" without one
  int status = 0;
  uint64_t bytes = 0;  // body bytes answered
};

struct ServerOptions {
  std::filesystem::path root;
  int port = 0;  // 0: an ephemeral port
};

class ContentServer {
 public:
  using Observer = std::function<void(const ServedRequest&)>;

  // Listens on 127.0.0.1 at once. Throws std::runtime_error naming the port when it
  // cannot listen there (most often: something else listens on it), and
  // std::invalid_argument when the root is not a folder.
  explicit ContentServer(ServerOptions options, Observer observer = {});
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  int port() const { return port_; }
  std::string url(std::string_view path = "/") const;
  void Stop();

 private:
  void Serve(const httplib::Request& req, httplib::Response& res);

  std::filesystem::path root_;
  Observer observer_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// The port of a base URL on the loopback host ("http://127.0.0.1:38917/" gives
// 38917; the scheme's port when none is written). Throws std::invalid_argument for
// a URL whose host is not 127.0.0.1 or localhost.
int LoopbackPort(std::string_view url);

}  // namespace contentserver
