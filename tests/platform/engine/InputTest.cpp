/*
 * Feeds keys, touches, pointer presses and scripted touches into an engine's input and reads them
 * back frame by frame. Whatever is queued between two ticks becomes visible in the next tick,
 * which also works out the per-frame facts such as key-down, key-up and touch phase. Scripted
 * touches show up in the same touch list as those queued by hand. Malformed scripts must be
 * refused with a message that locates the mistake.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputScript.h"
#include "platform/engine/physics/Collider2D.h"

using namespace engine;

// Follows one key through press, hold, repeat and release. GetKeyDown and GetKeyUp report a change
// for a single frame, while GetKey reports the held state.
TEST(InputTest, KeyReadsDownForExactlyTheFrameAfterThePress) {
  Engine engine;
  auto& input = engine.input();
  input.PressKey(KeyCode::Escape);
  EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));  // not before the frame starts

  engine.Tick(0.02f);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(input.GetKey(KeyCode::Escape));

  engine.Tick(0.02f);  // still held: no new key-down
  EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(input.GetKey(KeyCode::Escape));

  input.PressKey(KeyCode::Escape);  // a repeat while held is not a new press
  engine.Tick(0.02f);
  EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));

  input.ReleaseKey(KeyCode::Escape);
  engine.Tick(0.02f);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(input.GetKey(KeyCode::Escape));
}

// The frame sees both events at once: the down is still reported although the key is no longer
// held when the frame reads it.
TEST(InputTest, PressAndReleaseBetweenFramesStillCountsAsADown) {
  Engine engine;
  engine.input().PressKey(KeyCode::Backspace);
  engine.input().ReleaseKey(KeyCode::Backspace);
  engine.Tick(0.02f);
  EXPECT_TRUE(engine.input().GetKeyDown(KeyCode::Backspace));
  EXPECT_FALSE(engine.input().GetKey(KeyCode::Backspace));
}

// ---- touches and the input script ------------------------------------------------

namespace {
// Turns the current touches into "finger phase" texts, in the order of the list. The names are
// indexed by the numeric value of the phase, so they must stay in the order of the enum.
std::vector<std::string> Phases(const Input& input) {
  static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
  std::vector<std::string> out;
  for (auto& t : input.touches())
    out.push_back(std::to_string(t.fingerId) + " " + names[static_cast<int>(t.phase)]);
  return out;
}
}  // namespace

TEST(InputTest, TouchPhasesFollowTheFingersFrameByFrame) {
  Engine engine;
  auto& input = engine.input();
  input.TouchDown(0, {10, 20});
  engine.Tick(0.02f);
  EXPECT_EQ(Phases(input), (std::vector<std::string>{"0 began"}));
  input.TouchMove(0, {15, 20});
  input.TouchDown(1, {100, 100});
  engine.Tick(0.02f);
  EXPECT_EQ(Phases(input), (std::vector<std::string>{"0 moved", "1 began"}));
  // The delta is the movement since the previous frame: 15 - 10 = 5.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{5, 0}));
  input.TouchUp(1, {100, 100});
  engine.Tick(0.02f);
  EXPECT_EQ(Phases(input), (std::vector<std::string>{"0 stationary", "1 ended"}));
  // An ended touch stays listed for one frame, so that its end can be seen, and is dropped by this
  // tick.
  engine.Tick(0.02f);
  EXPECT_EQ(Phases(input), (std::vector<std::string>{"0 stationary"}));
  EXPECT_THROW(input.GetTouch(1), std::out_of_range);

  // Down and up between two frames: seen as began, then ended.
  input.TouchDown(2, {1, 1});
  // The up is held back for a frame because a touch shows one phase per frame. Finger 2 reads
  // began, then ended, and is gone in the third frame.
  input.TouchUp(2, {1, 1});
  input.TouchCancel(0);
  engine.Tick(0.02f);
  EXPECT_EQ(Phases(input), (std::vector<std::string>{"0 canceled", "2 began"}));
  engine.Tick(0.02f);
  EXPECT_EQ(Phases(input), (std::vector<std::string>{"2 ended"}));
  engine.Tick(0.02f);
  EXPECT_EQ(input.touchCount(), 0);
}

// A press needs a collider that is enabled at the time of the frame; having a component with
// OnMouseDown is not enough.
TEST(InputTest, PointerDownReachesAnActiveObjectWithAnEnabledCollider) {
  struct Pressable : Component {
    int presses = 0;
    void OnMouseDown() override { ++presses; }
  };
  Engine engine;
  SceneObject* button = engine.CreateSceneObject("button");
  auto* box = button->AddComponent<BoxCollider2D>();
  auto* target = button->AddComponent<Pressable>();
  SceneObject* bare = engine.CreateSceneObject("bare");
  auto* bareTarget = bare->AddComponent<Pressable>();

  engine.input().InjectPointerDown(button);
  engine.input().InjectPointerDown(bare);
  EXPECT_EQ(target->presses, 0) << "delivered with the next frame's input";
  engine.Tick(0.02f);
  EXPECT_EQ(target->presses, 1);
  EXPECT_EQ(bareTarget->presses, 0) << "no collider, no press";

  // Only the collider is switched off. The object and its Pressable stay active, so the count
  // staying at 1 is due to the collider alone.
  box->setEnabled(false);
  engine.input().InjectPointerDown(button);
  engine.Tick(0.02f);
  EXPECT_EQ(target->presses, 1);
}

// Entries are placed by frame number, counted from 1, or by elapsed time, and the two kinds can be
// mixed. An entry without a "finger" moves finger 0.
TEST(InputTest, ScriptReplaysTouchesByFrameAndTime) {
  Engine engine;
  engine.input().SetScript(std::make_unique<InputScript>(InputScript::Parse(R"({ "touches": [
      { "frame": 2, "phase": "began", "position": [100, 50] },
      { "frame": 3, "phase": "moved", "position": [120, 50] },
      { "time": 0.125, "finger": 1, "phase": "began", "position": [300, 300] },
      { "time": 0.125, "phase": "ended", "position": [120, 60] } ] })")));
  std::vector<std::vector<std::string>> frames;
  for (int i = 0; i < 6; ++i) {
    // 1/32 is exact in binary, so four frames add up to exactly 0.125 s and the timed entries fall
    // in frame 4, not in frame 5.
    engine.Tick(1.0f / 32);
    frames.push_back(Phases(engine.input()));
  }
  EXPECT_EQ(frames, (std::vector<std::vector<std::string>>{
                        {}, {"0 began"}, {"0 moved"}, {"0 ended", "1 began"}, {"1 stationary"}, {"1 stationary"}}))
      << "frame 4 reaches 0.125 s";
  // Finished means that all entries have been played. Finger 1 has no ended entry and is still
  // down.
  EXPECT_TRUE(engine.input().script()->finished());
}

// Each case pairs a bad script with a part of the message it must produce. Entries are numbered
// from 0, so in the case with two entries the bad phase in the second is reported as entry 1.
TEST(InputTest, ScriptErrorsNameTheEntryAndField) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"[", "not valid JSON"},
      {R"([])", "\"touches\" list"},
      {R"({"touches": [ 3 ]})", "entry 0: must be an object"},
      {R"({"touches": [ {"phase": "began", "position": [1, 2]} ]})", "entry 0: needs exactly one of"},
      {R"({"touches": [ {"frame": 1, "time": 0, "phase": "began", "position": [1, 2]} ]})", "exactly one of"},
      {R"({"touches": [ {"frame": 0, "phase": "began", "position": [1, 2]} ]})", "\"frame\" must be"},
      {R"({"touches": [ {"time": -1, "phase": "began", "position": [1, 2]} ]})", "\"time\" must be"},
      {R"({"touches": [ {"frame": 1, "phase": "began", "position": [1, 2]},
                        {"frame": 1, "phase": "pressed", "position": [1, 2]} ]})", "entry 1: \"phase\""},
      {R"({"touches": [ {"frame": 1, "phase": "began", "position": [1]} ]})", "\"position\" must be"},
      {R"({"touches": [ {"frame": 1, "finger": -2, "phase": "began", "position": [1, 2]} ]})", "\"finger\""},
  };
  for (auto& [text, message] : cases) {
    try {
      InputScript::Parse(text);
      // Reached only if Parse did not throw. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const InputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // A file that cannot be read raises the same exception type as bad content, so a caller needs
  // one handler for both.
  EXPECT_THROW(InputScript::Load("/nonexistent/touches.json"), InputScriptError);
}
