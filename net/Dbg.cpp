#include "net/Dbg.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "platform/engine/core/Log.h"

namespace Pello {
namespace {

void Emit(DEBUGLEVEL level, engine::LogLevel engineLevel, std::string_view text) {
  if (static_cast<int>(Dbg::debugLevel.load(std::memory_order_relaxed)) > static_cast<int>(level)) return;
  std::string line = Dbg::getHead();
  line.append(text);
  engine::Log::Write(engineLevel, line);
}

}  // namespace

std::atomic<DEBUGLEVEL> Dbg::debugLevel{DEBUGLEVEL::DEBUG};

std::string Dbg::getHead() {
  auto now = std::chrono::system_clock::now();
  auto seconds = std::chrono::floor<std::chrono::seconds>(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
  std::time_t t = std::chrono::system_clock::to_time_t(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return fmt::format("[{:04}-{:02}-{:02} {:02}:{:02}:{:02} {:03}] ", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
}

void Dbg::DEBUG_MSG(std::string_view text) { Emit(DEBUGLEVEL::DEBUG, engine::LogLevel::Info, text); }
void Dbg::INFO_MSG(std::string_view text) { Emit(DEBUGLEVEL::INFO, engine::LogLevel::Info, text); }
void Dbg::WARNING_MSG(std::string_view text) { Emit(DEBUGLEVEL::WARNING, engine::LogLevel::Warning, text); }
void Dbg::ERROR_MSG(std::string_view text) { Emit(DEBUGLEVEL::ERROR, engine::LogLevel::Error, text); }

}  // namespace Pello
