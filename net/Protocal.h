#pragma once
// Protocol ids of the framework socket's own reports to the scripts, and the
// two ways its connection can end.

#include <string_view>

namespace Tessaro {

struct Protocal {
  static constexpr int Connect = 101;
  static constexpr int Exception = 102;
  static constexpr int Disconnect = 103;
};

}  // namespace Tessaro

enum class DisType { Exception = 0, Disconnect = 1 };

// "Exception" / "Disconnect", as the disconnect log line names them.
constexpr std::string_view DisTypeName(DisType type) {
  return type == DisType::Exception ? "Exception" : "Disconnect";
}
