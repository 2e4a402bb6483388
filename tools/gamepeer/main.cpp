// tessaro-gamepeer: a loopback game server for the demo and for trying the host
// by hand. Serves clients one after another with a scripted conversation and
// stops by itself when its lifetime is over.

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/CommandLine.h"
#include "tools/gamepeer/Conversation.h"
#include "tools/gamepeer/GamePeer.h"

// Loads the optional conversation, starts the peer and serves one client at a time until the
// lifetime or the client count runs out. The script is parsed before any socket opens, so a bad
// one ends the program without listening. The exit code is 0 after a normal stop, 2 when the
// conversation file cannot be opened and 1 for an exception, unless ParseCommandLine supplies its
// own.
int main(int argc, char** argv) {
  CLI::App app{"Loopback game-server peer"};
  tools::AddVersionFlag(app, "tessaro-gamepeer");
  int port = 0;
  std::string conversationFile;
  std::string portFile;
  double lifetime = 60;
  int clients = 0;
  app.add_option("--port", port, "port to listen on (0: ephemeral)")->check(CLI::Range(0, 65535));
  app.add_option("--conversation", conversationFile, "JSON conversation to run with each client");
  app.add_option("--port-file", portFile, "write the IPv4 port number to this file once listening");
  app.add_option("--lifetime", lifetime, "seconds before the peer stops by itself")->check(CLI::Range(0.1, 3600.0));
  app.add_option("--clients", clients, "stop after this many clients (0: until the lifetime ends)")
      ->check(CLI::NonNegativeNumber);
  if (auto exitCode = tools::ParseCommandLine(app, argc, argv)) return *exitCode;

  try {
    // Without a file this stays empty: no greeting is sent and requests are logged but not
    // answered.
    gamepeer::Conversation conversation;
    if (!conversationFile.empty()) {
      std::ifstream in(conversationFile);
      if (!in) {
        std::cerr << "tessaro-gamepeer: cannot read " << conversationFile << '\n';
        return 2;
      }
      std::stringstream text;
      text << in.rdbuf();
      conversation = gamepeer::ParseConversation(text.str());
    }

    gamepeer::PeerOptions options;
    // The range check on the option keeps the value within 16 bits.
    options.port = static_cast<std::uint16_t>(port);
    options.lifetime = std::chrono::milliseconds(static_cast<long long>(lifetime * 1000));
    gamepeer::GamePeer peer(options);
    std::cout << "listening on 127.0.0.1:" << peer.port4() << " and [::1]:" << peer.port6() << std::endl;
    if (!portFile.empty()) {
      std::ofstream out(portFile, std::ios::trunc);
      // The sockets already listen here, so whoever reads the number can connect before the first
      // Accept; the kernel queues the client.
      out << peer.port4() << '\n';
    }

    int served = 0;
    while (!peer.expired() && (clients == 0 || served < clients)) {
      auto connection = peer.Accept(std::chrono::milliseconds(500));
      // No client within 500 ms only means another look at the loop condition.
      if (!connection) continue;
      ++served;
      std::cout << "client " << served << " connected" << std::endl;
      gamepeer::RunConversation(*connection, conversation, std::cout);
      std::cout << std::flush;
    }
    std::cout << "stopping after " << served << " client(s)" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "tessaro-gamepeer: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
