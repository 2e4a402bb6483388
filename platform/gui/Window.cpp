/*
 * Implements windows, the root's popup placement and bookkeeping, the popup menu and the combo box
 * built on it. Showing means becoming a child of the root; popups are also recorded in popups_,
 * which is what tells them from windows. A combo box fills a PopupMenu, the menu passes its pane
 * to Root::ShowPopup, and a tap comes back through Choose, which hides the menu before running the
 * item's callback. Right-to-left display turns the stage camera, and windows that opt out mirror
 * their own node back.
 */
#include "platform/gui/Window.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/gui/Stage.h"
#include "platform/gui/TextField.h"

namespace gui {

UIComponent* Window::contentPane() const { return contentPane_.get(); }

void Window::setContentPane(UIComponent* pane) {
  if (auto* old = contentPane_.get(); old && old != pane) RemoveChild(old);
  contentPane_ = pane;
  if (!pane) return;
  Stage* stage = Stage::TryGet();
  // Batching is off only when contentBatching is off and the root is right-to-left at this moment.
  // A later change of either does not reach a pane already set.
  pane->batching = contentBatching || !(stage && stage->root().isRtl);
  AddChild(pane);
  SetSize(pane->width(), pane->height());
}

void Window::Show() { Root::inst().ShowWindow(this); }
void Window::Hide() { Root::inst().HideWindow(this); }
// Only a direct child of the root counts; a window nested in another component does not.
bool Window::isShowing() const { return parent() == &Root::inst(); }

namespace {

// Depth first through nested components.
void ForEachLabel(UIComponent& component, const std::function<void(TextField&)>& visit) {
  for (int i = 0; i < component.numChildren(); ++i) {
    UIObject* child = component.GetChildAt(i);
    if (auto* label = dynamic_cast<TextField*>(child)) visit(*label);
    else if (auto* nested = dynamic_cast<UIComponent*>(child)) ForEachLabel(*nested, visit);
  }
}

}  // namespace

void Window::UpdateSupport(bool isRtl) {
  isRtl_ = isRtl;
  if (destroyed()) return;
  DisplayNode& node = displayObject();
  Stage* stage = Stage::TryGet();
  if (stage && stage->root().isRtl && !isRtl_) {
    // Taking the absolute value first makes repeated calls harmless: a scale of 1 becomes -1 and
    // stays -1. The offset is root width times the screen's aspect ratio, so width 800 on a 1200
    // by 800 screen gives 1200.
    node.SetScaleArb(-std::fabs(node.scale.x), node.scale.y);
    node.position.x = stage->root().width() * static_cast<float>(engine::Screen::width()) /
                      static_cast<float>(engine::Screen::height());
  } else {
    node.SetScale(std::fabs(node.scale.x), node.scale.y);
    node.position = {};
  }
  ForEachLabel(*this, [&](TextField& label) {
    label.setSupportArb(isRtl_);
    label.ResetLayout();
    // A label that supports it again is mirrored back at once.
    label.UpdateRTL();
    label.ApplyRtlAlignment();
  });
}

void Root::SetRTL(bool rtl) {
  // Only the flag and the camera change here. Windows keep their node's scale and position until
  // their own UpdateSupport is called.
  isRtl = rtl;
  ApplyCameraTurn();
}

void Root::ApplyCameraTurn() {
  // The stage camera turned about the vertical axis mirrors the whole UI.
  if (Stage* stage = Stage::TryGet())
    if (engine::Camera* camera = stage->camera())
      camera->transform()->setLocalEulerAngles({0, isRtl ? 180.0f : 0.0f, 0});
}

Root& Root::inst() { return Stage::inst().root(); }

void Root::ShowWindow(Window* window) {
  if (!window || window->destroyed()) return;
  AddChild(window);  // on top of what is shown
}

void Root::HideWindow(Window* window) {
  // A window that has since moved under another parent is left there.
  if (window && window->parent() == this) RemoveChild(window);
}

engine::Rect Root::TargetBox(const UIObject* target) const {
  return target->displayObject().TransformRect({0, 0, target->width(), target->height()}, &displayObject());
}

engine::Vector2 Root::GetPopupPosition(const UIObject* popup, const UIObject* target, PopupDirection direction,
                                       bool /*rtl*/) const {
  if (!target) {
    // No target: where the last touch was (the top left before any), kept inside.
    const Stage* stage = Stage::TryGet();
    const engine::Vector2 at = stage ? GlobalToLocal(stage->touchPosition()) : engine::Vector2{};
    // The inner max keeps the upper bound from falling below zero, which std::clamp requires; a
    // popup larger than the root lands at 0. In a root 640 wide, a popup 200 wide touched at x 600
    // goes to 440.
    return {std::clamp(at.x, 0.0f, std::max(0.0f, width() - popup->width())),
            std::clamp(at.y, 0.0f, std::max(0.0f, height() - popup->height()))};
  }
  // The same box with the right-to-left flag: the mirrored camera shows it at the
  // target's right edge, which is where a right-to-left reader starts.
  const engine::Rect box = TargetBox(target);
  float x = box.x;
  // Right edges are lined up on overflow. In a root 640 wide, a target at x 500 with width 100 and
  // a popup 200 wide would end at 700, so x becomes 400.
  if (x + popup->width() > width()) x = box.x + box.width - popup->width();
  float y = box.y + box.height;
  // Auto opens upward only if the popup overflows below and fits above. In a root 960 high, a
  // target at y 900 with height 40 and a popup 120 high would end at 1060, so it goes to 780. When
  // neither side has room it stays below.
  bool up = direction == PopupDirection::Up ||
            (direction == PopupDirection::Auto && y + popup->height() > height() && box.y - popup->height() >= 0);
  if (up) y = box.y - popup->height();
  return {x, y};
}

engine::Vector2 Root::GetPopupPositionLeftOrRight(const UIObject* popup, const UIObject* target, bool /*rtl*/) const {
  if (!target) return {0, 0};
  const engine::Rect box = TargetBox(target);
  float x = box.x + box.width;
  if (x + popup->width() > width()) x = box.x - popup->width();
  float y = box.y;
  // A popup taller than the root starts at 0, keeping its top in view.
  if (y + popup->height() > height()) y = std::max(0.0f, height() - popup->height());
  return {x, y};
}

void Root::AddPopup(UIObject* popup, engine::Vector2 pos) {
  AddChild(popup);
  popup->SetXY(pos.x, pos.y);
  // Clears dead references and any earlier entry, so a popup shown again is listed once, as the
  // newest.
  std::erase_if(popups_, [&](const engine::Ref<UIObject>& p) { return !p || p.get() == popup; });
  popups_.emplace_back(popup);
}

void Root::ShowPopup(UIObject* popup, UIObject* target, PopupDirection direction, bool rtl) {
  if (!popup || popup->destroyed()) return;
  // A destroyed target counts as none, which places the popup at the last touch.
  if (target && target->destroyed()) target = nullptr;
  AddPopup(popup, GetPopupPosition(popup, target, direction, rtl));
}

void Root::ShowPopupLeftOrRight(UIObject* popup, UIObject* target, bool rtl) {
  if (!popup || popup->destroyed()) return;
  if (target && target->destroyed()) target = nullptr;
  AddPopup(popup, GetPopupPositionLeftOrRight(popup, target, rtl));
}

void Root::TogglePopup(UIObject* popup, UIObject* target, PopupDirection direction, bool rtl) {
  if (IsPopupShowing(popup)) HidePopup(popup);
  else ShowPopup(popup, target, direction, rtl);
}

void Root::HidePopup(UIObject* popup) {
  // A copy, because the loop erases from popups_ as it goes.
  auto hide = popup ? std::vector<engine::Ref<UIObject>>{popup} : popups_;
  for (auto& p : hide) {
    std::erase(popups_, p);
    if (p && p->parent() == this) RemoveChild(p.get());
  }
}

bool Root::IsPopupShowing(const UIObject* popup) const {
  // Both tests are needed: a window is a child of the root without being a popup, and an entry can
  // remain in popups_ after its popup was taken out some other way.
  return popup && popup->parent() == this &&
         std::any_of(popups_.begin(), popups_.end(), [&](const engine::Ref<UIObject>& p) { return p.get() == popup; });
}

bool Root::hasAnyPopup() const {
  return std::any_of(popups_.begin(), popups_.end(), [&](const engine::Ref<UIObject>& p) { return IsPopupShowing(p.get()); });
}

void Root::CheckPopups(engine::Vector2 stagePoint) {
  auto popups = popups_;
  for (auto& p : popups) {
    if (!p) continue;
    auto local = p->GlobalToLocal(stagePoint);
    // Tested in the popup's own space, with the right and bottom edges outside: for width 200, x
    // 199 is inside and 200 is not.
    bool inside = local.x >= 0 && local.y >= 0 && local.x < p->width() && local.y < p->height();
    if (!inside) HidePopup(p.get());
  }
}

PopupMenu::PopupMenu() {
  auto pane = std::make_unique<UIComponent>();
  pane->setName("PopupMenu");
  pane_ = static_cast<UIComponent*>(Stage::inst().Keep(std::move(pane)));
}

PopupMenu::~PopupMenu() {
  if (auto* pane = pane_.get()) pane->Dispose();
}

Button* PopupMenu::AddItem(std::string caption, std::function<void()> callback) {
  auto* pane = pane_.get();
  if (!pane) return nullptr;
  auto button = std::make_unique<Button>();
  auto title = std::make_unique<TextField>();
  title->setName("title");
  auto* raw = static_cast<Button*>(Stage::inst().Keep(std::move(button)));
  raw->AddChild(Stage::inst().Keep(std::move(title)));
  raw->setName("item" + std::to_string(itemCount()));
  raw->setTitle(std::move(caption));
  // Read before the callback is stored, so it equals the callback's slot. The third item gets
  // index 2 and y 60.
  int index = itemCount();
  raw->SetXY(0, static_cast<float>(index) * kItemHeight);
  pane->AddChild(raw);
  callbacks_.push_back(std::move(callback));
  float widest = 0;
  for (int i = 0; i < pane->numChildren(); ++i) {
    // The cast is unchecked, so nothing but buttons may be added to the pane, which contentPane()
    // exposes.
    auto* item = static_cast<Button*>(pane->GetChildAt(i));
    if (auto* field = item->titleField()) widest = std::max(widest, field->textWidth());
  }
  // Each added item resizes the earlier ones too, so the rows share the width of the widest title.
  for (int i = 0; i < pane->numChildren(); ++i) pane->GetChildAt(i)->SetSize(widest, kItemHeight);
  pane->SetSize(widest, static_cast<float>(pane->numChildren()) * kItemHeight);
  raw->onClick.Add([this, index] { Choose(index); });
  return raw;
}

int PopupMenu::itemCount() const { return static_cast<int>(callbacks_.size()); }

void PopupMenu::Choose(int index) {
  if (index < 0 || index >= itemCount()) return;
  // Copied because the callback may destroy or replace this menu, as reopening a combo box's list
  // does; no member is touched after the call.
  auto callback = callbacks_[static_cast<size_t>(index)];
  Hide();
  if (callback) callback();
}

void PopupMenu::Show(UIObject* target, PopupDirection direction, bool rtl) {
  if (auto* pane = pane_.get()) Root::inst().ShowPopup(pane, target, direction, rtl);
}

void PopupMenu::Hide() {
  if (auto* pane = pane_.get()) Root::inst().HidePopup(pane);
}

void ComboBox::setSelectedIndex(int index) {
  // An index out of range clears the selection and the title. onChanged is not raised here, only
  // when an item of the list is chosen.
  if (index < 0 || index >= static_cast<int>(items.size())) index = -1;
  selectedIndex_ = index;
  setTitle(index >= 0 ? items[static_cast<size_t>(index)] : std::string());
}

std::string ComboBox::value() const {
  // Checked against values rather than items, since the two public lists may differ in length.
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(values.size())) return {};
  return values[static_cast<size_t>(selectedIndex_)];
}

void ComboBox::ShowDropdown() {
  // Built afresh on each opening, so the list shows the current items; replacing the old menu
  // disposes its pane.
  dropdown_ = std::make_unique<PopupMenu>();
  for (size_t i = 0; i < items.size(); ++i)
    dropdown_->AddItem(items[i], [this, i] {
      setSelectedIndex(static_cast<int>(i));
      onChanged.Call();
    });
  // Widened before showing, because placement depends on the pane's width.
  if (auto* pane = dropdown_->contentPane()) pane->SetSize(std::max(width(), pane->width()), pane->height());
  dropdown_->Show(this, popupDirection, Root::inst().GetRTL());
}

bool ComboBox::isDropdownShowing() const {
  return dropdown_ && Root::inst().IsPopupShowing(dropdown_->contentPane());
}

void ComboBox::ChooseItem(int index) {
  if (isDropdownShowing()) dropdown_->Choose(index);
}

void ComboBox::ConstructFromXML(const pugi::xml_node& xml) {
  Label::ConstructFromXML(xml);
  pugi::xml_node own = xml.child("ComboBox");
  for (pugi::xml_node item : own.children("item")) {
    // Both lists grow together, so an index means the same entry in each; a missing attribute adds
    // an empty string.
    items.emplace_back(item.attribute("title").value());
    values.emplace_back(item.attribute("value").value());
  }
  if (auto a = own.attribute("visibleItemCount")) visibleItemCount = a.as_int(visibleItemCount);
  // Runs after the items are read, since setSelectedIndex checks against them. Without the
  // attribute the first item is selected.
  if (auto a = own.attribute("selected")) setSelectedIndex(a.as_int(-1));
  else if (!items.empty()) setSelectedIndex(0);
}

}  // namespace gui
