/*
 * Turns a JSON list of timed touches into entries and replays them into an Input. Parse checks the
 * whole list before it returns and throws at the first bad entry, so Feed can pass values on
 * unchecked; Load reads a file, hands its text to Parse and puts the path before the message of a
 * failure. Feed runs at the start of a frame and marks what it has sent, so an entry goes out at
 * most once, in file order among those due together.
 */
#include "platform/engine/input/InputScript.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
// Does not return, so code after a failed check can rely on the value it tested. The index counts
// from 0.
[[noreturn]] void Fail(size_t index, std::string_view what) {
  throw InputScriptError(fmt::format("input script: entry {}: {}", index, what));
}
}  // namespace

InputScript InputScript::Parse(std::string_view text) {
  // The last argument turns the parser's own exceptions off: malformed text comes back as a
  // discarded value and is reported as an InputScriptError.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw InputScriptError("input script: not valid JSON");
  if (!doc.is_object() || !doc.contains("touches") || !doc["touches"].is_array())
    throw InputScriptError("input script: expected an object with a \"touches\" list");
  InputScript script;
  size_t index = 0;
  for (auto& item : doc["touches"]) {
    if (!item.is_object()) Fail(index, "must be an object");
    Entry e;
    bool hasFrame = item.contains("frame"), hasTime = item.contains("time");
    // Equal flags mean that both keys or neither are present. The one not given keeps its -1, and
    // Feed tells the two kinds apart by that.
    if (hasFrame == hasTime) Fail(index, "needs exactly one of \"frame\" and \"time\"");
    if (hasFrame) {
      auto& f = item["frame"];
      if (!f.is_number_integer() || f.get<int64_t>() < 1) Fail(index, "\"frame\" must be an integer of 1 or more");
      e.frame = f.get<int64_t>();
    } else {
      auto& t = item["time"];
      if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0)
        Fail(index, "\"time\" must be a number of seconds, 0 or more");
      e.time = t.get<double>();
    }
    if (item.contains("finger")) {
      auto& f = item["finger"];
      if (!f.is_number_integer() || f.get<int64_t>() < 0 || f.get<int64_t>() > 1000)
        Fail(index, "\"finger\" must be an integer from 0 to 1000");
      e.finger = f.get<int>();
    }
    std::string phase = item.value("phase", std::string());
    if (!item.contains("phase") || !item["phase"].is_string()) phase.clear();
    if (phase == "began")
      e.phase = TouchPhase::Began;
    else if (phase == "moved")
      e.phase = TouchPhase::Moved;
    else if (phase == "ended")
      e.phase = TouchPhase::Ended;
    else if (phase == "canceled")
      e.phase = TouchPhase::Canceled;
    else
      Fail(index, "\"phase\" must be one of began, moved, ended, canceled");
    // A cancel may leave the position out, since Feed passes on just its finger; one that is given
    // must still be well formed.
    if (e.phase != TouchPhase::Canceled || item.contains("position")) {
      auto it = item.find("position");
      if (it == item.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
          !std::isfinite((*it)[0].get<double>()) || !std::isfinite((*it)[1].get<double>()))
        Fail(index, "\"position\" must be [x, y] in pixels");
      e.position = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    script.entries_.push_back(e);
    ++index;
  }
  // Feed looks up done_ by entry index, so both lists must have the same length.
  script.done_.assign(script.entries_.size(), false);
  return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputScriptError("input script: cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return Parse(text.str());
  } catch (const InputScriptError& e) {
    throw InputScriptError(file.string() + ": " + e.what());
  }
}

void InputScript::Feed(Input& input, int64_t frame, double unscaledTime) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (done_[i]) continue;
    const Entry& e = entries_[i];
    // Being late still counts as due, so an entry whose frame was passed over is not lost. The
    // small margin absorbs rounding in summed deltas: ten steps of 0.1 add up to slightly less
    // than 1, yet an entry at time 1 is due then.
    bool due = e.frame >= 0 ? frame >= e.frame : unscaledTime + 1e-9 >= e.time;
    if (!due) continue;
    done_[i] = true;
    ++fed_;
    switch (e.phase) {
      case TouchPhase::Began: input.TouchDown(e.finger, e.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: input.TouchMove(e.finger, e.position); break;
      case TouchPhase::Ended: input.TouchUp(e.finger, e.position); break;
      case TouchPhase::Canceled: input.TouchCancel(e.finger); break;
    }
  }
}

}  // namespace engine
