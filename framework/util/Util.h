#pragma once
// Static helpers of the host. Each subsystem adds its own members to this namespace
// in a file of its own.

namespace Tessaro::Util {

// The start-up goes on only when this holds; the host has nothing to check.
bool CheckEnvironment();

}  // namespace Tessaro::Util
