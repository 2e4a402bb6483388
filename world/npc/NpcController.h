#pragma once
// Drives one NPC car along its route: moves it leg by leg, shows the direction
// model of the diagonal it drives along (fading in on the first leg and out on the
// last), hides the car at the end of the route and starts again from the first
// point after a cooldown counted in minutes. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace world {

class NpcController final : public engine::CloneableComponent<NpcController> {
 public:
  static constexpr float kSecondsPerMinute = 60;

  std::string_view className() const override { return "NpcController"; }

  bool MoveEnd = true;
  std::vector<engine::Vector3> MovePointList;
  engine::Vector3 CurrPoint;
  engine::Vector3 NextPoint;
  // The route point the current leg ends at (while a leg's heading is chosen, its start).
  int Index = 0;
  float Speed = 1;
  std::string CurrDirection;
  float CountTime = 0;
  int CountMinute = 0;
  int CD = 1;

  void Awake() override;
  void Update() override;

  // Starts the car on the route; fewer than two points leave it standing. A speed of
  // zero or less keeps the car where it is, a negative cooldown counts as none.
  void NpcMoveStart(std::vector<engine::Vector3> movePoints, float speed, int cd);

  // A direction model that arrived after its leg began: the model of the heading the
  // car shows is set up as that leg's heading choice would have done.
  void ModelArrived(engine::SceneObject& model);

  // The heading of a leg by the signs of its x and y changes; empty when either is 0.
  static std::string_view HeadingOf(engine::Vector3 from, engine::Vector3 to);

 private:
  // Chooses the heading of the leg from CurrPoint to NextPoint, which starts at route
  // point legStart, and shows its model.
  void ChooseDirection(int legStart);
  void ShowHeading(engine::SceneObject& model, int legStart);
  void MoveTowardsNext(float step);
  void EndOfRoute(float deltaTime);
  bool NightNodesShown() const;

  bool arrived_ = false;  // the last step reached NextPoint
};

}  // namespace world
