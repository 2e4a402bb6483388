#pragma once
// The device's identity as the engine reports it.

#include <string>

namespace device {

// A stable identifier of this machine for this application: a digest of the
// machine id (never the id itself); empty when the machine has none.
std::string DeviceUniqueIdentifier();

// The name the system gives the device (the host name).
std::string DeviceName();

}  // namespace device
