// tessaro-contentserver: serves an update folder on the loopback address, by
// default on the port of the build's WebUrl, so the update script finds it there.
// Prints one line per request; stops on Ctrl-C, SIGTERM or when its lifetime ends.

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "core/BuildEndpoints.h"
#include "tools/CommandLine.h"
#include "tools/contentserver/ContentServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnStop(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Loopback content server for the update road"};
  tools::AddVersionFlag(app, "tessaro-contentserver");
  std::string root;
  int port = -1;
  double lifetime = 120;
  std::string portFile;
  app.add_option("--root", root, "folder to serve")->required()->check(CLI::ExistingDirectory);
  app.add_option("--port", port, "port to listen on (0: ephemeral; default: the port of the build's WebUrl)")
      ->check(CLI::Range(0, 65535));
  app.add_option("--lifetime", lifetime, "seconds before the server stops by itself")->check(CLI::Range(0.1, 3600.0));
  app.add_option("--port-file", portFile, "write the port number to this file once listening");
  if (auto exitCode = tools::ParseCommandLine(app, argc, argv)) return *exitCode;

  const std::string webUrl(Tessaro::kBuildEndpoints.webUrl);
  if (port < 0) {
    try {
      port = contentserver::LoopbackPort(webUrl);
    } catch (const std::exception& e) {
      fmt::print(stderr,
                 "tessaro-contentserver: the build's WebUrl {} cannot be served here ({}); pass --port, or set a "
                 "loopback WebUrl in config/endpoints.ini\n",
                 webUrl, e.what());
      return 2;
    }
  }

  std::mutex out;
  try {
    contentserver::ContentServer server({root, port}, [&out](const contentserver::ServedRequest& r) {
      std::lock_guard lock(out);
      std::cout << fmt::format("{} {}{} -> {} ({} bytes)", r.method, r.path,
                               r.range.empty() ? "" : " [" + r.range + "]", r.status, r.bytes)
                << std::endl;
    });
    if (!portFile.empty()) std::ofstream(portFile, std::ios::trunc) << server.port() << '\n';
    {
      std::lock_guard lock(out);
      std::cout << "serving " << root << " at " << server.url() << std::endl;
    }
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(lifetime);
    while (!stopRequested && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.Stop();
  } catch (const std::runtime_error& e) {
    fmt::print(stderr,
               "tessaro-contentserver: {}. The build's WebUrl is {}: stop what listens on port {}, or configure "
               "another WebUrl in config/endpoints.ini and rebuild\n",
               e.what(), webUrl, port);
    return 1;
  } catch (const std::exception& e) {
    fmt::print(stderr, "tessaro-contentserver: {}\n", e.what());
    return 2;
  }
  return 0;
}
