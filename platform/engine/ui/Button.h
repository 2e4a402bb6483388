#pragma once
// The engine's own UI button, as far as the host uses it: click listeners, and a
// Click() that stands in for a tap on it.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"

namespace engine {

class Button : public Component {
 public:
  Button() = default;
  static constexpr std::string_view kClassName = "Button";
  std::string_view className() const override { return kClassName; }

  // Listeners run in the order added; the id removes one.
  int AddClickListener(std::function<void()> listener);
  void RemoveClickListener(int id);
  void RemoveAllClickListeners();
  size_t listenerCount() const { return listeners_.size(); }

  bool interactable = true;

  // A tap: every listener, when the button is interactable, active and enabled. A
  // listener that throws ends the click; the exception reaches the caller.
  void Click();

  // A clone has the button's state but no listeners: they belong to the original's
  // owners.
  std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Button(*this)); }

 private:
  Button(const Button& other) : Component(other), interactable(other.interactable) {}

  struct Listener {
    int id;
    std::function<void()> run;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
