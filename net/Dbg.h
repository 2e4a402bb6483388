#pragma once
// The socket library's levelled log, written through the engine log with a
// local-time head.

#include <atomic>
#include <string>
#include <string_view>

namespace Pello {

enum class DEBUGLEVEL { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3, NOLOG = 4 };

class Dbg {
 public:
  // Lines below this level are dropped. Starts at DEBUG; only tests change it.
  static std::atomic<DEBUGLEVEL> debugLevel;

  // "[yyyy-MM-dd HH:mm:ss fff] " in local time.
  static std::string getHead();

  static void DEBUG_MSG(std::string_view text);    // engine info
  static void INFO_MSG(std::string_view text);     // engine info
  static void WARNING_MSG(std::string_view text);  // engine warning
  static void ERROR_MSG(std::string_view text);    // engine error

  static void profileStart(std::string_view) {}
  static void profileEnd(std::string_view) {}
};

}  // namespace Pello
