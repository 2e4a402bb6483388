/*
 * Queues key, button, touch and press calls as they come in, and BeginFrame turns them into the
 * state of one frame. A script, if set, feeds first, so what it queues counts in that same frame.
 * Keys and buttons become held sets plus down and up sets that last one frame, and the touch list
 * is rebuilt from the tracked fingers. Injected presses go out last, so their handlers already see
 * the new input. The mouse position is not queued and changes at once.
 */
#include "platform/engine/input/Input.h"

#include <algorithm>
#include <set>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/input/InputScript.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider2D.h"

namespace engine {

Input::Input() = default;
Input::~Input() = default;

void Input::PressKey(KeyCode key) { pending_.push_back({key, true}); }

void Input::ReleaseKey(KeyCode key) { pending_.push_back({key, false}); }

void Input::TouchDown(int finger, Vector2 position) { fingerChanges_.push_back({finger, FingerEvent::Down, position}); }
void Input::TouchMove(int finger, Vector2 position) { fingerChanges_.push_back({finger, FingerEvent::Move, position}); }
void Input::TouchUp(int finger, Vector2 position) { fingerChanges_.push_back({finger, FingerEvent::Up, position}); }
void Input::TouchCancel(int finger) { fingerChanges_.push_back({finger, FingerEvent::Cancel, {}}); }

// The index is a place in this frame's touch list, not a finger id, and may mean another finger in
// the next frame.
const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount())
    throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) + " is not a current touch");
  return touches_[static_cast<size_t>(index)];
}

void Input::MoveMouse(Vector2 position) { mousePosition_ = position; }
void Input::PressMouse(int button) { mouseChanges_.emplace_back(button, true); }
void Input::ReleaseMouse(int button) { mouseChanges_.emplace_back(button, false); }

void Input::InjectPointerDown(SceneObject* object) {
  if (object) presses_.emplace_back(object);
}

void Input::SetScript(std::unique_ptr<InputScript> script) { script_ = std::move(script); }

void Input::BeginFrame(int64_t frame, double unscaledTime) {
  if (script_) script_->Feed(*this, frame, unscaledTime);

  down_.clear();
  up_.clear();
  for (const auto& change : pending_) {
    if (change.pressed) {
      // Pressing a key already held is not a new down. A press and release queued for the same
      // frame set both down and up and leave the key not held.
      if (held_.insert(change.key).second) down_.insert(change.key);
    } else if (held_.erase(change.key) > 0) {
      up_.insert(change.key);
    }
  }
  pending_.clear();

  mouseDown_.clear();
  mouseUp_.clear();
  for (auto [button, pressed] : mouseChanges_) {
    if (pressed) {
      if (mouseHeld_.insert(button).second) mouseDown_.insert(button);
    } else if (mouseHeld_.erase(button) > 0) {
      mouseUp_.insert(button);
    }
  }
  mouseChanges_.clear();

  UpdateTouches();
  DeliverPresses();
}

void Input::UpdateTouches() {
  // An ended or canceled finger stays for one frame so that its last phase can be read, and is
  // dropped here at the start of the next.
  std::erase_if(fingers_, [](const Finger& f) { return f.ended || f.canceled; });
  for (auto& f : fingers_) {
    // Taken once, before the changes are applied, so the delta covers the whole frame: moves from
    // 10 to 14 and then 20 report 10.
    f.lastPosition = f.position;
    f.began = false;
  }
  auto find = [&](int id) -> Finger* {
    for (auto& f : fingers_)
      if (f.id == id) return &f;
    return nullptr;
  };
  // A finger that began in this frame shows its end in the next one; so does
  // whatever that finger did after it.
  std::deque<FingerChange> later;
  std::set<int> deferred;
  for (const auto& change : fingerChanges_) {
    // Once one change of a finger waits, its later ones must wait too, or they would be applied
    // out of order.
    if (deferred.contains(change.finger)) {
      later.push_back(change);
      continue;
    }
    Finger* f = find(change.finger);
    switch (change.event) {
      case FingerEvent::Down:
        if (!f) fingers_.push_back({change.finger, change.position, change.position, true, false, false});
        break;  // a second down of a held finger changes nothing
      case FingerEvent::Move:
        if (f) f->position = change.position;
        break;
      case FingerEvent::Up:
      case FingerEvent::Cancel:
        // An up or cancel for a finger that is not tracked is ignored.
        if (!f) break;
        if (f->began) {
          deferred.insert(change.finger);
          later.push_back(change);
          break;
        }
        if (change.event == FingerEvent::Up) {
          f->position = change.position;
          f->ended = true;
        } else {
          f->canceled = true;
        }
        break;
    }
  }
  fingerChanges_ = std::move(later);

  touches_.clear();
  for (auto& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    // A finger that goes down at 10 and moves to 14 in one frame shows as Began at 14 with no
    // delta.
    t.deltaPosition = f.began ? Vector2{} : f.position - f.lastPosition;
    // The order decides between flags: a finger both lifted and canceled in one frame reports
    // Canceled. Began cannot hide an end, since that end was put off above.
    if (f.began)
      t.phase = TouchPhase::Began;
    else if (f.canceled)
      t.phase = TouchPhase::Canceled;
    else if (f.ended)
      t.phase = TouchPhase::Ended;
    else
      t.phase = f.position == f.lastPosition ? TouchPhase::Stationary : TouchPhase::Moved;
    touches_.push_back(t);
  }
}

void Input::DeliverPresses() {
  // The queue is emptied before any handler runs, so a press injected by a handler waits for the
  // next frame.
  auto presses = std::move(presses_);
  presses_.clear();
  for (auto& press : presses) {
    SceneObject* object = press.get();
    if (!object || !object->inScene() || !object->activeInHierarchy()) continue;
    bool pressable = false;
    // One enabled collider makes the object pressable; the call then goes to each active
    // component, not just to the collider.
    for (auto& c : object->components())
      if ((dynamic_cast<Collider2D*>(c.get()) || dynamic_cast<BoxCollider*>(c.get())) && c->enabled()) pressable = true;
    if (!pressable) continue;
    // Handlers may change the component list, so the loop runs over references taken beforehand
    // and checks each again just before its call.
    std::vector<Ref<Component>> targets;
    for (auto& c : object->components()) targets.emplace_back(c.get());
    for (auto& target : targets) {
      Component* c = target.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      try {
        c->OnMouseDown();
      } catch (const std::exception& e) {
        Log::Errorf("Exception in {}.OnMouseDown: {}", c->className(), e.what());
      }
    }
  }
}

}  // namespace engine
