#pragma once
// Keyboard, touches and mouse as the frame loop sees them. Changes reported between
// frames (by the run loop, an input script or a test) take effect at the start of
// the next frame, so a key reads as "went down" and a touch as "began" for exactly
// one frame.
//
// Touch positions are screen pixels with the origin at the bottom left. A finger
// that goes down and up between two frames begins in the first and ends in the
// next, so every touch is seen at least once.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {

class SceneObject;
class InputScript;

enum class KeyCode : int {
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,  // also what the phone's back button produces
  Space = 32,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  Input();
  ~Input();

  // ---- keys
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  // Went down in this frame.
  bool GetKeyDown(KeyCode key) const { return down_.contains(key); }
  // Held in this frame.
  bool GetKey(KeyCode key) const { return held_.contains(key); }
  // Went up in this frame.
  bool GetKeyUp(KeyCode key) const { return up_.contains(key); }

  // ---- touches: what fingers did since the last frame
  void TouchDown(int finger, Vector2 position);
  void TouchMove(int finger, Vector2 position);
  void TouchUp(int finger, Vector2 position);
  void TouchCancel(int finger);

  // This frame's touches, in the order the fingers went down.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  // ---- mouse (button 0 is the left one)
  void MoveMouse(Vector2 position);
  void PressMouse(int button);
  void ReleaseMouse(int button);
  Vector2 mousePosition() const { return mousePosition_; }
  bool GetMouseButtonDown(int button) const { return mouseDown_.contains(button); }
  bool GetMouseButton(int button) const { return mouseHeld_.contains(button); }
  bool GetMouseButtonUp(int button) const { return mouseUp_.contains(button); }

  // ---- presses on colliders
  // A press on the object's collider: its components get OnMouseDown at the start
  // of the next frame, if it then is active and carries an enabled 2D or 3D collider.
  void InjectPointerDown(SceneObject* object);

  // ---- the UI's say over a screen point
  // The UI toolkit installs its stage hit test here; true when the point lies on a
  // touchable UI element. Without one, nothing is on the UI.
  void SetUiHitTest(std::function<bool(Vector2 screenPoint)> test) { uiHitTest_ = std::move(test); }
  bool IsOnUi(Vector2 screenPoint) const { return uiHitTest_ && uiHitTest_(screenPoint); }

  // ---- scripted runs
  // Replays timed touches; fed at the start of each frame before the changes apply.
  void SetScript(std::unique_ptr<InputScript> script);
  const InputScript* script() const { return script_.get(); }

  // Called by the engine at the start of each frame (frame counted from 1, unscaled
  // time including this frame's delta).
  void BeginFrame(int64_t frame = 0, double unscaledTime = 0);

 private:
  void UpdateTouches();
  void DeliverPresses();

  struct Change {
    KeyCode key;
    bool pressed;
  };
  std::vector<Change> pending_;
  std::set<KeyCode> held_;
  std::set<KeyCode> down_;
  std::set<KeyCode> up_;

  enum class FingerEvent { Down, Move, Up, Cancel };
  struct FingerChange {
    int finger;
    FingerEvent event;
    Vector2 position;
  };
  std::deque<FingerChange> fingerChanges_;
  struct Finger {
    int id;
    Vector2 position;
    Vector2 lastPosition;
    bool began;
    bool ended;
    bool canceled;
  };
  std::vector<Finger> fingers_;  // down order
  std::vector<Touch> touches_;

  Vector2 mousePosition_;
  std::vector<std::pair<int, bool>> mouseChanges_;
  std::set<int> mouseHeld_, mouseDown_, mouseUp_;

  std::vector<Ref<SceneObject>> presses_;
  std::function<bool(Vector2)> uiHitTest_;
  std::unique_ptr<InputScript> script_;
};

}  // namespace engine
