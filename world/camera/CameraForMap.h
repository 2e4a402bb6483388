#pragma once
// The city map's camera controller, on the main camera's object while a city map is
// shown. A one-finger drag pans the map (the map follows the finger 1.2 times as
// far), a short flick glides on, a pinch zooms within the extremities and springs
// back into [minScale, maxScale] when released, and the camera centre is held inside
// the map's rectangle. Touch events go to the scripts through the touch dispatcher:
// "OnTouch" for a tap, "OnMove" on every pan update followed by "OnMoveBegin" or
// "OnMoveEnd", "OnScaleChanged" at each pinch step, "OnTouchBegin"/"OnTouchEnd" for a
// long press. The camera keeps its object's 2D box collider the size of the view and
// lists the "DisasterSection"-tagged objects whose triggers overlap it.
//
// Only an unrotated camera is supported: drag steps move along the camera's axes
// while the bounds are world x and y.
//
// The boundary array holds the allowed camera centre: x min, x max, y min, y max
// (positions 0 to 3). An entry 1 of exactly 100 means "no limits" until the next
// bounds computation rewrites it. The array a script gets from GetBoundaryArray
// stays the camera's own: later computations write into it.
//
// A flick (a pan of 0.22 s or less) that had no drag step ends as a drag, without a
// glide. The pinch's release always springs back, whatever the recognizer's last
// factor. The view box follows the orthographic size whenever it changes, and a
// glide that is killed instead of completing clears bMapMoving too.
//
// Template fields: "mapWidth", "mapHeight", "minScale", "maxScale",
// "minScaleExtremity", "maxScaleExtremity", "rate", "scrollTime", "soundInterval".
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/physics/Collider2D.h"
#include "world/map/MapMgrConfig.h"

namespace engine {
class Camera;
class Tween;
}  // namespace engine

namespace world {

class LuaTouchDispatcher;

class CameraForMap final : public engine::CloneableComponent<CameraForMap> {
 public:
  static constexpr std::string_view kSectionTag = "DisasterSection";
  // A pan of at most this many seconds is a flick.
  static constexpr float kFlickTime = 0.22f;
  // The "no limits" value of entry 1 of the boundary array.
  static constexpr float kNoLimits = 100;

  using BoundaryArray = std::shared_ptr<std::vector<float>>;

  CameraForMap() = default;
  CameraForMap(const CameraForMap& other);  // settings only: a clone makes its own recognizers
  std::string_view className() const override { return "CameraForMap"; }

  // Panning is allowed (for every city camera); while false the pan handler ignores
  // every update.
  static bool isMove;
  float mapWidth = 45.06f;
  float mapHeight = 39.02f;
  float minScale = 5.5f;
  float maxScale = 15;
  float minScaleExtremity = 5;
  float maxScaleExtremity = 16;
  // Half the view's width and height in world units, from the last bounds computation.
  float screenX = 0, screenY = 0;
  // The map's rectangle.
  float minx = 0, miny = 0, maxx = 0, maxy = 0;
  // Camera x and y before the last drag step.
  float oldx = 0, oldy = 0;
  engine::Ref<LuaTouchDispatcher> touchDispatcher;
  std::shared_ptr<engine::ScaleGestureRecognizer> scaleGesture;
  std::shared_ptr<engine::PanGestureRecognizer> panGesture;
  std::shared_ptr<engine::TapGestureRecognizer> tapGesture;
  std::shared_ptr<engine::LongPressGestureRecognizer> longGesture;
  engine::Vector3 cameraAnimationTargetPosition;
  engine::Vector3 endPosition;
  engine::Vector3 startMousePosition;
  engine::Vector3 inertia;
  float totalTime = 0;  // seconds of the current pan
  float rate = 5000;    // turns flick speed into glide length
  float scrollTime = 0.7f;
  int soundInterval = 30;  // kept for the scripts
  BoundaryArray boundaryArray;
  bool bMapMoving = false;  // a flick glide is running
  // The disaster sections the view box overlaps, in order of entry.
  std::vector<engine::Ref<engine::SceneObject>> stayingSection;
  engine::Ref<engine::BoxCollider2D> BC;

  // Takes the map's size and its resting scales; the rectangle is centred on 0.
  void SetNowMapConfig(const MapMgrConfig& nowMapConfig);
  // The allowed camera centre for a view of this orthographic size, or none when the
  // main camera is not orthographic. Size 0: the current size, written into
  // boundaryArray itself; any other size fills a new array.
  BoundaryArray SetBoundaryArray(float orthographicSize);
  // pos held inside the bounds of that size (0: boundaryArray as it stands).
  engine::Vector3 GetSuitablePos(engine::Vector3 pos, float orthographicSize);
  // Moves the main camera inside the current bounds, over aniTime seconds when above
  // 0 (the position tween is returned), else at once.
  std::shared_ptr<engine::Tween> SetSuitablePos(float aniTime);
  void HandleBoundaryAndPosImmediately(float orthographicSize);
  // Waits waitSeconds of game time, then computes the bounds and calls
  // SetSuitablePos(aniTime). The caller starts it.
  engine::Routine HandleBoundaryAndPos(float orthographicSize, float aniTime, float waitSeconds);
  const BoundaryArray& GetBoundaryArray() const { return boundaryArray; }
  void OrthographicCameraOptionChanged(bool orthographic);
  // The names of the sections in view, nearest first, joined with ","; "-1" for none.
  std::string GetTriggerSection();
  // World length of screenSize pixels at that size (-1: the current size).
  float SceneToWorldSize(int screenSize, float orthographicSize);
  void SetColliderSize();
  void GetTouchDispacher();

  void TapGesture_Updated(engine::GestureRecognizer& gesture);
  void PanGesture_Updated(engine::GestureRecognizer& gesture);
  void ScaleGesture_Updated(engine::GestureRecognizer& gesture);
  void LongGesture_Updated(engine::GestureRecognizer& gesture);
  void SetupGesture();
  void RemoveGesture();
  // Moves the camera towards cameraAnimationTargetPosition for half a second.
  engine::Routine AnimationCoRoutine();

  void Start() override;
  void OnEnable() override { SetupGesture(); }
  void OnDisable() override { RemoveGesture(); }
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  LuaTouchDispatcher* Dispatcher();
  engine::Camera* MainCamera();
  // Puts a computed array in place: its values go into the camera's own array, so a
  // script's reference stays live.
  void AssignBoundary(const BoundaryArray& array);
  void PruneSections();
  void CheckGlide();
  engine::Vector3 Position(const engine::GestureRecognizer& gesture) const;
  std::shared_ptr<engine::Tween> TweenSize(engine::Camera& camera, float size, float duration);

  engine::Ref<engine::Camera> mainCamera_;
  std::weak_ptr<engine::Tween> glide_;
  bool glideCompleted_ = false;
  float sizedFor_ = -1;  // orthographic size the view box was last sized for
  int sizedWidth_ = 0, sizedHeight_ = 0;
  bool warnedNoCamera_ = false;
};

}  // namespace world
