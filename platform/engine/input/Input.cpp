#include "platform/engine/input/Input.h"

namespace engine {

void Input::PressKey(KeyCode key) { pending_.push_back({key, true}); }

void Input::ReleaseKey(KeyCode key) { pending_.push_back({key, false}); }

void Input::BeginFrame() {
  down_.clear();
  up_.clear();
  for (const auto& change : pending_) {
    if (change.pressed) {
      if (held_.insert(change.key).second) down_.insert(change.key);
    } else if (held_.erase(change.key) > 0) {
      up_.insert(change.key);
    }
  }
  pending_.clear();
}

}  // namespace engine
