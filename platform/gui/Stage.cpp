/*
 * Runs the UI's per-frame work from three engine hooks: touches enter at frame begin, timers
 * advance after Update, and disposed objects are freed at frame end. inst() makes the stage on
 * first use, and root() makes the root component under the stage's node. A touch is converted to
 * stage pixels, hit-tested from the topmost node down, then passed to the gestures registered on
 * the target and its ancestors; its end may also click a button. The stage owns parentless and
 * buried objects but holds gestures as raw pointers, so a gesture must unregister before it dies.
 */
#include "platform/gui/Stage.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "platform/gui/Controls.h"
#include "platform/gui/SwipeGesture.h"
#include "platform/gui/Window.h"

namespace gui {

namespace {
engine::Ref<Stage>& Current() {
  static engine::Ref<Stage> stage;  // empty once its object (or its engine) is gone
  return stage;
}

// The right and bottom edges are outside: a node 100 wide takes x from 0 up to but not including
// 100, so two nodes side by side never both claim the shared edge.
bool Inside(const DisplayNode& node, engine::Vector2 local) {
  return local.x >= 0 && local.y >= 0 && local.x < node.size.x && local.y < node.size.y;
}

// The topmost node under a point given in the node's parent space.
const DisplayNode* Hit(const DisplayNode& node, engine::Vector2 inParent, bool forTouch) {
  if (!node.visible || (forTouch && !node.touchable)) return nullptr;
  engine::Vector2 local = node.ParentToLocal(inParent);
  // NaN is the one value that differs from itself.
  if (local.x != local.x) return nullptr;  // folded by a zero scale
  const auto& children = node.children();
  // Later children lie on top, so the search runs backwards. Children are tried before the node's
  // own bounds, so a child that sticks out of its parent can still be hit.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* hit = Hit(**it, local, forTouch)) return hit;
  if (!node.owner || node.owner->destroyed() || !Inside(node, local)) return nullptr;
  // A component with no opaque area is hit only through its children.
  if (auto* com = dynamic_cast<UIComponent*>(node.owner); com && !com->opaque) return nullptr;
  return &node;
}
// On the stage camera's object: each time the camera comes on it takes the turn
// of the root's right-to-left mode again.
class StageCameraTurn final : public engine::Component {
 public:
  std::string_view className() const override { return "StageCameraTurn"; }
  void OnEnable() override {
    if (Stage* stage = Stage::TryGet()) stage->root().ApplyCameraTurn();
  }
};

}  // namespace

Stage::Stage() { node_.MarkAsStageRoot(); }

Stage::~Stage() {
  // Children before the root, the root before the stage's node.
  kept_.clear();
  buried_.clear();
  root_.reset();
}

Stage& Stage::inst() {
  auto& current = Current();
  if (!current) {
    auto& engine = engine::Engine::Get();
    auto* object = engine.CreateSceneObject("Stage");
    engine.DontDestroyOnLoad(object);
    current = object->AddComponent<Stage>();
  }
  return *current;
}

Stage* Stage::TryGet() { return Current().get(); }

void Stage::Awake() {
  auto& engine = engine::Engine::Get();
  timerHook_ = engine.AddHook(engine::FramePhase::AfterUpdate,
                              [this] { timers_.Advance(engine::Engine::Get().time().deltaTime); });
  freeHook_ = engine.AddHook(engine::FramePhase::EndFrame, [this] { FreeBuried(); });
  touchHook_ = engine.AddHook(engine::FramePhase::BeginFrame, [this] { FeedTouches(); });
  if (!engine.Find(kCameraName)) {
    auto* cameraObject = engine.CreateSceneObject(std::string(kCameraName));
    engine.DontDestroyOnLoad(cameraObject);
    camera_ = cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<StageCameraTurn>();
  }
}

void Stage::OnDestroy() {
  // The engine may already be gone at teardown, and then there are no hooks left to remove.
  if (auto* engine = engine::Engine::TryGet()) {
    engine->RemoveHook(timerHook_);
    engine->RemoveHook(freeHook_);
    engine->RemoveHook(touchHook_);
  }
  timers_.Clear();
}

void Stage::FeedTouches() {
  // The frame's touches as the input reports them; a resting finger says nothing.
  for (const engine::Touch& touch : engine::Engine::Get().input().touches()) {
    switch (touch.phase) {
      case engine::TouchPhase::Began: HandleTouch(TouchPhase::Began, touch.fingerId, touch.position); break;
      case engine::TouchPhase::Moved: HandleTouch(TouchPhase::Moved, touch.fingerId, touch.position); break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled: HandleTouch(TouchPhase::Ended, touch.fingerId, touch.position); break;
      case engine::TouchPhase::Stationary: break;
    }
  }
}

void Stage::FreeBuried() {
  // Destructors may dispose of more: free until nothing is left.
  while (!buried_.empty()) {
    // The batch is moved out first, so a destructor that calls Bury() appends to buried_ and not
    // to the vector being destroyed; the loop then picks up the additions.
    auto batch = std::move(buried_);
    buried_.clear();
  }
}

engine::AudioSource* Stage::audioSource() const { return sceneObject()->GetComponent<engine::AudioSource>(); }

void Stage::PlayOneShotSound(engine::AudioClip* clip, float volumeScale) {
  if (!clip) return;
  auto* source = audioSource();
  if (!source) source = sceneObject()->AddComponent<engine::AudioSource>();
  source->PlayOneShot(clip, volumeScale * soundVolume_);
}

int Stage::stageWidth() const { return engine::Engine::Get().application().info().screenWidth; }
int Stage::stageHeight() const { return engine::Engine::Get().application().info().screenHeight; }

Root& Stage::root() {
  if (!root_) {
    root_ = std::make_unique<Root>();
    root_->setName("Root");
    // A touch on an empty part of the root then falls through to the stage's node, which
    // HitTestObject reports as no object.
    root_->opaque = false;
    node_.AddChild(&root_->displayObject());
  }
  // Done on each call, so the root takes on a changed screen size the next time someone asks for
  // it.
  root_->SetSize(static_cast<float>(stageWidth()), static_cast<float>(stageHeight()));
  return *root_;
}

engine::Camera* Stage::camera() const { return camera_.get(); }

engine::Vector2 Stage::ScreenToStage(engine::Vector2 screen) const {
  // On a 1000 x 600 screen, a touch at (100, 50) becomes (100, 550), or (900, 550) when the root
  // is right-to-left.
  const float x = root_ && root_->GetRTL() ? static_cast<float>(stageWidth()) - screen.x : screen.x;
  return {x, static_cast<float>(stageHeight()) - screen.y};
}

DisplayNode* Stage::HitTest(engine::Vector2 stagePoint, bool forTouch) const {
  const auto& children = node_.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* hit = Hit(**it, stagePoint, forTouch)) return const_cast<DisplayNode*>(hit);
  return const_cast<DisplayNode*>(&node_);
}

UIObject* Stage::HitTestObject(engine::Vector2 stagePoint, bool forTouch) const {
  auto* node = HitTest(stagePoint, forTouch);
  return node == &node_ ? nullptr : node->owner;
}

UIObject* Stage::touchTarget() const { return touchTarget_.get(); }

void Stage::HandleTouch(TouchPhase phase, int touchId, engine::Vector2 screen) {
  engine::Vector2 p = ScreenToStage(screen);
  touchPosition_ = p;
  if (phase == TouchPhase::Began) {
    // Popups are checked before the hit test, so the target is picked from what is shown after
    // that check.
    if (root_) root_->CheckPopups(p);
    touchId_ = touchId;
    touchTarget_ = HitTestObject(p, true);
    activeGestures_.clear();
    // Walks outwards from the target, so gestures on inner objects are told before those on their
    // ancestors.
    for (UIObject* o = touchTarget_.get(); o; o = o->parent())
      for (auto* g : gestures_)
        if (g->host() == o) activeGestures_.push_back(g);
    // A handler may dispose gestures, which erases from activeGestures_ and would invalidate a
    // loop over it. The loop uses a copy and looks each pointer up in gestures_ before calling
    // through it.
    auto active = activeGestures_;
    for (auto* g : active)
      if (std::find(gestures_.begin(), gestures_.end(), g) != gestures_.end()) g->Begin(p);
    return;
  }
  if (touchId != touchId_) return;
  auto active = activeGestures_;
  for (auto* g : active) {
    if (std::find(gestures_.begin(), gestures_.end(), g) == gestures_.end()) continue;  // disposed meanwhile
    if (phase == TouchPhase::Moved) g->Move(p);
    else g->End(p);
  }
  if (phase == TouchPhase::Ended) {
    // A tap: down and up over the same button.
    UIObject* target = touchTarget_.get();
    UIObject* now = HitTestObject(p, true);
    // The touch state is cleared before the click, so an onClick handler sees no current touch and
    // may start another through HandleTouch.
    touchTarget_.reset();
    touchId_ = -1;
    activeGestures_.clear();
    for (UIObject* o = target; o; o = o->parent()) {
      if (auto* button = dynamic_cast<Button*>(o)) {
        bool over = false;
        // Any object inside the button counts: pressing on its label and releasing on its icon is
        // still a click.
        for (UIObject* n = now; n; n = n->parent()) over = over || n == button;
        if (over) button->onClick.Call();
        // Only the innermost button around the target is considered. Stopping here also means the
        // chain is not followed further after onClick, whose handler may have changed it.
        break;
      }
    }
  }
}

// Both lists hold raw pointers, so the gesture has to leave both; HandleTouch relies on gestures_
// to tell which ones are still alive.
void Stage::RemoveGesture(SwipeGesture* gesture) {
  std::erase(gestures_, gesture);
  std::erase(activeGestures_, gesture);
}

UIObject* Stage::Keep(std::unique_ptr<UIObject> object) {
  if (!object) return nullptr;
  kept_.push_back(std::move(object));
  // The pointer stays valid when kept_ grows, since the vector moves only the owning pointers and
  // not the objects.
  return kept_.back().get();
}

// Hands ownership back to the caller; null when the object is not one the stage keeps.
std::unique_ptr<UIObject> Stage::Release(UIObject* object) {
  auto it = std::find_if(kept_.begin(), kept_.end(), [&](auto& k) { return k.get() == object; });
  if (it == kept_.end()) return nullptr;
  auto owned = std::move(*it);
  kept_.erase(it);
  return owned;
}

// Freeing is put off so that an object disposed from within its own handler stays alive until that
// call has returned.
void Stage::Bury(std::unique_ptr<UIObject> object) {
  if (object) buried_.push_back(std::move(object));
}

}  // namespace gui
