#pragma once
// The run's screenshots: the main camera's view as PNG files, one after the last
// frame at the given path and, when asked, one every N frames beside it with the
// frame number before the ending ("shot.png" -> "shot-000010.png").

#include <cstdint>
#include <optional>
#include <string>

namespace app {

class Screenshots {
 public:
  Screenshots(std::string path, std::optional<int> every) : path_(std::move(path)), every_(every) {}

  // Counts a frame and writes the numbered shot when it is due.
  void AfterFrame();
  // Writes the final shot. False when any shot of the run failed (each logged).
  bool Finish();

  static std::string NumberedPath(const std::string& path, int64_t frame);

 private:
  bool Write(const std::string& file);

  std::string path_;
  std::optional<int> every_;
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace app
