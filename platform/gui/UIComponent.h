#pragma once
// A component: a UI object with children, built from a component item's
// description. Its children hang under its container node, in child order.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/UIObject.h"

namespace gui {

class UIComponent : public UIObject {
 public:
  UIComponent();
  ~UIComponent() override;
  std::string_view className() const override { return "UIComponent"; }

  int numChildren() const { return static_cast<int>(children_.size()); }
  // Takes the child from its parent (or the stage); answers it, or none when it
  // cannot be added (none, disposed, this component or one of its ancestors).
  UIObject* AddChild(UIObject* child) { return AddChildAt(child, numChildren()); }
  UIObject* AddChildAt(UIObject* child, int index);
  // The removed child is kept by the stage, or disposed when asked.
  UIObject* RemoveChild(UIObject* child, bool dispose = false);
  UIObject* RemoveChildAt(int index, bool dispose = false);
  // Children begin..end (end past the last: up to the last).
  void RemoveChildren(int begin = 0, int end = -1, bool dispose = false);
  UIObject* GetChildAt(int index) const;
  // The first child of that name, or none.
  UIObject* GetChild(std::string_view name) const;
  UIObject* GetChildById(std::string_view id) const;
  int GetChildIndex(const UIObject* child) const;
  // Depth first, through nested components; the visitor may not change the tree.
  void ForEachDescendant(const std::function<void(UIObject&)>& visit) const;

  DisplayNode& container() const { return *container_; }
  // Hit tests stop at an opaque component's area even where no child is.
  bool opaque = true;
  // A child that masks the others; reversed: shows what lies outside it.
  UIObject* mask() const { return mask_.get(); }
  void SetMask(UIObject* mask, bool reversed = false);
  bool reversedMask() const { return reversedMask_; }

  // Builds the display list: one child per element of <displayList>.
  void ConstructFromXML(const pugi::xml_node& xml) override;
  void Dispose() override;

 protected:
  std::unique_ptr<UIObject> ReleaseChild(UIObject* child);

 private:
  friend class UIObject;
  std::unique_ptr<DisplayNode> container_;
  std::vector<std::unique_ptr<UIObject>> children_;
  engine::Ref<UIObject> mask_;
  bool reversedMask_ = false;
};

}  // namespace gui
