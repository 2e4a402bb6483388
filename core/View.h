#pragma once
// A framework component that receives facade messages; on its own it ignores them.

#include "core/Base.h"
#include "core/IView.h"

class View : public Base, public IView {
 public:
  std::string_view className() const override { return "View"; }
  void OnMessage(IMessage& message) override {}
};
