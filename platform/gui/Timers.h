#pragma once
// UI timers: callbacks run after the interval, a number of times, or once per
// frame, each with the parameter it was added with. Added and removed by id; a
// callback removed while the timers run (by itself or another) does not run again,
// and one added meanwhile first runs on the next advance. The stage advances its
// timers after each frame's Update with the frame's scaled delta.

#include <any>
#include <functional>
#include <vector>

namespace gui {

class Timers {
 public:
  using Callback = std::function<void(const std::any& param)>;

  // repeat 0: until removed. Interval 0: every advance.
  int Add(float interval, int repeat, Callback callback, std::any param = {});
  // Every advance until removed.
  int AddUpdate(Callback callback, std::any param = {}) { return Add(0, 0, std::move(callback), std::move(param)); }
  // Once, on the next advance.
  int CallLater(Callback callback, std::any param = {}) { return Add(0, 1, std::move(callback), std::move(param)); }
  bool Exists(int id) const;
  void Remove(int id);
  void Clear();
  size_t count() const;

  void Advance(float deltaSeconds);

 private:
  struct Entry {
    int id;
    float interval;
    int repeat;  // left; 0: no end
    float elapsed = 0;
    Callback callback;
    std::any param;
    bool removed = false;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
  bool running_ = false;
};

}  // namespace gui
