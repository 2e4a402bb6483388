#pragma once
// Name resolution for the game-server client. An interface so tests can stand in
// dual-stack, IPv6-only, empty and failing answers without a network.

#include <memory>
#include <string>
#include <vector>

namespace net {

enum class AddressFamily { IPv4, IPv6 };

struct ResolvedAddress {
  AddressFamily family;
  std::string text;  // numeric form, "10.0.0.5" or "2001:db8::1"
};

class Resolver {
 public:
  virtual ~Resolver() = default;
  // Every address of the host, in the resolver's order. Throws std::runtime_error
  // carrying the reason when the name cannot be resolved.
  virtual std::vector<ResolvedAddress> GetHostAddresses(const std::string& host) = 0;
  // The address list of the host's entry; errors as above.
  virtual std::vector<ResolvedAddress> GetHostEntry(const std::string& host) = 0;
};

// The system's resolver (getaddrinfo). Blocking.
class SystemResolver final : public Resolver {
 public:
  std::vector<ResolvedAddress> GetHostAddresses(const std::string& host) override;
  std::vector<ResolvedAddress> GetHostEntry(const std::string& host) override;
};

}  // namespace net
