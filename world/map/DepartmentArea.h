#pragma once
// A department's area on the city map: a touch on its 2D polygon collider raises
// "OnClickDepartmentArea" with the department's number, the name of the area's
// parent object (a decimal integer). The touch counts on every frame it begins,
// rests or ends there; a dragging or cancelled touch, and one on the UI, count for
// nothing. Main thread only.
//
// The number is read once, on the first frame: an area without a parent or whose
// parent's name is not an integer logs that once and raises nothing.

#include <optional>
#include <string_view>

#include "platform/engine/core/Component.h"

namespace world {

class DepartmentArea final : public engine::CloneableComponent<DepartmentArea> {
 public:
  std::string_view className() const override { return "DepartmentArea"; }

  // The department's number; none before the first frame or for a bad name.
  std::optional<int> number() const { return number_; }

  // A decimal integer, optionally signed, and nothing else; none otherwise.
  static std::optional<int> ParseNumber(std::string_view text);

  void Start() override;
  void Update() override;

 private:
  std::optional<int> number_;
};

}  // namespace world
