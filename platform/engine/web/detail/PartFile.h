#pragma once
// A downloaded body goes to a temporary sibling of its target ("<target>.<n>.part")
// and replaces the target by a rename only when the whole transfer has succeeded, so
// a failed, cut or abandoned transfer leaves the target as it was. The temporary is
// removed unless it was committed.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::detail {

class PartFile {
 public:
  explicit PartFile(std::filesystem::path target);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  // Creates (or empties) the temporary on first use; false with error() set.
  bool Open();
  // Appends; opens first when needed. False with error() set.
  bool Write(const char* data, size_t size);
  // Closes the temporary and renames it over the target; false with error() set,
  // and then the temporary is gone.
  bool Commit();
  // Closes and removes the temporary.
  void Discard();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temp() const { return temp_; }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& what, int errorNumber);

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
  std::string error_;
};

}  // namespace engine::detail
