/*
 * Keeps a column of items and sizes the background loader to fit it. Insert places an item below
 * those already held, and each change of width, margins or items ends in RefreshBackgroud, which
 * recomputes the size from the stored values. Without a "background" child that resizing is
 * skipped.
 */
#include "ui/ExList.h"

#include <stdexcept>
#include <utility>

void ExList::ConstructFromXML(const pugi::xml_node& xml) {
  gui::UIComponent::ConstructFromXML(xml);
  items.clear();
  background = dynamic_cast<gui::Loader*>(GetChild("background"));
  ItemCount = 0;
  ItemWidth = background ? background->width() : 0;
  RefreshBackgroud();
  boundTop = boundBottom = boundLeft = boundRight = 0;
  RefreshBackgroud();
}

void ExList::RefreshBackgroud() {
  gui::Loader* loader = background.get();
  if (!loader) return;
  float height = boundTop + boundBottom;
  for (size_t i = 0; i < items.size() && static_cast<float>(i) < ItemCount; ++i)
    if (items[i]) height += items[i]->height();
  loader->SetSize(ItemWidth + boundLeft + boundRight, height);
}

void ExList::SetBackground(std::string url) {
  if (background) background->setUrl(std::move(url));
}

void ExList::SetWidth(float width) {
  ItemWidth = width;
  RefreshBackgroud();
}

void ExList::SetBound(float top, float bottom, float left, float right) {
  boundTop = top;
  boundBottom = bottom;
  boundLeft = left;
  boundRight = right;
  RefreshBackgroud();
}

// The y is fixed here from the current margin and heights, so SetBound belongs before the first
// Insert. With a top margin of 10 and items 30 and 20 high, the next one goes to y 60.
void ExList::Insert(gui::UIComponent* item) {
  if (!item) throw std::invalid_argument("ExList.Insert: the item is none");
  float y = boundTop;
  for (auto& earlier : items)
    if (earlier) y += earlier->height();
  AddChild(item);
  items.emplace_back(item);
  item->SetXY(boundLeft, y);
  ItemCount += 1;
  RefreshBackgroud();
}

void ExList::Clear() {
  for (auto& item : items)
    if (item) {
      RemoveChild(item.get());
      item->Dispose();
    }
  items.clear();
  ItemCount = 0;
  RefreshBackgroud();
}
