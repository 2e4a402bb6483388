#include "platform/engine/ui/Button.h"

#include <algorithm>

namespace engine {

int Button::AddClickListener(std::function<void()> listener) {
  const int id = nextId_++;
  listeners_.push_back(Listener{id, std::move(listener)});
  return id;
}

void Button::RemoveClickListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllClickListeners() { listeners_.clear(); }

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A copy: a listener may add or remove listeners while the click runs.
  const auto listeners = listeners_;
  for (const auto& listener : listeners)
    if (listener.run) listener.run();
}

}  // namespace engine
