#pragma once
// A vertical stack of items on a background loader (its child "background") that
// grows with them: as wide as the item width plus the side margins, as high as the
// items plus the top and bottom margins. Items are placed when inserted.

#include <vector>

#include "platform/gui/Controls.h"

class ExList : public gui::UIComponent {
 public:
  std::string_view className() const override { return "ExList"; }
  void ConstructFromXML(const pugi::xml_node& xml) override;

  void SetBackground(std::string url);
  void SetWidth(float width);
  void SetBound(float top, float bottom, float left, float right);
  void Insert(gui::UIComponent* item);
  void Clear();
  void RefreshBackgroud();

  engine::Ref<gui::Loader> background;
  std::vector<engine::Ref<gui::UIComponent>> items;
  float ItemWidth = 0;
  float ItemCount = 0;
  float boundTop = 0, boundBottom = 0, boundLeft = 0, boundRight = 0;
};
