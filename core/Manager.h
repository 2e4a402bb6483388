#pragma once
// Base of every manager the facade registers.

#include "core/Base.h"

class Manager : public Base {
 public:
  std::string_view className() const override { return "Manager"; }
};
