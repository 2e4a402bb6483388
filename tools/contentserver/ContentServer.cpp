#include "tools/contentserver/ContentServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/engine/core/SafePath.h"
#include "tools/contentserver/ByteRange.h"

namespace contentserver {

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 256 * 1024;

// An open file shared by the content provider's calls.
struct OpenFile {
  explicit OpenFile(const fs::path& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd;
};

// The file a request path names, or none: outside the root, hidden, through a
// symbolic link, or not a regular file.
std::optional<fs::path> Resolve(const fs::path& root, std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  auto target = engine::SafeJoin(root, path);
  if (!target) return std::nullopt;
  for (const auto& part : fs::path(path))
    if (part.string().starts_with('.')) return std::nullopt;
  try {
    engine::RefuseSymlinksBelow(root, *target);
  } catch (const engine::UnsafePathError&) {
    return std::nullopt;
  }
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(*target, ec))) return std::nullopt;
  return target;
}

}  // namespace

ContentServer::ContentServer(ServerOptions options, Observer observer)
    : root_(fs::absolute(options.root)), observer_(std::move(observer)) {
  if (!fs::is_directory(root_)) throw std::invalid_argument(root_.string() + " is not a folder");
  // The library would apply a Range by itself, and gets an end past the last byte
  // wrong; this server answers ranges on its own.
  server_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    const_cast<httplib::Request&>(req).ranges.clear();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Address reuse only: the library's default also shares the port with another
  // listener, which would hide a busy port.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server_.set_keep_alive_timeout(1);  // idle connections do not hold up a stop for long
  server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });

  if (options.port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
  } else if (server_.bind_to_port("127.0.0.1", options.port)) {
    port_ = options.port;
  }
  if (port_ <= 0)
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options.port) +
                             ": the port is in use or not allowed");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  for (int i = 0; i < 1000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::Stop() {
  if (!thread_.joinable()) return;
  server_.stop();
  thread_.join();
}

std::string ContentServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void ContentServer::Serve(const httplib::Request& req, httplib::Response& res) {
  ServedRequest served{req.method, req.path, req.get_header_value("Range"), 404, 0};
  auto report = [&] {
    if (observer_) observer_(served);
  };
  auto target = Resolve(root_, req.path);
  auto file = target ? std::make_shared<OpenFile>(*target) : nullptr;
  struct stat st {};
  if (!file || file->fd < 0 || ::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    res.status = 404;
    res.set_content("not found\n", "text/plain");
    return report();
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  res.set_header("Accept-Ranges", "bytes");

  ByteRange range;
  if (req.method == "GET" && !served.range.empty()) range = ParseRange(served.range, size);
  if (range.kind == ByteRange::Kind::Unsatisfiable) {
    res.status = 416;
    res.set_header("Content-Range", "bytes */" + std::to_string(size));
    served.status = 416;
    return report();
  }
  uint64_t first = 0;
  uint64_t length = size;
  if (range.kind == ByteRange::Kind::Partial) {
    first = range.first;
    length = range.length();
    res.status = 206;
    res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                                        std::to_string(size));
  } else {
    res.status = 200;
  }
  served.status = res.status;
  served.bytes = req.method == "HEAD" ? 0 : length;
  res.set_content_provider(
      static_cast<size_t>(length), "application/octet-stream",
      [file, first, length](size_t offset, size_t wanted, httplib::DataSink& sink) {
        std::vector<char> buffer(std::min<size_t>({kChunk, wanted, static_cast<size_t>(length - offset)}));
        ssize_t n = ::pread(file->fd, buffer.data(), buffer.size(), static_cast<off_t>(first + offset));
        if (n <= 0) return false;  // the file shrank under us: drop the connection
        return sink.write(buffer.data(), static_cast<size_t>(n));
      });
  report();
}

int LoopbackPort(std::string_view url) {
  int defaultPort = 0;
  if (url.starts_with("http://")) {
    url.remove_prefix(7);
    defaultPort = 80;
  } else if (url.starts_with("https://")) {
    url.remove_prefix(8);
    defaultPort = 443;
  } else {
    throw std::invalid_argument("not an http address: " + std::string(url));
  }
  std::string_view authority = url.substr(0, url.find('/'));
  std::string_view host = authority;
  int port = defaultPort;
  if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = 0;
    for (char c : authority.substr(colon + 1)) {
      if (c < '0' || c > '9' || port > 65535) throw std::invalid_argument("bad port in " + std::string(authority));
      port = port * 10 + (c - '0');
    }
    if (port == 0 || port > 65535) throw std::invalid_argument("bad port in " + std::string(authority));
  }
  if (host != "127.0.0.1" && host != "localhost")
    throw std::invalid_argument("the host " + std::string(host) + " is not the loopback address");
  return port;
}

}  // namespace contentserver
