/*
 * Checks how the address family for a host is chosen from the resolver's answer. A scripted
 * resolver covers the choices and the failure path without a network, and the system resolver is
 * tried on loopback literals only. The host is passed by reference and may come back rewritten.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "net/IsIPv6.h"
#include "platform/engine/core/Log.h"

using net::AddressFamily;
using net::ResolvedAddress;

namespace {

// Answers scripted lists; records which lookup was used.
class FakeResolver : public net::Resolver {
 public:
  std::vector<ResolvedAddress> answer;
  bool fail = false;
  std::string used;
  std::vector<ResolvedAddress> GetHostAddresses(const std::string&) override { return Answer("addresses"); }
  std::vector<ResolvedAddress> GetHostEntry(const std::string&) override { return Answer("entry"); }

 private:
  std::vector<ResolvedAddress> Answer(const char* kind) {
    // Set before the possible throw, so the lookup used is known even when it fails.
    used = kind;
    if (fail) throw std::runtime_error("Name or service not known");
    return answer;
  }
};

TEST(IsIPv6, ChoosesTheFamilyFromTheResolversAnswer) {
  const ResolvedAddress v6{AddressFamily::IPv6, "2001:db8::1"};
  const ResolvedAddress v4{AddressFamily::IPv4, "10.0.0.5"};
  const ResolvedAddress v4b{AddressFamily::IPv4, "10.0.0.6"};
  struct Case {
    bool flag;
    std::vector<ResolvedAddress> answer;
    bool ipv6;
    std::string host;
  };
  // An IPv4 address wins wherever it stands, and the first one replaces the host: v6, v4, v4b
  // gives 10.0.0.5. With IPv6 alone the host keeps its name. An empty answer depends on the flag:
  // IPv4 when true, IPv6 when false.
  const Case cases[] = {
      {true, {v6, v4, v4b}, false, "10.0.0.5"},
      {true, {v6}, true, "game.example"},
      {true, {}, false, "game.example"},
      {false, {v6, v4}, false, "10.0.0.5"},
      {false, {v6}, true, "game.example"},
      {false, {}, true, "game.example"},
  };
  for (const auto& c : cases) {
    FakeResolver resolver;
    resolver.answer = c.answer;
    std::string host = "game.example";
    EXPECT_EQ(net::IsIPv6(host, c.flag, resolver), c.ipv6);
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(resolver.used, c.flag ? "addresses" : "entry");
  }
}

TEST(IsIPv6, ResolverErrorIsLoggedAndAnswersIPv4) {
  engine::LogCapture capture;
  FakeResolver resolver;
  resolver.fail = true;
  std::string host = "nowhere.invalid";
  // The resolver's exception does not reach the caller; it becomes a log line, the answer is IPv4
  // and the host stays as it was.
  EXPECT_FALSE(net::IsIPv6(host, true, resolver));
  EXPECT_EQ(host, "nowhere.invalid");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "[ socket network ] error , GetIPAddress error: Name or service not known"));
}

TEST(IsIPv6, SystemResolverReadsLoopbackLiterals) {
  net::SystemResolver resolver;
  std::string v4 = "127.0.0.1", v6 = "::1";
  EXPECT_FALSE(net::IsIPv6(v4, true, resolver));
  EXPECT_EQ(v4, "127.0.0.1");
  EXPECT_TRUE(net::IsIPv6(v6, true, resolver));
  EXPECT_EQ(v6, "::1");
}

}  // namespace
