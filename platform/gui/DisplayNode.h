#pragma once
// The display side of the UI: a tree of nodes with a position, a scale and a
// rotation. Every UI object shows itself through one node; a component's children
// hang under its container node. The stage's own node is the root of what is shown:
// a node joining a tree that is on the stage is "added to the stage" with its whole
// subtree (parents before children), and one leaving it is "removed from the stage"
// (children before parents). Nodes do not own each other.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace gui {

class UIObject;

// Callbacks by id; removing one while the list runs is safe (it is skipped).
class EventCallbacks {
 public:
  int Add(std::function<void()> callback);
  void Remove(int id);
  void Clear() { entries_.clear(); }
  void Call();
  bool empty() const;

 private:
  struct Entry {
    int id;
    std::function<void()> callback;  // empty once removed
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int running_ = 0;
};

class DisplayNode {
 public:
  explicit DisplayNode(std::string name = {}) : name(std::move(name)) {}
  virtual ~DisplayNode();
  DisplayNode(const DisplayNode&) = delete;
  DisplayNode& operator=(const DisplayNode&) = delete;

  std::string name;
  engine::Vector3 position;
  engine::Vector3 scale = engine::Vector3::one();
  engine::Vector3 rotation;  // Euler angles, degrees
  engine::Vector2 pivot;     // pixels: the point that scale and rotation turn about
  engine::Vector2 size;      // pixels: the area the node answers hit tests in

  // Sets the scale keeping the pivot where it is (what assigning scale does):
  // magnitudes below 0.001 are raised to 0.001 with their sign, z takes x.
  void SetScale(float x, float y);
  // The same scale, but the pivot's offset stays as it was for the scale before:
  // the node turns about its own origin instead of its pivot, so a node mirrored
  // this way (x negative) and moved right by its width covers the box it covered
  // unmirrored, whatever its pivot. The next SetScale (or a new layout of its
  // object) turns about the pivot again.
  void SetScaleArb(float x, float y);
  // The scale the pivot offset is reckoned with: the scale itself, or the one held
  // by SetScaleArb.
  engine::Vector3 pivotScale() const { return pivotScaleHeld_ ? pivotScale_ : scale; }
  void ReleasePivotScale() { pivotScaleHeld_ = false; }
  bool visible = true;
  bool touchable = true;
  // The UI object that shows itself through this node (none for a container).
  UIObject* owner = nullptr;

  DisplayNode* parent() const { return parent_; }
  const std::vector<DisplayNode*>& children() const { return children_; }
  void AddChild(DisplayNode* child) { AddChildAt(child, children_.size()); }
  void AddChildAt(DisplayNode* child, size_t index);
  void RemoveChild(DisplayNode* child);
  void RemoveFromParent() {
    if (parent_) parent_->RemoveChild(this);
  }

  bool onStage() const { return onStage_; }
  EventCallbacks onAddedToStage;
  EventCallbacks onRemovedFromStage;

  // From this node's space to its parent's, and the way back.
  engine::Vector2 LocalToParent(engine::Vector2 p) const;
  engine::Vector2 ParentToLocal(engine::Vector2 p) const;
  // From this node's space to the stage's (the root of its tree), and back.
  engine::Vector2 LocalToGlobal(engine::Vector2 p) const;
  engine::Vector2 GlobalToLocal(engine::Vector2 p) const;
  // A rectangle of this node's space as the box it covers in the target's space
  // (none: the stage's); both nodes in one tree.
  engine::Rect TransformRect(engine::Rect rect, const DisplayNode* target) const;

 protected:
  friend class Stage;
  // The stage's own node is on the stage by definition.
  void MarkAsStageRoot() { onStage_ = true; }

 private:
  void SetOnStage(bool onStage);

  DisplayNode* parent_ = nullptr;
  std::vector<DisplayNode*> children_;
  bool onStage_ = false;
  bool pivotScaleHeld_ = false;
  engine::Vector3 pivotScale_;
};

// Shows a scene object (a model, effects) inside the UI: the node records its
// target, the renderers collected when the target was set, and whether clipping by
// stencil is asked for.
class SceneObjectWrapper final : public DisplayNode {
 public:
  explicit SceneObjectWrapper(engine::SceneObject* target = nullptr) { SetWrapTarget(target); }
  engine::SceneObject* wrapTarget() const { return target_.get(); }
  // Replaces the target and collects its renderers again.
  void SetWrapTarget(engine::SceneObject* target);
  const std::vector<engine::Ref<engine::Object>>& renderers() const { return renderers_; }
  bool supportStencil = false;

 private:
  engine::Ref<engine::SceneObject> target_;
  std::vector<engine::Ref<engine::Object>> renderers_;
};

}  // namespace gui
