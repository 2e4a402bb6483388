/*
 * Implements the display tree, its stage notifications and the mapping between node spaces. Adding
 * or removing a child updates the links first and then passes the stage state down the subtree
 * through SetOnStage, which runs the callbacks. Coordinates travel one node at a time through
 * LocalToParent and ParentToLocal; the global and rectangle conversions are built from those two.
 * Both use the pivot scale, which SetScaleArb can hold apart from the current scale.
 */
#include "platform/gui/DisplayNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/SceneObject.h"

namespace gui {

int EventCallbacks::Add(std::function<void()> callback) {
  entries_.push_back({nextId_, std::move(callback)});
  return nextId_++;
}

void EventCallbacks::Remove(int id) {
  // The entry is only blanked here. Erasing it during a Call would shift later entries under the
  // loop's index and one would be missed.
  for (auto& e : entries_)
    if (e.id == id) e.callback = nullptr;
  if (running_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.callback; });
}

bool EventCallbacks::empty() const {
  return std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.callback); });
}

void EventCallbacks::Call() {
  ++running_;
  // Callbacks added meanwhile wait for the next call; removed ones are skipped.
  size_t count = entries_.size();
  // The second bound covers a callback that clears the list and leaves it shorter than count.
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    // Called through a copy, because a callback may remove itself or grow the vector, which would
    // destroy or move the function being run.
    auto callback = entries_[i].callback;
    if (callback) callback();
  }
  // Calls can nest; only the outermost one erases the blanked entries.
  if (--running_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.callback; });
}

DisplayNode::~DisplayNode() {
  // A node going away takes itself out of the tree; its children become roots.
  if (parent_) std::erase(parent_->children_, this);
  for (auto* child : children_) child->parent_ = nullptr;
}

void DisplayNode::AddChildAt(DisplayNode* child, size_t index) {
  if (!child || child == this) return;
  for (auto* p = this; p; p = p->parent_)
    if (p == child) return;  // a node never holds one of its ancestors
  if (child->parent_ == this) {
    // The index applies to the list without the child: with A, B, C, moving A to index 2 gives B,
    // C, A. The child stays on the stage, so no callbacks run.
    std::erase(children_, child);
    children_.insert(children_.begin() + std::min(index, children_.size()), child);
    return;
  }
  // Moving between two parents on the stage runs the removed callbacks first, then the added ones.
  child->RemoveFromParent();
  children_.insert(children_.begin() + std::min(index, children_.size()), child);
  child->parent_ = this;
  if (onStage_) child->SetOnStage(true);
}

void DisplayNode::RemoveChild(DisplayNode* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  // Unlinked before SetOnStage, so the removed callbacks see a node without a parent.
  child->parent_ = nullptr;
  if (child->onStage_) child->SetOnStage(false);
}

void DisplayNode::SetOnStage(bool onStage) {
  if (onStage_ == onStage) return;
  onStage_ = onStage;
  // The child list may change inside a callback: walk a copy of it.
  if (onStage) {
    onAddedToStage.Call();
    auto children = children_;
    // A child that a callback moved elsewhere is skipped, as are the rest once this node has left
    // the stage.
    for (auto* child : children)
      if (child->parent_ == this && onStage_) child->SetOnStage(true);
  } else {
    auto children = children_;
    for (auto* child : children)
      if (child->parent_ == this) child->SetOnStage(false);
    onRemovedFromStage.Call();
  }
}

namespace {

float ClampScale(float v) {
  if (std::fabs(v) >= 0.001f) return v;
  return std::signbit(v) ? -0.001f : 0.001f;
}

}  // namespace

void DisplayNode::SetScale(float x, float y) {
  pivotScaleHeld_ = false;
  scale = {ClampScale(x), ClampScale(y), ClampScale(x)};
}

void DisplayNode::SetScaleArb(float x, float y) {
  // Only the first call holds the scale; repeated calls keep that one until SetScale or
  // ReleasePivotScale lets it go.
  if (!pivotScaleHeld_) {
    pivotScale_ = scale;
    pivotScaleHeld_ = true;
  }
  scale = {ClampScale(x), ClampScale(y), ClampScale(x)};
}

// p' = position + pivot + R·(S·p - Sp·pivot), where Sp is the scale the pivot
// offset was reckoned with (the scale itself unless SetScaleArb held another).
engine::Vector2 DisplayNode::LocalToParent(engine::Vector2 p) const {
  // Example without rotation: pivot.x 50, held scale 1, scale.x -1, position.x 100. Then x = 0
  // gives 100 + 50 - 50 = 100, and x = 100 gives 100 + 50 - 150 = 0.
  const engine::Vector3 ps = pivotScale();
  float sx = scale.x * p.x - ps.x * pivot.x, sy = scale.y * p.y - ps.y * pivot.y;
  float a = rotation.z * std::numbers::pi_v<float> / 180;
  float c = std::cos(a), s = std::sin(a);
  return {position.x + pivot.x + c * sx - s * sy, position.y + pivot.y + s * sx + c * sy};
}

// Undoes LocalToParent in reverse order: offset, rotation, then pivot and scale. With the numbers
// used there, 0 gives (-150 + 50) / -1 = 100.
engine::Vector2 DisplayNode::ParentToLocal(engine::Vector2 p) const {
  float dx = p.x - position.x - pivot.x, dy = p.y - position.y - pivot.y;
  float a = -rotation.z * std::numbers::pi_v<float> / 180;
  float c = std::cos(a), s = std::sin(a);
  float rx = c * dx - s * dy, ry = s * dx + c * dy;
  // A zero scale folds the node to a line: nothing maps back into it.
  if (scale.x == 0 || scale.y == 0) return {NAN, NAN};
  const engine::Vector3 ps = pivotScale();
  return {(rx + ps.x * pivot.x) / scale.x, (ry + ps.y * pivot.y) / scale.y};
}

engine::Vector2 DisplayNode::LocalToGlobal(engine::Vector2 p) const {
  for (auto* n = this; n; n = n->parent_) p = n->LocalToParent(p);
  return p;
}

engine::Vector2 DisplayNode::GlobalToLocal(engine::Vector2 p) const {
  std::vector<const DisplayNode*> chain;
  // Collected from this node up, then walked from the root down, since each step needs a point in
  // the parent's space.
  for (auto* n = this; n; n = n->parent_) chain.push_back(n);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ParentToLocal(p);
  return p;
}

void SceneObjectWrapper::SetWrapTarget(engine::SceneObject* target) {
  target_ = target;
  renderers_.clear();
  if (!target) return;
  // Walks the whole subtree with an explicit stack. The result is a snapshot: renderers added
  // later are missed until the target is set again.
  std::vector<engine::SceneObject*> todo{target};
  while (!todo.empty()) {
    auto* object = todo.back();
    todo.pop_back();
    for (auto& c : object->components())
      if (c->className().find("Renderer") != std::string_view::npos) renderers_.emplace_back(c.get());
    for (auto& child : object->children()) todo.push_back(child.get());
  }
}

}  // namespace gui

namespace gui {

engine::Rect DisplayNode::TransformRect(engine::Rect rect, const DisplayNode* target) const {
  // All four corners are mapped because rotation can make any of them the extreme. A 10 by 20
  // rectangle at the origin, turned 90 degrees by an otherwise plain root, gives x -20, y 0, width
  // 20, height 10.
  const engine::Vector2 corners[4] = {{rect.x, rect.y},
                                      {rect.x + rect.width, rect.y},
                                      {rect.x + rect.width, rect.y + rect.height},
                                      {rect.x, rect.y + rect.height}};
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (int i = 0; i < 4; ++i) {
    engine::Vector2 p = LocalToGlobal(corners[i]);
    if (target) p = target->GlobalToLocal(p);
    if (i == 0) {
      xMin = xMax = p.x;
      yMin = yMax = p.y;
    } else {
      xMin = std::min(xMin, p.x);
      xMax = std::max(xMax, p.x);
      yMin = std::min(yMin, p.y);
      yMax = std::max(yMax, p.y);
    }
  }
  return {xMin, yMin, xMax - xMin, yMax - yMin};
}

}  // namespace gui
