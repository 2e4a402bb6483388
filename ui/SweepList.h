#pragma once
// A horizontal carousel of cards taken from an object pool. Dragging moves the row
// by MoveOffset: cards in the middle band (p2 to p3) stand at full size, cards in
// the scaling zones either side shrink towards MinScale, and cards beyond p1 and p4
// move and are spaced at MinSpeed. Releasing snaps three cards into the middle
// band; the offset follows the snap, so the next drag starts from where the cards
// stand.

#include <memory>
#include <string_view>

#include "platform/gui/ObjectPool.h"
#include "platform/gui/UIComponent.h"

namespace gui {
class SwipeGesture;
}

class SweepList : public gui::UIComponent {
 public:
  SweepList();
  ~SweepList() override;
  std::string_view className() const override { return "SweepList"; }

  void ConstructFromXML(const pugi::xml_node& xml) override;
  void Dispose() override;

  void MoveItem();
  // Index out of range, or a child of another component: std::out_of_range.
  void RemoveChildToPoolAt(int index);
  void RemoveChildToPool(gui::UIObject* child);
  // endIndex negative or past the last child: up to the last child.
  void RemoveChildrenToPool(int beginIndex = 0, int endIndex = -1);
  // A URL the pool makes nothing for: std::invalid_argument.
  gui::UIObject* AddItemFromPool(std::string_view url);
  gui::UIObject* GetFromPool(std::string_view url);
  // Shared, so a script holding it keeps a valid pool (emptied once the list goes).
  const std::shared_ptr<gui::ObjectPool>& itemPool() const { return _pool; }

  void OnSwipeBegin();
  void OnSwipeMove();
  void OnSwipeEnd();
  void FixItemPos();
  float CalculateOffset(int index) const;
  float CaculateScale(float pos) const;
  void Refresh();
  void ReturnToPool(gui::UIObject* obj);

  float ChangeWidth = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0;
  float MinScale = 0.9f;
  float MaxScale = 1.0f;
  float MinSpeed = 0.2f;
  float ItemWidth = 185;
  float MaxWidth = 0;
  float beforeMoveX = 0;
  std::shared_ptr<gui::ObjectPool> _pool;
  float MoveOffset = 0;
  std::unique_ptr<gui::SwipeGesture> gesture;
};
