#pragma once
// Timed touches replayed in a headless run (tessaro run --input FILE):
//
//   { "touches": [
//       { "frame": 10, "finger": 0, "phase": "began", "position": [960, 540] },
//       { "frame": 11, "finger": 0, "phase": "moved", "position": [900, 540] },
//       { "time": 0.5, "finger": 0, "phase": "ended", "position": [900, 540] } ] }
//
// Each entry is due either at a frame (counted from 1) or at a time (seconds of
// unscaled time, due in the first frame that reaches it); "finger" defaults to 0;
// "phase" is "began", "moved", "ended" or "canceled"; positions are screen pixels,
// origin at the bottom left. Due entries are fed in file order at the start of a
// frame and seen by that frame.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/input/Input.h"

namespace engine {

class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InputScript {
 public:
  struct Entry {
    int64_t frame = -1;  // due at this frame, or
    double time = -1;    // due at this time
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
  };

  // Throws InputScriptError naming the entry and the field at fault.
  static InputScript Parse(std::string_view json);
  static InputScript Load(const std::filesystem::path& file);

  const std::vector<Entry>& entries() const { return entries_; }
  // Every entry has been fed.
  bool finished() const { return fed_ == entries_.size(); }

  void Feed(Input& input, int64_t frame, double unscaledTime);

 private:
  std::vector<Entry> entries_;
  std::vector<bool> done_;
  size_t fed_ = 0;
};

}  // namespace engine
