#pragma once
// The engine's own UI drop-down list, as far as the host uses it: options added in
// order, the chosen one by index, and its text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"

namespace engine {

class Dropdown : public CloneableComponent<Dropdown> {
 public:
  static constexpr std::string_view kClassName = "Dropdown";
  std::string_view className() const override { return kClassName; }

  void AddOptions(const std::vector<std::string>& options) { options_.insert(options_.end(), options.begin(), options.end()); }
  void ClearOptions() {
    options_.clear();
    value = 0;
  }
  const std::vector<std::string>& options() const { return options_; }

  int value = 0;  // index of the chosen option
  // The chosen option's text; empty when there is none.
  std::string selectedText() const {
    return value >= 0 && static_cast<size_t>(value) < options_.size() ? options_[static_cast<size_t>(value)] : std::string();
  }

 private:
  std::vector<std::string> options_;
};

}  // namespace engine
