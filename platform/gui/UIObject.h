#pragma once
// UI objects: the logical side of the UI (geometry in stage pixels with y down,
// pivot, visibility, touch, a tag) shown through a display node. Objects are engine
// objects, so the handles that scripts and host code keep read as empty once an
// object is disposed; the memory goes at the end of the frame.
//
// Ownership: a component owns its children; an object without a parent is kept by
// the stage until it is added somewhere or disposed.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/tween/ValueTween.h"
#include "platform/gui/DisplayNode.h"
#include "platform/gui/PackageItem.h"

namespace pugi {
class xml_node;
}

namespace gui {

class UIComponent;

class UIObject : public engine::Object {
 public:
  UIObject();
  ~UIObject() override;
  std::string_view className() const override { return "UIObject"; }

  std::string id;  // unique inside its parent component's description

  float x() const { return x_; }
  float y() const { return y_; }
  void SetXY(float x, float y);
  float width() const { return width_; }
  float height() const { return height_; }
  void SetSize(float width, float height);
  // The size the object was made with (its description's).
  float sourceWidth() const { return sourceWidth_; }
  float sourceHeight() const { return sourceHeight_; }

  float pivotX() const { return pivotX_; }
  float pivotY() const { return pivotY_; }
  bool pivotAsAnchor() const { return pivotAsAnchor_; }
  // Fractions of the size; as an anchor, x and y name where the pivot stands.
  void SetPivot(float x, float y, bool asAnchor = false);

  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void SetScale(float x, float y);
  float rotation() const { return rotation_; }
  void setRotation(float degrees);
  float alpha = 1;

  bool visible() const { return visible_; }
  void setVisible(bool visible);
  // A non-touchable object and everything under it are passed over by touch hit tests.
  bool touchable() const { return touchable_; }
  void setTouchable(bool touchable);
  int tag = 0;
  bool batching = false;  // recorded: the headless stage draws nothing in batches

  UIComponent* parent() const { return parent_; }
  void RemoveFromParent();
  DisplayNode& displayObject() const { return *node_; }
  // The position last given to the display node, before any right-to-left mirroring.
  engine::Vector3 displayObjectSrcPos() const { return srcPos_; }
  bool onStage() const { return node_->onStage(); }

  // Raised after the object's position, scale or size went to its display node
  // (after the node was mirrored back where the object does that). None until the
  // first subscriber makes it with layoutSizeChanged().
  EventCallbacks* onLayoutSizeChanged() const { return onLayoutSizeChanged_.get(); }
  EventCallbacks& layoutSizeChanged();

  // Whether the object is exactly a script window (not a subclass); asked once.
  bool isWinType() const;

  // The item the object was made from, or none.
  const std::shared_ptr<PackageItem>& packageItem() const { return packageItem_; }
  std::string resourceURL() const { return packageItem_ ? packageItem_->url() : std::string(); }

  // Called once by the object factory after construction, with the item's
  // description (the component element of its XML); an empty node for objects that
  // have none. Overrides call the base first.
  virtual void ConstructFromXML(const pugi::xml_node& xml);
  // Reads the attributes a parent's display list gives its child: id, name, xy,
  // size, pivot, anchor, scale, rotation, alpha, visible, touchable, tag.
  virtual void SetupFromXML(const pugi::xml_node& element);

  // Leaves the parent (or the stage's keeping), disposes of what it holds and makes
  // every handle read empty. A second call does nothing.
  virtual void Dispose();

  engine::Vector2 LocalToGlobal(engine::Vector2 p) const { return node_->LocalToGlobal(p); }
  engine::Vector2 GlobalToLocal(engine::Vector2 p) const { return node_->GlobalToLocal(p); }

  // Tweens through the engine's tween core; they end when the object is disposed.
  std::shared_ptr<engine::ValueTween<engine::Vector2>> TweenScale(engine::Vector2 end, float duration);
  std::shared_ptr<engine::ValueTween<engine::Vector2>> TweenMove(engine::Vector2 end, float duration);
  std::shared_ptr<engine::ValueTween<float>> TweenFade(float end, float duration);

  // Ownership moves: from the parent or the stage to the caller.
  std::unique_ptr<UIObject> Detach();

 protected:
  explicit UIObject(std::unique_ptr<DisplayNode> node);
  virtual void HandleSizeChanged() {}
  // After the position, scale or size went to the display node.
  virtual void HandleLayoutApplied() {}
  void ApplyToNode();
  // ApplyToNode, then the layout event.
  void ApplyLayout();

 private:
  friend class UIComponent;
  friend class UIObjectFactory;

  std::unique_ptr<DisplayNode> node_;
  UIComponent* parent_ = nullptr;
  std::shared_ptr<PackageItem> packageItem_;
  float x_ = 0, y_ = 0, width_ = 0, height_ = 0, sourceWidth_ = 0, sourceHeight_ = 0;
  float pivotX_ = 0, pivotY_ = 0;
  bool pivotAsAnchor_ = false;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  bool visible_ = true, touchable_ = true;
  engine::Vector3 srcPos_;
  std::unique_ptr<EventCallbacks> onLayoutSizeChanged_;
  mutable int winType_ = -1;  // -1 not asked yet, 1 yes, 0 no
};

// "a,b" attribute pairs of the descriptions; none when the text is not two numbers.
bool ParsePair(std::string_view text, float& a, float& b);

}  // namespace gui
