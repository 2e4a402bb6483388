/*
 * Turns one swipe offset into card positions and scales, and moves cards between the list and its
 * pool. Building from XML derives the zone edges p1 to p4, which the layout reads, so it has to
 * run first. A drag adds each accepted step to MoveOffset and lays out every card again from it;
 * the release writes snapped positions straight to the cards, then works MoveOffset back from
 * them. Adding a card, or removing one by index, ends in Refresh, which places cards by tag, not
 * by child order.
 */
#include "ui/SweepList.h"

#include <stdexcept>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/SwipeGesture.h"

SweepList::SweepList() = default;
SweepList::~SweepList() = default;

void SweepList::ConstructFromXML(const pugi::xml_node& xml) {
  gui::UIComponent::ConstructFromXML(xml);
  // Built again: the earlier pool goes with what it parked.
  if (_pool) _pool->Clear();
  _pool = std::make_shared<gui::ObjectPool>();
  if (!gesture) gesture = std::make_unique<gui::SwipeGesture>(this);
  gesture->SetOnBegin([this] { OnSwipeBegin(); });
  gesture->SetOnMove([this] { OnSwipeMove(); });
  gesture->SetOnEnd([this] { OnSwipeEnd(); });
  MoveOffset = 0;
  beforeMoveX = 0;
  ChangeWidth = ItemWidth * MinScale;
  MaxWidth = ItemWidth * 2;
  // With a width of 1000 and the default fields, p1 is 500 - 185 - 166.5 - 115 = 33.5, p2 is 200,
  // p3 is 570 and p4 is 736.5. The middle band is two card widths, so snapped cards stand at p2,
  // p2 + 185 and p3.
  p1 = width() * 0.5f - MaxWidth * 0.5f - ChangeWidth - 115;
  p2 = p1 + ChangeWidth;
  p3 = p2 + MaxWidth;
  p4 = p3 + ChangeWidth;
}

void SweepList::Dispose() {
  if (destroyed()) return;
  // The gesture's callbacks hold a bare pointer to this list, so it goes before the base part is
  // torn down.
  if (gesture) gesture->Dispose();
  gesture.reset();
  if (_pool) _pool->Clear();
  gui::UIComponent::Dispose();
}

float SweepList::CalculateOffset(int index) const {
  const float pos = static_cast<float>(index) * ItemWidth + MoveOffset;
  if (pos < p1) return p1 + pos * MinSpeed;
  if (pos > p4) return pos * MinSpeed + p3;
  return pos;
}

float SweepList::CaculateScale(float x) const {
  if (x < p1) return MinScale;
  // Linear from MinScale at p1 to MaxScale at p2: halfway, 83.25 of 166.5 in, the default scale is
  // 0.95.
  if (x <= p2) return MinScale + (x - p1) * (MaxScale - MinScale) / ChangeWidth;
  if (x < p3) return MaxScale;
  if (x <= p4) return MaxScale - (x - p3) * (MaxScale - MinScale) / ChangeWidth;
  return MinScale;
}

void SweepList::MoveItem() {
  for (int i = 0; i < numChildren(); ++i) {
    gui::UIObject* child = GetChildAt(i);
    const float x = CalculateOffset(i);
    child->SetXY(x, child->y());
    const float scale = CaculateScale(x);
    child->SetScale(scale, scale);
    child->batching = true;  // its batching state changed
  }
}

void SweepList::OnSwipeBegin() { beforeMoveX = gesture ? gesture->position.x : 0; }

void SweepList::OnSwipeMove() {
  if (numChildren() == 0 || !gesture) return;
  // An ignored step leaves beforeMoveX alone, so the finger must come back past the last accepted
  // position before the row moves again.
  const float d = gesture->position.x - beforeMoveX;
  // Past either end of the row the drag is ignored, not clamped.
  if ((GetChildAt(0)->x() > p2 && d > 0) || (GetChildAt(numChildren() - 1)->x() < p3 && d < 0)) return;
  MoveOffset += d;
  MoveItem();
  beforeMoveX = gesture->position.x;
}

void SweepList::OnSwipeEnd() { FixItemPos(); }

void SweepList::FixItemPos() {
  const int n = numChildren();
  if (n <= 3) return;
  int c = 0;
  // The first card no more than half a card left of p2 becomes c; if there is none, c stays 0.
  for (int i = 0; i < n; ++i)
    if (GetChildAt(i)->x() >= p2 - ItemWidth * 0.5f) {
      c = i;
      break;
    }
  for (int i = 0; i < n; ++i) {
    gui::UIObject* child = GetChildAt(i);
    float x = 0, scale = MinScale;
    if (i < c) {
      // Outer cards are packed 185 * 0.9 * 0.2 = 33.3 apart, so card c - 1 lands at p1 - 13.3.
      x = p1 - static_cast<float>(c - i) * ItemWidth * MinScale * MinSpeed + 20;
    } else if (i <= c + 2) {
      x = p2 + static_cast<float>(i - c) * ItemWidth;
      scale = 1;
    } else {
      x = p4 + static_cast<float>(i - c - 3) * ItemWidth * MinScale * MinSpeed + 20;
    }
    child->SetXY(x, child->y());
    child->SetScale(scale, scale);
  }
  // The row's offset follows the snap: card c stands at p2.
  MoveOffset = p2 - static_cast<float>(c) * ItemWidth;
}

void SweepList::Refresh() {
  for (int i = 0; i < numChildren(); ++i) {
    auto* child = dynamic_cast<gui::UIComponent*>(GetChildAt(i));
    if (child) child->SetXY(p2 + static_cast<float>(child->tag) * ItemWidth, 0);
  }
}

void SweepList::ReturnToPool(gui::UIObject* obj) {
  if (obj && _pool) _pool->ReturnObject(obj);
}

gui::UIObject* SweepList::GetFromPool(std::string_view url) {
  gui::UIObject* object = _pool ? _pool->GetObject(url) : nullptr;
  if (object) object->setVisible(true);
  return object;
}

gui::UIObject* SweepList::AddItemFromPool(std::string_view url) {
  gui::UIObject* object = GetFromPool(url);
  if (!object) throw std::invalid_argument("SweepList.AddItemFromPool: the pool has nothing for " + std::string(url));
  object->SetPivot(0.5f, 0.5f);
  AddChild(object);
  Refresh();
  return object;
}

void SweepList::RemoveChildToPool(gui::UIObject* child) {
  if (!child || child->parent() != this)
    throw std::out_of_range("SweepList.RemoveChildToPool: the object is not a card of this list");
  RemoveChild(child);
  ReturnToPool(child);
}

void SweepList::RemoveChildToPoolAt(int index) {
  gui::UIObject* child = GetChildAt(index);
  if (!child)
    throw std::out_of_range("SweepList.RemoveChildToPoolAt: index " + std::to_string(index) + " is out of range");
  RemoveChildToPool(child);
  Refresh();
}

void SweepList::RemoveChildrenToPool(int beginIndex, int endIndex) {
  if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
  // Each removal shifts the later cards down, so the index stays the same: 1 to 3 removes index 1
  // three times.
  for (int i = beginIndex; i <= endIndex; ++i) RemoveChildToPoolAt(beginIndex);
}
