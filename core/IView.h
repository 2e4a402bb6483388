#pragma once
// A receiver of the facade messages it registered for.

#include "core/IMessage.h"

class IView {
 public:
  virtual ~IView() = default;
  virtual void OnMessage(IMessage& message) = 0;
};
