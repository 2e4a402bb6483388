#pragma once
// Keyboard state as the frame loop sees it. Key changes reported between frames
// (by the run loop or a test) take effect at the start of the next frame, so a key
// reads as "went down" for exactly one frame.

#include <set>
#include <vector>

namespace engine {

enum class KeyCode : int {
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,  // also what the phone's back button produces
  Space = 32,
};

class Input {
 public:
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);

  // Went down in this frame.
  bool GetKeyDown(KeyCode key) const { return down_.contains(key); }
  // Held in this frame.
  bool GetKey(KeyCode key) const { return held_.contains(key); }
  // Went up in this frame.
  bool GetKeyUp(KeyCode key) const { return up_.contains(key); }

  // Called by the engine at the start of each frame.
  void BeginFrame();

 private:
  struct Change {
    KeyCode key;
    bool pressed;
  };
  std::vector<Change> pending_;
  std::set<KeyCode> held_;
  std::set<KeyCode> down_;
  std::set<KeyCode> up_;
};

}  // namespace engine
