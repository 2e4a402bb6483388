/*
 * Sends log entries to a console on stderr and to registered sinks, all held in one mutex-guarded
 * state object. Log::Write first works out the exception detail, then takes the lock, prints
 * through the console and passes the entry to the sinks. The console holds back identical
 * consecutive entries and prints a count for them later. LogCapture is a sink that stores entries
 * so they can be queried.
 */
#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

namespace engine {
namespace {

void WriteToStderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The mutex guards the other fields; the Log functions hold it while they touch them.
struct LogState {
  std::mutex mutex;
  std::map<int, LogSink> sinks;
  int nextId = 1;
  bool stderrEnabled = true;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  LogConsole console{&WriteToStderr};
  ExceptionDetail describe;

  // A repeat count still held back is printed at exit.
  ~LogState() {
    std::lock_guard lock(mutex);
    if (stderrEnabled) console.Flush();
  }
};

// Built on first call, so code that logs during static initialization in another source file still
// finds a ready state.
LogState& State() {
  static LogState state;
  return state;
}

// Touched during start-up, so "seconds since start" counts from the process start
// rather than from the first line.
[[maybe_unused]] const bool kStartNoted = (State(), true);

// One entry per line; continuation lines of a multi-line text and the detail are
// indented so a reader (or grep) can still tell where an entry starts.
void AppendIndented(std::string& out, std::string_view text) {
  for (char c : text) {
    out.push_back(c);
    if (c == '\n') out.append("    ");
  }
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// Accepts exactly the names LogLevelName gives, case included; on failure the level is left
// unchanged.
bool ParseLogLevel(std::string_view name, LogLevel& level) {
  for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error})
    if (name == LogLevelName(l)) {
      level = l;
      return true;
    }
  return false;
}

// --- Console -----------------------------------------------------------------------

LogConsole::LogConsole(Writer writer, ConsoleOptions options) : writer_(std::move(writer)), options_(options) {}

std::string LogConsole::Prefix(LogLevel level, const Time& time, LogClock clock) {
  if (clock == LogClock::Wall) {
    const auto sinceEpoch = time.wall.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return fmt::format("{}.{:03} [{}] ", stamp, millis, LogLevelName(level));
  }
  // For example, 12345 ms gives 12345 / 1000 = 12 and 12345 % 1000 = 345, printed as "12.345".
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.sinceStart).count();
  return fmt::format("{}.{:03} [{}] ", millis / 1000, millis % 1000, LogLevelName(level));
}

void LogConsole::Print(const LogEntry& entry, const Time& time) {
  // An entry dropped here leaves the last entry alone, so it does not interrupt a run of repeats
  // on either side of it.
  if (entry.level < options_.minimum) return;
  // Level, text and detail must all match. Three identical entries in a row print the first in
  // full and later "last message repeated 2 more times".
  if (hasLast_ && entry.level == last_.level && entry.text == last_.text && entry.detail == last_.detail) {
    ++repeats_;
    lastTime_ = time;
    return;
  }
  // The held count belongs to the previous entry, so it must be written before this one replaces
  // it.
  PrintRepeats();
  std::string out = Prefix(entry.level, time, options_.clock);
  AppendIndented(out, entry.text);
  if (!entry.detail.empty()) {
    out.append("\n    ");
    // A detail ending in a newline leaves four indent spaces after it. The spaces go first, then
    // that newline, so the entry does not end with a blank line.
    AppendIndented(out, entry.detail);
    while (out.ends_with(' ')) out.pop_back();
    if (out.ends_with('\n')) out.pop_back();
  }
  out.push_back('\n');
  writer_(out);
  hasLast_ = true;
  last_ = entry;
  lastTime_ = time;
}

void LogConsole::PrintRepeats() {
  if (repeats_ == 0) return;
  // Stamped with the time of the latest repeat, not the time of this call.
  writer_(fmt::format("{}last message repeated {} more time{}\n", Prefix(last_.level, lastTime_, options_.clock),
                      repeats_, repeats_ == 1 ? "" : "s"));
  repeats_ = 0;
}

// Forgetting the last entry makes the next one print in full even if it is identical.
void LogConsole::Flush() {
  PrintRepeats();
  hasLast_ = false;
}

// --- Log ---------------------------------------------------------------------------

void Log::Write(LogLevel level, std::string_view text) {
  std::string detail;
  if (level != LogLevel::Info) {
    // Set only while an exception is being handled, so a warning or error logged inside a catch
    // block picks up its detail without passing it. Rethrowing is the way to reach the object
    // behind the pointer; anything not derived from std::exception leaves the detail empty.
    if (std::exception_ptr handling = std::current_exception()) {
      try {
        std::rethrow_exception(handling);
      } catch (const std::exception& e) {
        detail = DetailOf(e);
      } catch (...) {
      }
    }
  }
  // DetailOf has released the state mutex by now; this overload locks it again.
  Write(level, text, std::move(detail));
}

void Log::Write(LogLevel level, std::string_view text, std::string detail) {
  LogEntry entry{level, std::string(text), std::move(detail)};
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Turning stderr off, or raising the console's minimum level, does not keep entries from the
  // sinks below.
  if (state.stderrEnabled)
    state.console.Print(entry, {std::chrono::steady_clock::now() - state.start, std::chrono::system_clock::now()});
  // Sinks run in id order with the mutex held. The mutex is not recursive, so a sink must not log
  // or add or remove sinks.
  for (auto& [id, sink] : state.sinks) sink(entry);
}

int Log::AddSink(LogSink sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Ids count up and are not reused, so removing an old id cannot hit a newer sink.
  int id = state.nextId++;
  state.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.erase(id);
}

void Log::SetStderrEnabled(bool enabled) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.stderrEnabled = enabled;
}

void Log::SetConsoleOptions(const ConsoleOptions& options) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.console.SetOptions(options);
}

void Log::Flush() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.stderrEnabled) state.console.Flush();
}

void Log::SetExceptionDetail(ExceptionDetail describe) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.describe = std::move(describe);
}

// Copies the callback under the lock and calls it after release, so the callback may itself log.
// Without a callback the detail is empty.
std::string Log::DetailOf(const std::exception& e) {
  ExceptionDetail describe;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    describe = state.describe;
  }
  return describe ? describe(e) : std::string();
}

// --- Capture -----------------------------------------------------------------------

LogCapture::LogCapture() {
  // The sink holds a pointer to this object, which must therefore stay at the same address until
  // the destructor removes the sink.
  sinkId_ = Log::AddSink([this](const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
  });
}

// Removal waits for the state mutex, so a write in progress finishes with this object before its
// members go away.
LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

// Returns a copy, so the caller can read it while other threads keep logging.
std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

// Matches the whole text exactly; the detail is not looked at.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::ContainsSubstring(LogLevel level, std::string_view part) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.level == level && e.text.find(part) != std::string::npos;
  });
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return std::count_if(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine
