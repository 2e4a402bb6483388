#pragma once
// The engine's levelled log. Every host subsystem writes through it; sinks decide
// where entries go (the console on stderr by default, a capture sink in tests).
//
// Console lines carry the host's own prefix, the time and the level:
//   12.345 [error] Exception in Tessaro.LuaLooper.Update: main.lua:3: boom
//       stack traceback:
//       ...
// The time is the seconds since the process started (millisecond precision) or the
// wall-clock time. A line equal to the one before it is not printed again: the
// console counts it and says how often it repeated when a different line comes, or
// at exit. Sinks other than the console see every entry as it was written, without
// prefix.

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);
// "info", "warning" or "error" (as LogLevelName gives them); false for anything else.
bool ParseLogLevel(std::string_view name, LogLevel& level);

struct LogEntry {
  LogLevel level;
  std::string text;
  // What the console prints under the line: a script's traceback when the entry
  // was written while a script error was being handled.
  std::string detail = {};
};

using LogSink = std::function<void(const LogEntry&)>;

enum class LogClock { SinceStart, Wall };

struct ConsoleOptions {
  LogLevel minimum = LogLevel::Info;  // lower levels are not printed
  LogClock clock = LogClock::SinceStart;
};

// Describes an exception for the log; empty when it has nothing to add. The script
// host installs one that gives a script error's traceback.
using ExceptionDetail = std::function<std::string(const std::exception&)>;

// Thread-safe: socket and worker threads log too.
class Log {
 public:
  // A warning or an error written while an exception is being handled (inside a
  // catch block) carries that exception's detail.
  static void Write(LogLevel level, std::string_view text);
  static void Write(LogLevel level, std::string_view text, std::string detail);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <typename... Args>
  static void Infof(fmt::format_string<Args...> f, Args&&... args) {
    Info(fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warningf(fmt::format_string<Args...> f, Args&&... args) {
    Warning(fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
    Error(fmt::format(f, std::forward<Args>(args)...));
  }

  // Sinks are identified by the id returned from AddSink. The console sink is
  // installed at start-up and can be silenced (tests capture instead).
  static int AddSink(LogSink sink);
  static void RemoveSink(int id);
  static void SetStderrEnabled(bool enabled);
  static void SetConsoleOptions(const ConsoleOptions& options);
  // Prints what the console still holds back (the count of a repeated line).
  static void Flush();

  static void SetExceptionDetail(ExceptionDetail describe);
  // The installed description of an exception; empty without one.
  static std::string DetailOf(const std::exception& e);
};

// The console's formatting: prefixes, detail lines and the folding of repeated
// lines. Writes whole lines through the writer it is given.
class LogConsole {
 public:
  using Writer = std::function<void(std::string_view)>;
  struct Time {
    std::chrono::steady_clock::duration sinceStart;
    std::chrono::system_clock::time_point wall;
  };

  explicit LogConsole(Writer writer, ConsoleOptions options = {});
  void SetOptions(const ConsoleOptions& options) { options_ = options; }

  void Print(const LogEntry& entry, const Time& time);
  void Flush();

  static std::string Prefix(LogLevel level, const Time& time, LogClock clock);

 private:
  void PrintRepeats();

  Writer writer_;
  ConsoleOptions options_;
  bool hasLast_ = false;
  LogEntry last_{LogLevel::Info, {}};
  Time lastTime_{};
  long long repeats_ = 0;
};

// Collects every entry written while it lives. Used by tests to assert the exact
// texts the host logs.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  bool Contains(LogLevel level, std::string_view text) const;   // exact text
  bool ContainsSubstring(LogLevel level, std::string_view part) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  int sinkId_;
};

}  // namespace engine
