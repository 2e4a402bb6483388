// The carousel's zones, card positions and scales, the snap on release, the drag
// rules under real touches, cards to and from a real package's pool; and the
// stacked list with its growing background.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <pugixml.hpp>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/gui/SwipeGesture.h"
#include "tests/ui/UiFixture.h"
#include "ui/ExList.h"
#include "ui/SweepList.h"

namespace {

// Builds a one-card package in memory and checks carousel and stacked-list layouts against
// worked-out numbers. In the carousel MoveOffset is the central state: a swipe shifts it, MoveItem
// turns it into card positions and scales, and FixItemPos snaps the row and writes the matching
// offset back. Cards within the middle band, from p2 to p3, stand 185 apart at full size; farther
// out they shrink and crowd together. The tests go through real touches or set the gesture's
// position and call the handlers themselves.
constexpr const char* kCards = R"({
  "id": "cd01", "name": "Cards",
  "items": [ { "id": "c1", "name": "Card", "type": "component", "width": 150, "height": 100, "file": "Card" } ] })";
constexpr const char* kCardUrl = "ui://Cards/Card";

class ListsTest : public uitest::UiTest {
 protected:
  ListsTest() {
    engine::AssetBundleWriter description("ui/cards");
    description.AddText(std::string(gui::UIPackage::kDescriptionAsset), kCards);
    engine::AssetBundleWriter resources("ui/cards_res");
    resources.AddText("Card", R"(<component size="150,100"/>)");
    gui::UIPackage::AddPackage(engine::AssetBundle::LoadFromMemory(description.ToBytes()),
                               engine::AssetBundle::LoadFromMemory(resources.ToBytes()));
  }

  SweepList* MakeSweep(int cards, float moveOffset = 0) {
    auto* list = Keep(std::make_unique<SweepList>());
    list->SetSize(750, 300);
    list->ConstructFromXML(pugi::xml_node());
    gui::Root::inst().AddChild(list);
    for (int i = 0; i < cards; ++i) list->AddItemFromPool(kCardUrl);
    // Assigning the offset moves no card by itself; MoveItem has to follow to lay the row out.
    // With 0 cards both still run, on an empty row.
    list->MoveOffset = moveOffset;
    list->MoveItem();
    return list;
  }
  static std::vector<float> Xs(const SweepList& list) {
    std::vector<float> xs;
    for (int i = 0; i < list.numChildren(); ++i) xs.push_back(list.GetChildAt(i)->x());
    return xs;
  }
  static std::vector<float> Scales(const SweepList& list) {
    std::vector<float> scales;
    for (int i = 0; i < list.numChildren(); ++i) scales.push_back(list.GetChildAt(i)->scaleX());
    return scales;
  }
  // Touch y runs upwards from the bottom of a stage 600 high, so 450 is stage y 150, halfway down
  // the 300-high list.
  void Drag(float fromX, float toX) {
    auto& stage = gui::Stage::inst();
    stage.HandleTouch(gui::TouchPhase::Began, 1, {fromX, 450});
    stage.HandleTouch(gui::TouchPhase::Moved, 1, {toX, 450});
    stage.HandleTouch(gui::TouchPhase::Ended, 1, {toX, 450});
  }
};

MATCHER_P(FloatsNear, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (size_t i = 0; i < arg.size(); ++i)
    if (std::abs(arg[i] - expected[i]) > 0.01f) return false;
  return true;
}

TEST_F(ListsTest, ZonesPositionsAndScales) {
  SweepList* list = MakeSweep(6);
  EXPECT_FLOAT_EQ(list->ChangeWidth, 166.5f);
  EXPECT_FLOAT_EQ(list->MaxWidth, 370);
  // The outer zones are ChangeWidth wide: 75 - 166.5 = -91.5 and 445 + 166.5 = 611.5. The middle
  // band is MaxWidth, 370, which is two steps of 185, so three cards fit at 75, 260 and 445.
  EXPECT_FLOAT_EQ(list->p1, -91.5f);
  EXPECT_FLOAT_EQ(list->p2, 75);
  EXPECT_FLOAT_EQ(list->p3, 445);
  EXPECT_FLOAT_EQ(list->p4, 611.5f);
  EXPECT_THAT(Xs(*list), FloatsNear(std::vector<float>{0, 185, 370, 555, 593, 630}));
  // Card 0 at x 0 is 91.5 into the left zone of 166.5, so its scale is 0.9 + 0.1 * 0.5495 =
  // 0.9549. Cards 1 and 2 lie in the band and have scale 1; card 5 is past p4 and stays at 0.9.
  EXPECT_THAT(Scales(*list), FloatsNear(std::vector<float>{0.9549f, 1, 1, 0.9336f, 0.9111f, 0.9f}));
  // 83.25 is half of ChangeWidth, so both points are the middle of an outer zone, where the scale
  // is halfway between 0.9 and 1.
  EXPECT_FLOAT_EQ(list->CaculateScale(list->p1 + 83.25f), 0.95f);
  EXPECT_FLOAT_EQ(list->CaculateScale(list->p3 + 83.25f), 0.95f);
  EXPECT_FLOAT_EQ(list->CaculateScale(-200), 0.9f);
  EXPECT_FLOAT_EQ(list->CalculateOffset(-1), -91.5f - 37);  // left of p1: packed at MinSpeed
}

TEST_F(ListsTest, ReleaseSnapsThreeCardsIntoTheMiddleBand) {
  // Card 2 starts at -300 + 2 * 185 = 70, just 5 short of p2, so the snap brings it to 75 and
  // cards 3 and 4 to 260 and 445.
  SweepList* six = MakeSweep(6, -300);
  EXPECT_THAT(Xs(*six), FloatsNear(std::vector<float>{-151.5f, -114.5f, 70, 255, 440, 570}));
  six->FixItemPos();
  EXPECT_THAT(Xs(*six), FloatsNear(std::vector<float>{-138.1f, -104.8f, 75, 260, 445, 631.5f}));
  EXPECT_THAT(Scales(*six), FloatsNear(std::vector<float>{0.9f, 0.9f, 1, 1, 1, 0.9f}));
  // The offset follows the snap: laying the row out again keeps card 2 at p2.
  EXPECT_FLOAT_EQ(six->MoveOffset, 75 - 2 * 185);
  six->MoveItem();
  EXPECT_FLOAT_EQ(six->GetChildAt(2)->x(), 75);
  six->Dispose();

  SweepList* four = MakeSweep(4);
  // With four cards at offset 0 the first one, at 0, is brought to p2, leaving three cards in the
  // band and the fourth beyond it.
  four->FixItemPos();
  EXPECT_THAT(Xs(*four), FloatsNear(std::vector<float>{75, 260, 445, 631.5f}));
  four->Dispose();

  SweepList* three = MakeSweep(3, -10);
  const auto before = Xs(*three);
  three->FixItemPos();
  EXPECT_EQ(Xs(*three), before) << "three cards or fewer stay where they are";
  EXPECT_FLOAT_EQ(three->MoveOffset, -10);
}

TEST_F(ListsTest, DragsMoveTheRowExceptPastItsEnds) {
  SweepList* list = MakeSweep(6);
  // The move makes the offset -50, which puts card 1 at 135. The release then pulls that card to
  // p2 at 75, so the offset ends at -110.
  Drag(400, 350);  // left by 50
  EXPECT_FLOAT_EQ(list->MoveOffset, 75 - 185) << "snapped on release: card 1 stands at p2";
  EXPECT_FLOAT_EQ(list->GetChildAt(1)->x(), 75);

  // The first card right of p2: a drag to the right is ignored.
  list->MoveOffset = 100;
  list->MoveItem();
  list->gesture->position = {0, 0};  // where a new touch starts
  list->OnSwipeBegin();
  list->gesture->position = {30, 0};
  list->OnSwipeMove();
  EXPECT_FLOAT_EQ(list->MoveOffset, 100);
  // A refused move leaves beforeMoveX alone, so the next one is measured from 0: -30 - 0 takes the
  // offset from 100 to 70. Had it advanced to 30, the same move would have counted as -60.
  EXPECT_FLOAT_EQ(list->beforeMoveX, 0);
  list->gesture->position = {-30, 0};
  list->OnSwipeMove();
  EXPECT_FLOAT_EQ(list->MoveOffset, 70);
  EXPECT_FLOAT_EQ(list->beforeMoveX, -30);

  // The last card left of p3: a drag to the left is ignored.
  SweepList* two = MakeSweep(2);
  two->OnSwipeBegin();
  two->gesture->position = {-40, 0};
  two->OnSwipeMove();
  EXPECT_FLOAT_EQ(two->MoveOffset, 0);
}

TEST_F(ListsTest, CardsComeFromAndGoBackToThePool) {
  SweepList* list = MakeSweep(0);
  for (int tag = 0; tag < 5; ++tag) {
    gui::UIObject* card = list->AddItemFromPool(kCardUrl);
    card->tag = tag;
    EXPECT_FLOAT_EQ(card->pivotX(), 0.5f);
  }
  // Refresh starts the row at p2 and spaces it evenly, without the crowding that MoveItem applies
  // outside the band: card 3 stands at 630, already past p4.
  list->Refresh();
  EXPECT_FLOAT_EQ(list->GetChildAt(3)->x(), 75 + 3 * 185);
  EXPECT_FLOAT_EQ(list->GetChildAt(3)->y(), 0);

  gui::UIObject* fifth = list->GetChildAt(4);
  // An end index beyond the last child is accepted and means the rest of the row: cards 2, 3 and 4
  // are parked.
  list->RemoveChildrenToPool(2, 100);
  EXPECT_EQ(list->numChildren(), 2);
  EXPECT_EQ(list->itemPool()->count(), 3);
  EXPECT_EQ(list->AddItemFromPool(kCardUrl), fifth) << "the last card parked comes back first";
  EXPECT_EQ(list->itemPool()->count(), 2) << "a parked card is taken again";
  EXPECT_TRUE(list->GetChildAt(2)->visible());

  list->RemoveChildrenToPool();
  EXPECT_EQ(list->numChildren(), 0);
  list->RemoveChildrenToPool();  // nothing left: nothing happens
  EXPECT_THROW(list->AddItemFromPool("ui://Cards/None"), std::invalid_argument);
  EXPECT_THROW(list->RemoveChildToPoolAt(0), std::out_of_range);

  // The pool is fetched before Dispose so that it can still be examined afterwards.
  auto pool = list->itemPool();
  list->Dispose();
  EXPECT_EQ(pool->count(), 0) << "disposing empties the pool";
}

TEST_F(ListsTest, TheStackedListGrowsWithItsItems) {
  auto* list = Keep(std::make_unique<ExList>());
  auto* background = Keep(std::make_unique<gui::Loader>());
  background->setName("background");
  background->SetSize(200, 40);
  list->AddChild(background);
  // The background has to be a child already: construction takes the item width of 200 from it and
  // sets its height to 0.
  list->ConstructFromXML(pugi::xml_node());
  EXPECT_FLOAT_EQ(list->ItemWidth, 200);
  EXPECT_FLOAT_EQ(background->height(), 0);

  // The bounds are top 10, bottom 20, left 5 and right 5. The background therefore becomes 5 + 300
  // + 5 = 310 wide and 10 + 50 + 70 + 20 = 150 high; after Clear the two vertical margins leave
  // 30.
  list->SetBound(10, 20, 5, 5);
  list->SetWidth(300);
  // A Ref turns false when its object is destroyed, so these show that Clear destroys the items
  // rather than just detaching them.
  std::vector<engine::Ref<gui::UIComponent>> items;
  for (float h : {50.0f, 70.0f}) {
    auto* item = Keep(std::make_unique<gui::UIComponent>());
    item->SetSize(300, h);
    list->Insert(item);
    items.emplace_back(item);
  }
  EXPECT_EQ(items[0]->x(), 5);
  EXPECT_EQ(items[0]->y(), 10);
  EXPECT_EQ(items[1]->y(), 60);
  EXPECT_FLOAT_EQ(background->width(), 310);
  EXPECT_FLOAT_EQ(background->height(), 150);
  EXPECT_FLOAT_EQ(list->ItemCount, 2);

  list->Clear();
  EXPECT_FALSE(items[0]);
  EXPECT_FALSE(items[1]);
  EXPECT_FLOAT_EQ(background->height(), 30);
  EXPECT_EQ(list->numChildren(), 1) << "the background stays";
}

}  // namespace
