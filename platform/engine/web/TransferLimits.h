#pragma once
// The time limits of a transfer of the HTTP layer. Every transfer has them; an owner
// that needs shorter ones (a test of a silent server) sets its own.

namespace engine {

struct TransferLimits {
  // To resolve the name and connect.
  int connectSeconds = 30;
  // A transfer that moves less than a byte a second for this long has stalled and
  // ends as a network error.
  int stallSeconds = 60;
};

}  // namespace engine
