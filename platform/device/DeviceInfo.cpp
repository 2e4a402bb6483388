/*
 * Reads the machine id and the host name from the system and reports a failure as an empty string.
 */
#include "platform/device/DeviceInfo.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string_view>

#include <fmt/format.h>

namespace device {
namespace {

std::string ReadMachineId() {
  // The first file with a non-empty first line wins; the second path is tried only when the first
  // gives nothing.
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  return {};
}

}  // namespace

std::string DeviceUniqueIdentifier() {
  const std::string id = ReadMachineId();
  if (id.empty()) return {};
  // The machine id is meant to stay private; an application gets a digest keyed by its name.
  const std::string keyed = "Tessaro:" + id;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(keyed.data(), keyed.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) return {};
  std::string out;
  // Keeps 16 of the 32 SHA-256 bytes at two digits each, so the result has 32 characters. Changing
  // the cut or the prefix would change the identifier of every device.
  for (unsigned int i = 0; i < 16 && i < length; ++i) out += fmt::format("{:02x}", digest[i]);
  return out;
}

std::string DeviceName() {
  std::array<char, 256> name{};
  // One byte less than the array, so a name that fills the buffer still ends in a zero.
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return std::string(name.data());
}

}  // namespace device
