/*
 * Checks the scrolling track: three stacked road segments that wrap around, the road edges and
 * camera taken from a loaded segment, the cars put into their groups, and the single current track
 * instance. Most tests set speed or hasStart on the fixture's track, step the engine and compare
 * positions in world units. Templates come from the fixture's loader, which can also hold loads
 * back so that their order can be tested. Later tests destroy the whole map and build or copy
 * another one, so they must go on with the new track and not the old pointer.
 */
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "RacingFixture.h"
#include "platform/engine/core/SceneTree.h"

using namespace racingtest;

namespace {

// The lowest and highest y the three segments cover, and whether they leave a gap.
struct Cover {
  float low, high;
  bool whole;
};
Cover Covered(TrackMgr* track) {
  const float H = track->trackHeight / 100;
  std::vector<float> ys;
  for (auto& slot : track->tracks) ys.push_back(slot->transform()->position().y);
  // Wrapping changes which slot is lowest, so neighbours can be compared only after sorting.
  std::sort(ys.begin(), ys.end());
  bool whole = true;
  // A gap shows as two neighbouring centres more than one segment height apart; the small margin
  // absorbs float rounding.
  for (size_t i = 1; i < ys.size(); ++i) whole = whole && ys[i] - ys[i - 1] <= H + 1e-3f;
  return {ys.front() - H / 2, ys.back() + H / 2, whole};
}

}  // namespace

TEST_F(RacingTest, SlotsStartStackedAndWrapUpBelowOneAndAHalfSegments) {
  Step();
  const float H = 10.24f;
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(track->tracks[i]->transform()->localPosition().y, H / 2 + i * H);

  // Put the bottom slot just above the wrap line, then let one step take it below.
  track->transform()->setPosition({0, -15.36f - 5.12f + 0.05f, 0});
  // The bottom slot's centre is now at -20.43 + 5.12 = -15.31, just above the wrap line of -1.5 *
  // 10.24 = -15.36. Wrapping lifts it by three segments, from local 5.12 to 35.84, while the slot
  // above it keeps its place.
  track->speed = 5;
  Step();
  EXPECT_NEAR(track->tracks[0]->transform()->localPosition().y, 5.12f + 30.72f, 1e-4);
  EXPECT_NEAR(track->tracks[1]->transform()->localPosition().y, 15.36f, 1e-4);
}

TEST_F(RacingTest, TheRoadStaysWholeAtAnySpeedAndStepLength) {
  Step();
  // The wrap line keeps at least the lower part of the screen under road at every step.
  const float visibleTop = 10.24f - 1e-3f;
  struct Case {
    float speed;
    int steps;
  } cases[] = {{5, 2000}, {-5, 2000}, {-16.7f, 500}, {3000, 40}, {-3000, 40}};
  for (const auto& c : cases) {
    // Each case starts from the same place, so a failure's speed and step are enough to repeat it.
    track->ResetPos();
    track->speed = c.speed;
    for (int i = 0; i < c.steps; ++i) {
      Step();
      Cover cover = Covered(track);
      // ASSERT ends the test at the first bad step; EXPECT would repeat the failure for up to
      // thousands of steps.
      ASSERT_TRUE(cover.whole) << "speed " << c.speed << " step " << i;
      ASSERT_LE(cover.low, 1e-4f) << "speed " << c.speed << " step " << i;
      ASSERT_GE(cover.high, visibleTop) << "speed " << c.speed << " step " << i;
    }
  }
}

TEST_F(RacingTest, ResetPosPutsTheTrackBackAndLeavesSpeedAndStart) {
  track->hasStart = true;
  track->speed = 7;
  Step(30);
  track->ResetPos();
  EXPECT_EQ(track->transform()->position().y, 0);
  // The slots are checked as well as the track, because wrapping changes their local positions
  // too.
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(track->tracks[i]->transform()->localPosition().y, 5.12f + i * 10.24f);
  EXPECT_EQ(track->speed, 7);
  EXPECT_TRUE(track->hasStart);
}

// The edges are told apart by x and not by the order of the boxes: offsets {5, -5} make index 1
// the left edge. One box or three give no edges at all.
TEST_F(RacingTest, RoadEdgesComeFromTheTopSegmentsTwoBoxes) {
  struct Case {
    std::vector<float> offsets;
    int left;  // index of the left edge, -1: no edges
  } cases[] = {{{-5, 5}, 0}, {{5, -5}, 1}, {{0, -5}, 1}, {{-5}, -1}, {{-5, 0, 5}, -1}};
  for (const auto& c : cases) {
    AddTrackTemplate("case", c.offsets);
    // The count runs on across the cases, so each case compares with its own starting value.
    const int switches = map->cameraSwitches;
    track->LoadTrack("case");
    if (c.left < 0) {
      // These cases follow ones that did find edges, so the edges of the earlier segment must be
      // cleared and not merely left unset.
      EXPECT_FALSE(track->leftTrackBC);
      EXPECT_FALSE(track->rightTrackBC);
      EXPECT_EQ(map->cameraSwitches, switches);
      continue;
    }
    ASSERT_TRUE(track->leftTrackBC && track->rightTrackBC);
    EXPECT_EQ(track->leftTrackBC->offset().x, c.offsets[c.left]);
    EXPECT_EQ(track->rightTrackBC->offset().x, c.offsets[1 - c.left]);
    EXPECT_EQ(map->cameraSwitches, switches + 1);
    EXPECT_EQ(track->cameraForRacing.get(), map->camera.get());
  }
}

TEST_F(RacingTest, LoadTrackReplacesEarlierSegmentsAndSkipsMissingSlots) {
  // Loading twice must leave one child in each slot, so the second load has to remove the first
  // one's segment.
  track->LoadTrack("track");
  track->LoadTrack("track");
  for (auto& slot : track->tracks) EXPECT_EQ(slot->children().size(), 1u);

  // A slot that is gone is skipped; the others still get their segment.
  engine.Destroy(track->tracks[1].get());
  track->LoadTrack("track");
  EXPECT_EQ(track->tracks[0]->children().size(), 1u);
  EXPECT_EQ(track->tracks[2]->children().size(), 1u);

  // Loads still on the way when the next one starts put nothing into the slots.
  loader.deferLoads = true;
  track->LoadTrack("track");
  // Three loads are pending although one slot is gone: a missing slot is skipped when its segment
  // arrives, not when the load starts.
  auto stale = loader.pending.size();
  track->LoadTrack("track");
  while (!loader.pending.empty()) loader.Finish(0);
  EXPECT_EQ(stale, 3u);
  EXPECT_EQ(track->tracks[0]->children().size(), 1u);
  EXPECT_EQ(track->tracks[2]->children().size(), 1u);
}

TEST_F(RacingTest, CameraFitsTheRoadWidth) {
  Step();
  EXPECT_NEAR(track->screenViewHeight, 18.2044f, 1e-4);
  track->LoadTrack("track");
  auto* camera = map->camera->sceneObject()->GetComponent<engine::Camera>();
  // The orthographic size is half the view height, 18.2044 / 2 = 9.1022. With the camera's y at
  // the same value, the lower edge of the view lies at y 0.
  EXPECT_NEAR(camera->orthographicSize(), 9.1022f, 1e-4);
  const engine::Vector3 at = map->camera->transform()->position();
  EXPECT_EQ(at.x, 0);
  EXPECT_NEAR(at.y, 9.1022f, 1e-4);
  EXPECT_EQ(at.z, -5);
}

TEST_F(RacingTest, LoadCarPutsCarsIntoTheirGroups) {
  CarMgr* first = Car({.name = "p1", .type = 0});
  CarMgr* second = Car({.name = "p2", .type = 0});
  CarMgr* item = Car({.name = "item", .type = 4});
  CarMgr* finish = Car({.name = "finish", .type = 6});
  // The car of type 0 loaded last is the player; the earlier one stays in the group but is no
  // longer the one returned.
  EXPECT_EQ(track->player(), second);
  EXPECT_EQ(first->sceneObject()->parent()->name(), "Player");
  EXPECT_EQ(second->sceneObject()->parent()->name(), "Player");
  EXPECT_EQ(item->sceneObject()->parent()->name(), "Npc");
  EXPECT_EQ(finish->sceneObject()->parent()->name(), "Npc");
  EXPECT_TRUE(first->hasConfig());

  // A template without a car stays as a plain object.
  loader.templates["plain"] = engine::SceneObject::CreateDetached("plain");
  // Without a car component there is nothing to set up, yet the instance is still put under its
  // group.
  track->LoadCar(1, "plain", 2, {}, 1, 1, 1, 1, 1, 0, 0, 0);
  EXPECT_NE(root->transform()->Find("Npc/plain(Clone)"), nullptr);
}

TEST_F(RacingTest, LoadCarWithoutItsGroupDestroysTheInstance) {
  engine.Destroy(root);
  BuildMap(/*withNpc=*/false);
  // With no Npc group to hold it, the instance must not stay behind in the scene, so the search by
  // name finds nothing.
  EXPECT_EQ(Car({.name = "npc", .type = 2}), nullptr);
  EXPECT_EQ(engine.Find("npc(Clone)"), nullptr);
  EXPECT_EQ(track->player(), nullptr);
}

TEST_F(RacingTest, ClearAllCarLeavesNoLiveCarAndStepsGoOn) {
  Car({.name = "player", .type = 0});
  Car({.name = "rival", .type = 1});
  Car({.name = "npc", .type = 2});
  track->hasStart = true;
  Step(3);
  track->ClearAllCar();
  EXPECT_TRUE(NpcAndPlayers().empty());
  EXPECT_EQ(track->player(), nullptr);
  EXPECT_EQ(track->otherPlayer(), nullptr);
  // hasStart is still true here, so these steps run a started race without any car.
  Step(3);
}

TEST_F(RacingTest, TheLastTrackToWakeIsTheInstanceAndASecondRaceRuns) {
  TrackMgr* first = track;
  EXPECT_EQ(TrackMgr::inst(), first);
  Car({.name = "player", .type = 0});
  first->hasStart = true;
  Step(5);

  // The map manager replaces the racing map inside one callback.
  engine.Destroy(root);
  TrackMgr* second = BuildMap();
  EXPECT_EQ(TrackMgr::inst(), second);
  // The instance is checked again after a step, so that any teardown of the old map done by then
  // can't clear the new track.
  Step();
  EXPECT_EQ(TrackMgr::inst(), second);
  CarMgr* player = Car({.name = "player2", .type = 0});
  second->hasStart = true;
  // Drops the events gathered so far, so the check below sees only those of the second race.
  TakeEvents();
  Step();
  EXPECT_GT(player->currentSpeed, 0);
  EXPECT_GT(second->speed, 0);
  EXPECT_FALSE(TakeEvents().empty());

  // Destroying an older track does not clear the newer one.
  engine::SceneObject* other = engine.CreateSceneObject("Old");
  TrackMgr* old = other->AddComponent<TrackMgr>();
  // Adding the old track made it the instance, as the last one to wake, so the newer one is set
  // again before the old one is destroyed.
  TrackMgr::setInst(second);
  engine.Destroy(other);
  Step();
  EXPECT_EQ(TrackMgr::inst(), second);
  (void)old;
}

TEST_F(RacingTest, ACopiedRacingMapScrollsItsOwnSlots) {
  // A racing map template, its slots named by the track's template fields.
  auto map = engine::SceneObject::CreateDetached("RacingMapTemplate");
  auto trackNode = engine::SceneObject::CreateDetached("Track");
  // The slots are added before Deserialize so that the names in its tracks list have children to
  // refer to.
  for (const char* name : {"a", "b", "c"}) trackNode->AddChild(engine::SceneObject::CreateDetached(name));
  auto* templateTrack = trackNode->AddComponent<TrackMgr>();
  templateTrack->Deserialize(nlohmann::json::parse(R"({"tracks": ["a", "b", "c"], "trackHeight": 512, "AISpeed": 4})"),
                             engine::NoAssets());
  map->AddChild(std::move(trackNode));
  map->AddChild(engine::SceneObject::CreateDetached("Player"));
  map->AddChild(engine::SceneObject::CreateDetached("Npc"));

  // The fixture's own map goes first, which leaves the copy's track as the only one when the
  // instance is checked.
  engine.Destroy(root);
  engine::SceneObject* first = engine.Instantiate(*map);
  TrackMgr* copy = first->transform()->Find("Track")->sceneObject()->GetComponent<TrackMgr>();
  ASSERT_EQ(TrackMgr::inst(), copy);
  ASSERT_EQ(copy->tracks.size(), 3u);
  // The copy's slots must be its own children; references still pointing at the template's would
  // scroll the wrong objects.
  EXPECT_EQ(copy->tracks[1]->parent(), copy->sceneObject());
  EXPECT_EQ(copy->AISpeed, 4);
  // A copy of the copy finds its own slots too.
  engine::SceneObject* second = engine.Instantiate(*first);
  TrackMgr* again = second->transform()->Find("Track")->sceneObject()->GetComponent<TrackMgr>();
  ASSERT_EQ(again->tracks.size(), 3u);
  EXPECT_EQ(again->tracks[2]->parent(), again->sceneObject());
  Step();
  // trackHeight 512 gives segments of 5.12, so the third slot's centre is 2.56 + 10.24 = 12.8.
  EXPECT_FLOAT_EQ(again->tracks[2]->transform()->localPosition().y, 2.56f + 2 * 5.12f);
}
