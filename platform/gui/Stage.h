#pragma once
// The UI stage: one per engine, on a scene object "Stage" kept across scene loads
// (made again when that object is gone), with the scene object "Stage Camera" that
// shows it. The stage's node is the root of what is shown; the root component hangs
// under it. The stage keeps the UI objects that have no parent, frees disposed ones
// at the end of the frame, runs the UI timers after each Update, hit-tests points,
// feeds touches to swipe gestures, and plays the UI's sounds through its own source.
//
// Stage coordinates are pixels with the origin at the top left and y down; screen
// coordinates (touches) have the origin at the bottom left. The stage is as large as
// the screen.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/gui/DisplayNode.h"
#include "platform/gui/Timers.h"

namespace engine {
class Camera;
}

namespace gui {

class UIObject;
class Root;
class SwipeGesture;

enum class TouchPhase { Began, Moved, Ended };

class Stage final : public engine::Component {
 public:
  Stage();
  ~Stage() override;
  std::string_view className() const override { return "Stage"; }

  static Stage& inst();
  // None before the stage is first used (or after its object went).
  static Stage* TryGet();
  static constexpr std::string_view kCameraName = "Stage Camera";

  float soundVolume() const { return soundVolume_; }
  void setSoundVolume(float volume) { soundVolume_ = volume; }
  // Plays the clip once at volumeScale times the stage's sound volume.
  void PlayOneShotSound(engine::AudioClip* clip, float volumeScale = 1);
  engine::AudioSource* audioSource() const;

  int stageWidth() const;
  int stageHeight() const;
  DisplayNode& node() { return node_; }
  Root& root();
  engine::Camera* camera() const;
  Timers& timers() { return timers_; }

  // From screen pixels (origin bottom left) to stage pixels (origin top left). A
  // right-to-left root sees the screen through a mirrored camera, so x is mirrored
  // too (stage width - x); each touch is converted once, here.
  engine::Vector2 ScreenToStage(engine::Vector2 screen) const;
  // The topmost visible node under a stage point: the stage's own node when nothing
  // else is there. For touch, non-touchable objects and their subtrees are passed
  // over.
  DisplayNode* HitTest(engine::Vector2 stagePoint, bool forTouch) const;
  // The UI object a hit test found (none for the stage itself).
  UIObject* HitTestObject(engine::Vector2 stagePoint, bool forTouch) const;

  // One touch at screen pixels (the engine's touches come here at the start of
  // each frame). A touch that begins on an object goes to the swipe
  // gestures of that object and its ancestors; its moves and end go to the same
  // gestures.
  void HandleTouch(TouchPhase phase, int touchId, engine::Vector2 screen);
  // The object the current touch began on, or none.
  UIObject* touchTarget() const;
  // Where the last touch was, in stage pixels (mirrored like every touch).
  engine::Vector2 touchPosition() const { return touchPosition_; }

  // Keeping of objects without a parent (see UIObject).
  UIObject* Keep(std::unique_ptr<UIObject> object);
  std::unique_ptr<UIObject> Release(UIObject* object);
  // Frees a disposed object at the end of the frame.
  void Bury(std::unique_ptr<UIObject> object);
  size_t keptCount() const { return kept_.size(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class SwipeGesture;
  void AddGesture(SwipeGesture* gesture) { gestures_.push_back(gesture); }
  void RemoveGesture(SwipeGesture* gesture);
  void FreeBuried();
  // Hands the engine's touches of this frame to HandleTouch.
  void FeedTouches();

  float soundVolume_ = 1;
  DisplayNode node_{"Stage"};
  std::unique_ptr<Root> root_;
  std::vector<std::unique_ptr<UIObject>> kept_;
  std::vector<std::unique_ptr<UIObject>> buried_;
  std::vector<SwipeGesture*> gestures_;
  std::vector<SwipeGesture*> activeGestures_;
  engine::Ref<UIObject> touchTarget_;
  int touchId_ = -1;
  engine::Vector2 touchPosition_;
  Timers timers_;
  int timerHook_ = 0;
  int freeHook_ = 0;
  int touchHook_ = 0;
  engine::Ref<engine::Camera> camera_;
};

}  // namespace gui
