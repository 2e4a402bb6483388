/*
 * Keeps three things in step: the owned children in children_, each child's parent_ pointer, and
 * the nodes under container_. Children come in through AddChildAt, which first takes them from
 * their former owner, or through ConstructFromXML, which builds them from a description. They
 * leave through ReleaseChild, which plain removal calls directly and disposal reaches by way of
 * the child's own Detach.
 */
#include "platform/gui/UIComponent.h"

#include <pugixml.hpp>

#include <algorithm>

#include "platform/engine/core/Log.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIObjectFactory.h"
#include "platform/gui/UIPackage.h"

namespace gui {

UIComponent::UIComponent() : container_(std::make_unique<DisplayNode>("container")) {
  displayObject().AddChild(container_.get());
}

UIComponent::~UIComponent() {
  // Children first, while this component's nodes still stand.
  children_.clear();
}

UIObject* UIComponent::AddChildAt(UIObject* child, int index) {
  if (!child || child->destroyed() || child == this) return nullptr;
  // Walks up from this component: adding an ancestor would close a ring of owners that nothing
  // outside holds.
  for (UIComponent* p = this; p; p = p->parent())
    if (p == child) return nullptr;
  index = std::clamp(index, 0, numChildren());
  if (child->parent_ == this) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    auto owned = std::move(*it);
    children_.erase(it);
    // The child was taken out first, so the list is one shorter. With A, B, C, moving A to index 3
    // finds two left, is cut to 2 and gives B, C, A.
    index = std::min(index, numChildren());
    children_.insert(children_.begin() + index, std::move(owned));
    container_->AddChildAt(&child->displayObject(), static_cast<size_t>(index));
    return child;
  }
  auto owned = child->Detach();
  // No parent and no stage gave up ownership, so there is nothing to store and the add is refused.
  if (!owned) return nullptr;
  child->parent_ = this;
  children_.insert(children_.begin() + index, std::move(owned));
  container_->AddChildAt(&child->displayObject(), static_cast<size_t>(index));
  return child;
}

// Hands ownership to the caller, with parent_ cleared and the node taken out of the container. The
// child must then be stored or kept, or it is freed with the returned pointer.
std::unique_ptr<UIObject> UIComponent::ReleaseChild(UIObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  auto owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  container_->RemoveChild(&owned->displayObject());
  return owned;
}

UIObject* UIComponent::RemoveChild(UIObject* child, bool dispose) {
  if (!child || child->parent_ != this) return nullptr;
  if (dispose) {
    // Dispose detaches the child itself through ReleaseChild, so it must still be in the list
    // here.
    child->Dispose();
    return nullptr;
  }
  auto owned = ReleaseChild(child);
  return Stage::inst().Keep(std::move(owned));
}

UIObject* UIComponent::RemoveChildAt(int index, bool dispose) {
  return RemoveChild(GetChildAt(index), dispose);
}

void UIComponent::RemoveChildren(int begin, int end, bool dispose) {
  if (end < 0 || end >= numChildren()) end = numChildren() - 1;
  // Runs backwards so that a removal does not shift the indices still to come. With five children,
  // begin 1 and end -1, end becomes 4 and children 4, 3, 2, 1 go.
  for (int i = end; i >= std::max(0, begin); --i) RemoveChildAt(i, dispose);
}

UIObject* UIComponent::GetChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

UIObject* UIComponent::GetChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name() == name) return c.get();
  return nullptr;
}

UIObject* UIComponent::GetChildById(std::string_view id) const {
  for (auto& c : children_)
    if (c->id == id) return c.get();
  return nullptr;
}

int UIComponent::GetChildIndex(const UIObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

void UIComponent::ForEachDescendant(const std::function<void(UIObject&)>& visit) const {
  for (auto& c : children_) {
    visit(*c);
    if (auto* com = dynamic_cast<UIComponent*>(c.get())) com->ForEachDescendant(visit);
  }
}

void UIComponent::SetMask(UIObject* mask, bool reversed) {
  // Held as a handle, not owned: it reads empty once the mask object is disposed.
  mask_ = mask;
  reversedMask_ = reversed;
}

void UIComponent::ConstructFromXML(const pugi::xml_node& xml) {
  UIObject::ConstructFromXML(xml);
  if (!xml) return;
  float w = 0, h = 0;
  if (ParsePair(xml.attribute("size").value(), w, h)) SetSize(w, h);
  if (auto a = xml.attribute("opaque")) opaque = a.as_bool(true);
  UIPackage* package = packageItem() ? packageItem()->owner : nullptr;
  for (pugi::xml_node e : xml.child("displayList").children()) {
    std::unique_ptr<UIObject> child;
    if (auto src = e.attribute("src")) {
      // An item of this package, or of the package the "pkg" attribute names.
      UIPackage* from = package;
      if (auto pkg = e.attribute("pkg")) from = UIPackage::GetById(pkg.value());
      auto item = from ? from->FindShared(src.value()) : nullptr;
      if (item) child = UIObjectFactory::NewObject(item);
      if (!child) {
        engine::Log::Warning(std::string("UI: ") + resourceURL() + " names the missing item " + src.value());
        continue;
      }
    } else {
      child = UIObjectFactory::NewObject(e.name());
      if (!child) {
        engine::Log::Warning(std::string("UI: unknown element <") + e.name() + "> in " + resourceURL());
        continue;
      }
      // Objects made by element name have not had this call yet; those made from an item got it
      // inside the factory.
      child->ConstructFromXML(pugi::xml_node());
    }
    // Runs after construction, so a size or name given in the display list wins over the item's
    // own.
    child->SetupFromXML(e);
    UIObject* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    container_->AddChild(&raw->displayObject());
  }
  // Must follow the loop, since the id is looked up among the children just built. An unknown id
  // leaves no mask.
  if (auto m = xml.attribute("mask")) SetMask(GetChildById(m.value()), xml.attribute("reversedMask").as_bool());
}

void UIComponent::Dispose() {
  // The loop below ends because UIObject::Dispose takes each child out of children_; an override
  // of Dispose must therefore reach the base.
  if (destroyed()) return;
  // Children go first, last to first, so none is left pointing at this component.
  while (!children_.empty()) children_.back()->Dispose();
  UIObject::Dispose();
}

}  // namespace gui
