/*
 * Moves and zooms the main camera over a map by gestures and keeps its view within the map's
 * edges. SetBoundaryArray turns the edges and a view size into limits for the camera's centre, and
 * GetSuitablePos clamps a position to them, so the limits have to be brought up to date before a
 * position is corrected. The flag bMapMoving links panning and zooming: pinches are ignored while
 * a glide runs. The gestures are also reported to the touch dispatcher, and the trigger callbacks
 * gather the sections that GetTriggerSection names.
 */
#include "world/camera/CameraForMap.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/tween/TweenRunner.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace world {

// Shared by all cameras: while it is false PanGesture_Updated returns at once, but pinches and
// taps still work.
bool CameraForMap::isMove = true;

namespace {

using engine::GestureRecognizerState;

// The camera moves 1.2 times as far as the finger: a step of 10 pixels counts as 12.
constexpr float kDragGain = 1.2f;
// A perspective camera gives a screen step a world length only at some depth; this is the depth
// used.
constexpr float kPerspectiveDepth = 10;
constexpr float kSpringBackTime = 0.3f;
// Slightly longer than kSpringBackTime, so the boundary is computed once the size tween should be
// over.
constexpr float kSpringBackWait = 0.31f;
constexpr float kSettleWait = 0.01f;

float Distance(engine::Vector3 a, engine::Vector3 b) { return (a - b).magnitude(); }

// Raised to the lower limit, else lowered to the upper one: the scripts may set the
// limits crossed, which std::clamp does not allow.
float ClampSize(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

}  // namespace

// Copies the settings and edges only. The boundary array, recognizers, running glide, section list
// and cached camera start at their defaults; a copied boundary pointer would let two cameras write
// to one vector.
CameraForMap::CameraForMap(const CameraForMap& other)
    : engine::CloneableComponent<CameraForMap>(other),
      mapWidth(other.mapWidth),
      mapHeight(other.mapHeight),
      minScale(other.minScale),
      maxScale(other.maxScale),
      minScaleExtremity(other.minScaleExtremity),
      maxScaleExtremity(other.maxScaleExtremity),
      minx(other.minx),
      miny(other.miny),
      maxx(other.maxx),
      maxy(other.maxy),
      rate(other.rate),
      scrollTime(other.scrollTime),
      soundInterval(other.soundInterval) {}

void CameraForMap::SetNowMapConfig(const MapMgrConfig& nowMapConfig) {
  mapWidth = nowMapConfig.mapWidth;
  mapHeight = nowMapConfig.mapHeight;
  minScale = nowMapConfig.minScale;
  maxScale = nowMapConfig.maxScale;
  // The map is centred on the world's origin: a width of 40 gives edges at -20 and 20. The limits
  // in boundaryArray stay as they were until they are next computed.
  minx = mapWidth * -0.5f;
  miny = mapHeight * -0.5f;
  maxx = mapWidth * 0.5f;
  maxy = mapHeight * 0.5f;
}

float CameraForMap::SceneToWorldSize(int screenSize, float orthographicSize) {
  // A size of -1 stands for the camera's present size, compared with a tolerance because it is a
  // float.
  if (orthographicSize > -1.0001f && orthographicSize < -0.9999f) {
    engine::Camera* camera = MainCamera();
    orthographicSize = camera ? camera->orthographicSize() : 0;
  }
  // The screen is never below 2 pixels a side, so the half is at least 1.
  const int half = std::max(1, engine::Screen::height() / 2);
  // On a screen 1000 pixels high with size 5, 200 pixels are 200 * 5 / 500 = 2 world units.
  return static_cast<float>(screenSize) * orthographicSize / static_cast<float>(half);
}

// A size of 0 means the camera's present size and writes straight into boundaryArray. Another size
// fills an array of its own, so the limits in force stay untouched until AssignBoundary takes it
// over. Null, for no camera or a perspective one, means no limits.
CameraForMap::BoundaryArray CameraForMap::SetBoundaryArray(float orthographicSize) {
  engine::Camera* camera = MainCamera();
  if (!camera || !camera->orthographic()) return nullptr;
  BoundaryArray array;
  float size = orthographicSize;
  if (orthographicSize == 0) {
    size = camera->orthographicSize();
    if (!boundaryArray || boundaryArray->size() != 4) boundaryArray = std::make_shared<std::vector<float>>(4);
    array = boundaryArray;
  } else {
    array = std::make_shared<std::vector<float>>(4);
  }
  // Half the view in world units, the distance the camera's centre has to keep from the edges.
  // Size 5 on a 1600 by 1000 screen gives 800 * 5 / 500 = 8, so edges at -20 and 20 leave -12 to
  // 12.
  screenX = SceneToWorldSize(engine::Screen::width() / 2, size);
  screenY = SceneToWorldSize(engine::Screen::height() / 2, size);
  (*array)[0] = minx + screenX;
  (*array)[1] = maxx - screenX;
  (*array)[2] = miny + screenY;
  (*array)[3] = maxy - screenY;
  return array;
}

void CameraForMap::AssignBoundary(const BoundaryArray& array) {
  if (!array) {
    boundaryArray = nullptr;
  } else if (array != boundaryArray) {
    // Copied into the existing vector where the sizes agree, so a script that holds the array
    // keeps seeing the current limits. After SetBoundaryArray(0) both pointers are the same and
    // nothing is left to do.
    if (!boundaryArray || boundaryArray->size() != array->size())
      boundaryArray = std::make_shared<std::vector<float>>(*array);
    else
      *boundaryArray = *array;
  }
}

engine::Vector3 CameraForMap::GetSuitablePos(engine::Vector3 pos, float orthographicSize) {
  // Here 0 means the limits in force, not a new computation for the camera's size.
  const BoundaryArray array = orthographicSize == 0 ? boundaryArray : SetBoundaryArray(orthographicSize);
  if (!array || array->size() != 4 || (*array)[1] == kNoLimits) return pos;
  const auto& a = *array;
  float x = pos.x, y = pos.y;
  // With limits -12 and 12, an x of 15 becomes 12. A NaN fails these comparisons and comes out
  // unchanged, which the flick branch of PanGesture_Updated tests for.
  if (x < a[0]) x = a[0];
  if (x > a[1]) x = a[1];
  if (y < a[2]) y = a[2];
  if (y > a[3]) y = a[3];
  return {x, y, pos.z};
}

std::shared_ptr<engine::Tween> CameraForMap::SetSuitablePos(float aniTime) {
  engine::Camera* camera = MainCamera();
  if (!camera || !camera->transform()) return nullptr;
  engine::Transform* t = camera->transform();
  const engine::Vector3 target = GetSuitablePos(t->position(), 0);
  if (aniTime > 0) {
    // The tween may outlast the transform, so its functions hold a Ref and do nothing once it is
    // gone. The transform is also the key by which a new pan completes a running tween.
    engine::Ref<engine::Transform> ref(t);
    return engine::TweenRunner::Get().To<engine::Vector3>(
        [ref] { return ref ? ref->position() : engine::Vector3{}; },
        [ref](const engine::Vector3& v) {
          if (ref) ref->setPosition(v);
        },
        target, aniTime, t);
  }
  t->setPosition(target);
  return nullptr;
}

void CameraForMap::HandleBoundaryAndPosImmediately(float orthographicSize) {
  // The limits come first, because SetSuitablePos clamps to boundaryArray.
  AssignBoundary(SetBoundaryArray(orthographicSize));
  SetSuitablePos(0);
}

engine::Routine CameraForMap::HandleBoundaryAndPos(float orthographicSize, float aniTime, float waitSeconds) {
  // Whoever runs it, a camera gone meanwhile is left alone.
  engine::Ref<CameraForMap> self(this);
  // The limits are computed after the wait, so a size of 0 picks up the size the camera has by
  // then.
  co_await engine::Seconds(waitSeconds);
  if (!self) co_return;
  AssignBoundary(SetBoundaryArray(orthographicSize));
  SetSuitablePos(aniTime);
}

void CameraForMap::OrthographicCameraOptionChanged(bool orthographic) {
  if (engine::Camera* camera = MainCamera()) camera->setOrthographic(orthographic);
}

// Drops sections destroyed without an exit event, so the callers can use the remaining entries
// without a null check.
void CameraForMap::PruneSections() {
  std::erase_if(stayingSection, [](const engine::Ref<engine::SceneObject>& s) { return !s; });
}

// Gives "-1" for no section, else the names joined by commas: with a and b entered and b nearer,
// "b,a". The list itself is reordered, so later ties follow the new order.
std::string CameraForMap::GetTriggerSection() {
  PruneSections();
  if (stayingSection.empty()) return "-1";
  if (stayingSection.size() > 1 && transform()) {
    // Nearest first; equal distances keep their order of entry (the swaps of a bubble
    // sort, over distances taken once).
    const engine::Vector3 from = transform()->position();
    const size_t n = stayingSection.size();
    std::vector<float> distance(n);
    for (size_t i = 0; i < n; ++i) distance[i] = Distance(from, stayingSection[i]->transform()->position());
    for (size_t i = 0; i + 1 < n; ++i)
      for (size_t j = 0; j + 1 < n - i; ++j)
        if (distance[j + 1] < distance[j]) {
          // Both lists are swapped together, so distance[j] still belongs to stayingSection[j].
          std::swap(distance[j], distance[j + 1]);
          std::swap(stayingSection[j], stayingSection[j + 1]);
        }
  }
  std::string names = stayingSection.front()->name();
  for (size_t i = 1; i < stayingSection.size(); ++i) names += "," + stayingSection[i]->name();
  return names;
}

void CameraForMap::SetColliderSize() {
  engine::Camera* camera = MainCamera();
  if (!BC || !camera) return;
  // The orthographic size is half the view's height: size 5 on a 1600 by 1000 screen gives a box
  // of 16 by 10.
  const float height = 2 * camera->orthographicSize();
  const float width = height * static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  BC->setSize({width, height});
  // Remembered so that LateUpdate resizes the box only after a change.
  sizedFor_ = camera->orthographicSize();
  sizedWidth_ = engine::Screen::width();
  sizedHeight_ = engine::Screen::height();
}

engine::Camera* CameraForMap::MainCamera() {
  // The scene walk behind the main camera lookup is not for every drag step: the
  // camera found is kept while it still is a main camera.
  engine::Camera* camera = mainCamera_.get();
  if (camera && camera->enabled() && camera->sceneObject() && camera->sceneObject()->activeInHierarchy() &&
      camera->sceneObject()->CompareTag("MainCamera"))
    return camera;
  camera = engine::Camera::main();
  mainCamera_ = camera;
  return camera;
}

void CameraForMap::GetTouchDispacher() { touchDispatcher = LuaTouchDispatcher::GetTouchDispacher(); }

LuaTouchDispatcher* CameraForMap::Dispatcher() {
  // Looked up at first use and again if the one held has gone; the result can still be null.
  if (!touchDispatcher) GetTouchDispacher();
  return touchDispatcher.get();
}

engine::Vector3 CameraForMap::Position(const engine::GestureRecognizer& gesture) const {
  return {gesture.focusX(), gesture.focusY(), 0};
}

void CameraForMap::TapGesture_Updated(engine::GestureRecognizer& gesture) {
  if (gesture.state() != GestureRecognizerState::Ended) return;
  if (LuaTouchDispatcher* d = Dispatcher()) d->dispatcherTouch(Position(gesture));
}

void CameraForMap::PanGesture_Updated(engine::GestureRecognizer& gesture) {
  if (!isMove) return;
  // Sent before the state is looked at, so the first update of a pan reports a move ahead of its
  // begin.
  if (LuaTouchDispatcher* d = Dispatcher()) d->dispaterOnMove(Position(gesture));
  engine::Camera* camera = MainCamera();
  engine::Transform* cam = camera ? camera->transform() : nullptr;
  if (!cam) {
    if (!warnedNoCamera_) engine::Log::Warning("CameraForMap: no main camera to move.");
    // Keeps the warning from being repeated at each drag step.
    warnedNoCamera_ = true;
  }
  switch (gesture.state()) {
    case GestureRecognizerState::Began: {
      totalTime = 0;
      // A glide still running ends here first (its end is announced), so the new pan
      // starts from where the camera comes to rest.
      if (cam) engine::TweenRunner::Get().Complete(cam, true);
      CheckGlide();
      if (cam) startMousePosition = endPosition = cam->position();
      if (LuaTouchDispatcher* d = Dispatcher()) d->dispaterMoveBegin(Position(gesture));
      break;
    }
    case GestureRecognizerState::Executing: {
      // The summed frame times give the length of the drag, by which Ended tells a flick from a
      // slow drag.
      totalTime += engine::Engine::Get().time().deltaTime;
      // Stops a correction still waiting after a pinch, which would otherwise move the camera
      // during the drag.
      StopAllRoutines();
      if (!cam) break;
      const float z = camera->orthographic() ? 0 : kPerspectiveDepth;
      const engine::Vector3 screenMove{gesture.deltaX() * kDragGain, gesture.deltaY() * kDragGain, z};
      // The camera moves against the finger, so the map follows it; taking the difference of two
      // points cancels the camera's own position. At 0.01 units per pixel, a step of 10 pixels to
      // the right moves the camera by -0.12.
      const engine::Vector3 worldMove = camera->ScreenToWorldPoint({0, 0, z}) - camera->ScreenToWorldPoint(screenMove);
      // Brings boundaryArray up to date for the present size; the clamp below reads it from there.
      SetBoundaryArray(0);
      const engine::Vector3 p = cam->position();
      oldx = p.x;
      oldy = p.y;
      const engine::Vector3 s = GetSuitablePos(p + worldMove, 0);
      // Applies only what the limits leave of the step: an unrotated camera at 11.9 with a limit
      // of 12 and a step of 0.3 moves by 0.1.
      cam->setPosition(p + cam->rotation().Rotate({s.x - oldx, s.y - oldy, 0}));
      break;
    }
    case GestureRecognizerState::Ended: {
      if (totalTime > kFlickTime || totalTime <= 0 || !cam) {
        // A drag, or a pan without a drag step (nothing to measure a flick by).
        SetSuitablePos(0);
        if (LuaTouchDispatcher* d = Dispatcher()) d->dispatcherMoveEnd(Position(gesture));
        break;
      }
      const float z = camera->orthographic() ? 0 : kPerspectiveDepth;
      const engine::Vector3 end = cam->position();
      const float flick = engine::Vector2{gesture.distanceX(), gesture.distanceY()}.magnitude();
      // The flick's speed divided by rate, used as a factor on the distance dragged: 300 pixels in
      // 0.1 seconds at a rate of 3000 give 1, so the glide is as long as the drag was.
      const float f = flick / totalTime / rate;
      const engine::Vector3 glide{f * (end.x - startMousePosition.x), f * (end.y - startMousePosition.y), 0};
      const engine::Vector3 target = GetSuitablePos({end.x + glide.x, end.y + glide.y, z}, 0);
      if (!std::isfinite(target.x) || !std::isfinite(target.y)) {
        // A rate of 0 (or a flick in place) gives no glide length: the camera stays
        // where the drag left it rather than being sent nowhere.
        endPosition = end;
        SetSuitablePos(0);
        if (LuaTouchDispatcher* d = Dispatcher()) d->dispatcherMoveEnd(Position(gesture));
        break;
      }
      bMapMoving = true;
      endPosition = end;
      inertia = glide;
      engine::Ref<engine::Transform> ref(cam);
      engine::Ref<CameraForMap> self(this);
      // Set again by OnComplete, which lets CheckGlide tell a completed glide from a killed one.
      glideCompleted_ = false;
      auto tween = engine::TweenRunner::Get().To<engine::Vector3>(
          [ref] { return ref ? ref->position() : engine::Vector3{}; },
          [ref](const engine::Vector3& v) {
            if (ref) ref->setPosition(v);
          },
          target, scrollTime, cam);
      // The limits are computed anew at each step, so the glide stays within them if the view size
      // changes on the way.
      tween->OnUpdate([self] {
        if (!self) return;
        self->AssignBoundary(self->SetBoundaryArray(0));
        self->SetSuitablePos(0);
      });
      // Also runs when a new pan completes the glide early, so the old move's end is sent before
      // the new one's begin.
      tween->OnComplete([self] {
        if (!self) return;
        self->glideCompleted_ = true;
        self->bMapMoving = false;
        if (LuaTouchDispatcher* d = self->Dispatcher())
          d->dispatcherMoveEnd(self->panGesture ? self->Position(*self->panGesture) : engine::Vector3{});
      });
      glide_ = tween;
      break;
    }
    default:
      break;
  }
}

void CameraForMap::CheckGlide() {
  // A glide that was killed never completes: it must not keep pinches off.
  if (!bMapMoving) return;
  auto glide = glide_.lock();
  // An expired tween is over, and an inactive one that did not complete was killed; a glide that
  // is still active keeps the flag.
  if (!glide || (!glide->isActive() && !glideCompleted_)) bMapMoving = false;
}

std::shared_ptr<engine::Tween> CameraForMap::TweenSize(engine::Camera& camera, float size, float duration) {
  engine::Ref<engine::Camera> ref(&camera);
  engine::Ref<CameraForMap> self(this);
  auto tween = engine::TweenRunner::Get().To<float>(
      [ref] { return ref ? ref->orthographicSize() : 0.0f; },
      [ref](const float& v) {
        if (ref) ref->setOrthographicSize(v);
      },
      size, duration, &camera);
  // Resizes the collider along with the view, so the sections it touches follow the spring back.
  tween->OnUpdate([self] {
    if (self) self->SetColliderSize();
  });
  return tween;
}

void CameraForMap::ScaleGesture_Updated(engine::GestureRecognizer& gesture) {
  CheckGlide();
  if (bMapMoving) return;
  const float m = static_cast<engine::ScaleGestureRecognizer&>(gesture).scaleMultiplier();
  engine::Camera* camera = MainCamera();
  if (gesture.state() == GestureRecognizerState::Executing) {
    if (m == 1) return;
    if (LuaTouchDispatcher* d = Dispatcher()) d->dispaterScaleChanged();
    if (!camera || !camera->transform()) return;
    // Turns the multiplier round, since a smaller view size is a closer view: 1.1 gives 0.9 and
    // takes size 5 to 4.5, while 0.9 takes it to 5.5.
    const float k = 2 - m;
    if (camera->orthographic()) {
      // The extremity limits hold during the pinch; the release below brings the size back to
      // between minScale and maxScale.
      const float size = ClampSize(k * camera->orthographicSize(), minScaleExtremity, maxScaleExtremity);
      // The limits and the position are worked out for the coming size before the camera takes it.
      AssignBoundary(SetBoundaryArray(size));
      SetSuitablePos(0);
      camera->setOrthographicSize(size);
      SetColliderSize();
    } else {
      engine::Transform* t = camera->transform();
      const engine::Vector3 p = t->position();
      // A perspective camera zooms by its distance instead: it is placed d behind the point (x, y,
      // 0) along its view direction, with d kept from 1 to 100.
      const float d = std::clamp(k * std::abs(p.z), 1.0f, 100.0f);
      t->setPosition(engine::Vector3{p.x, p.y, 0} - camera->forward() * d);
    }
    return;
  }
  if (gesture.state() != GestureRecognizerState::Ended) return;
  // The release: back into the resting range, then the position corrected for the
  // size reached.
  const float s = camera ? camera->orthographicSize() : 0;
  if (camera && s > maxScale) {
    TweenSize(*camera, maxScale, kSpringBackTime);
    // The size 0 is read after the wait, when the tween has brought the camera to maxScale.
    StartRoutine(HandleBoundaryAndPos(0, 0, kSpringBackWait));
  } else if (camera && s < minScale) {
    TweenSize(*camera, minScale, kSpringBackTime);
    StartRoutine(HandleBoundaryAndPos(0, 0, kSpringBackWait));
  } else {
    StartRoutine(HandleBoundaryAndPos(0, 0, kSettleWait));
  }
}

void CameraForMap::LongGesture_Updated(engine::GestureRecognizer& gesture) {
  if (destroyed()) return;
  LuaTouchDispatcher* d = Dispatcher();
  if (!d) return;
  if (gesture.state() == GestureRecognizerState::Began)
    d->DispaterTouchBegin(Position(gesture));
  else if (gesture.state() == GestureRecognizerState::Ended)
    d->DispaterTouchEnd(Position(gesture));
}

void CameraForMap::SetupGesture() {
  if (!engine::Engine::TryGet()) return;
  auto& shared = engine::GestureDispatcher::Shared();
  engine::Ref<CameraForMap> self(this);
  // Makes a callback from a member function. It holds a Ref and not a plain pointer, so a
  // recognizer that outlasts the camera calls nothing.
  auto handler = [self](void (CameraForMap::*method)(engine::GestureRecognizer&)) {
    return [self, method](engine::GestureRecognizer& g) {
      if (CameraForMap* c = self.get()) (c->*method)(g);
    };
  };
  scaleGesture = std::make_shared<engine::ScaleGestureRecognizer>();
  scaleGesture->zoomSpeed = 1;
  scaleGesture->stateUpdated = handler(&CameraForMap::ScaleGesture_Updated);
  shared.Add(scaleGesture);
  panGesture = std::make_shared<engine::PanGestureRecognizer>();
  panGesture->stateUpdated = handler(&CameraForMap::PanGesture_Updated);
  shared.Add(panGesture);
  // Lets a pinch and a pan run together; it needs panGesture and so comes after that has been
  // made.
  scaleGesture->AllowSimultaneousExecution(panGesture.get());
  tapGesture = std::make_shared<engine::TapGestureRecognizer>();
  tapGesture->stateUpdated = handler(&CameraForMap::TapGesture_Updated);
  shared.Add(tapGesture);
  longGesture = std::make_shared<engine::LongPressGestureRecognizer>();
  longGesture->minimumDuration = 0.2f;
  longGesture->stateUpdated = handler(&CameraForMap::LongGesture_Updated);
  shared.Add(longGesture);
}

void CameraForMap::RemoveGesture() {
  // With the dispatcher gone there is nothing to remove from. The recognizers are null if
  // SetupGesture has not made them, hence the check in the loop.
  if (!engine::GestureDispatcher::Exists()) return;
  auto& shared = engine::GestureDispatcher::Shared();
  for (engine::GestureRecognizer* r : {static_cast<engine::GestureRecognizer*>(scaleGesture.get()),
                                       static_cast<engine::GestureRecognizer*>(panGesture.get()),
                                       static_cast<engine::GestureRecognizer*>(tapGesture.get()),
                                       static_cast<engine::GestureRecognizer*>(longGesture.get())})
    if (r) shared.Remove(r);
}

engine::Routine CameraForMap::AnimationCoRoutine() {
  engine::Camera* camera = MainCamera();
  if (!camera || !camera->transform()) co_return;
  engine::Ref<engine::Transform> cam(camera->transform());
  const engine::Vector3 from = cam->position();
  float elapsed = 0;
  while (true) {
    elapsed += engine::Engine::Get().time().deltaTime;
    if (elapsed > 0.5f || !cam) co_return;
    // Half a second covers the whole way: after 0.25 seconds t is 0.5. The target is read at each
    // frame, so a change on the way takes effect.
    const float t = std::clamp(2 * elapsed, 0.0f, 1.0f);
    cam->setPosition(from + (cameraAnimationTargetPosition - from) * t);
    co_await engine::NextFrame();
  }
}

void CameraForMap::Start() {
  engine::Camera* camera = MainCamera();
  BC = camera && camera->sceneObject() ? camera->sceneObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
  if (!BC) engine::Log::Error("CameraForMap: the main camera's object has no BoxCollider2D.");
  // Without a collider this does nothing, and the camera can still be moved.
  SetColliderSize();
}

// Notices a killed glide without waiting for the next gesture.
void CameraForMap::Update() { CheckGlide(); }

void CameraForMap::LateUpdate() {
  engine::Camera* camera = MainCamera();
  if (!BC || !camera) return;
  // Catches changes made elsewhere, such as a size set directly on the camera or a resized screen.
  if (camera->orthographicSize() != sizedFor_ || engine::Screen::width() != sizedWidth_ ||
      engine::Screen::height() != sizedHeight_)
    SetColliderSize();
}

void CameraForMap::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::SceneObject* object = other ? other->sceneObject() : nullptr;
  if (!object || !object->CompareTag(kSectionTag)) return;
  // Pruned before the search, so that a section is compared with living entries only. One already
  // listed is not added again and is named once.
  PruneSections();
  for (const auto& s : stayingSection)
    if (s.get() == object) return;
  stayingSection.emplace_back(object);
}

void CameraForMap::OnTriggerExit2D(engine::Collider2D* other) {
  engine::SceneObject* object = other ? other->sceneObject() : nullptr;
  PruneSections();
  if (!object) return;
  auto it = std::find_if(stayingSection.begin(), stayingSection.end(),
                         [object](const engine::Ref<engine::SceneObject>& s) { return s.get() == object; });
  // An object without the section tag was not listed, so it is simply not found here.
  if (it != stayingSection.end()) stayingSection.erase(it);
}

void CameraForMap::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  auto number = [&](const char* name, float& into) {
    // A field that is missing or not a number keeps its present value.
    if (auto it = fields.find(name); it != fields.end() && it->is_number()) into = it->get<float>();
  };
  number("mapWidth", mapWidth);
  number("mapHeight", mapHeight);
  number("minScale", minScale);
  number("maxScale", maxScale);
  number("minScaleExtremity", minScaleExtremity);
  number("maxScaleExtremity", maxScaleExtremity);
  number("rate", rate);
  number("scrollTime", scrollTime);
  if (auto it = fields.find("soundInterval"); it != fields.end() && it->is_number_integer())
    soundInterval = it->get<int>();
}

}  // namespace world
