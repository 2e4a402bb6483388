/*
 * Moves a car along a list of points and decides which of its direction models is visible. Update
 * works by MoveEnd: while it is false the car steps towards NextPoint; once it is true, either the
 * next leg begins or EndOfRoute runs each frame until the cooldown is over and the route restarts.
 * A new leg goes through ChooseDirection to ShowHeading, and ModelArrived enters ShowHeading
 * directly for a model that loads in mid-leg. FadeInAndFadeOut does the fading after ShowHeading
 * has set its flags.
 */
#include "world/npc/NpcController.h"

#include <algorithm>
#include <utility>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Renderer.h"
#include "world/npc/FadeInAndFadeOut.h"
#include "world/npc/NpcManager.h"

namespace world {

namespace {

void SetSpriteAlpha(engine::SceneObject& node, float alpha) {
  auto* sprite = node.GetComponent<engine::SpriteRenderer>();
  if (!sprite || !sprite->drawnMaterial()) return;
  engine::Material* material = sprite->material();
  engine::Color color = material->GetColor(FadeInAndFadeOut::kColorProperty);
  color.a = alpha;
  material->SetColor(FadeInAndFadeOut::kColorProperty, color);
}

}  // namespace

// Has to run before NpcMoveStart, because it puts MoveEnd and Index back to those of a standing
// car.
void NpcController::Awake() {
  CurrPoint = engine::Vector3::zero();
  NextPoint = engine::Vector3::zero();
  MoveEnd = true;
  Index = 0;
  Speed = 1;
  CountMinute = 0;
  CD = 1;
  CountTime = 0;
  CurrDirection.clear();
  arrived_ = false;
}

std::string_view NpcController::HeadingOf(engine::Vector3 from, engine::Vector3 to) {
  // Only x and y count: from (0, 0) to (2, -1) gives dx 2 and dy -1, so "RD". The result is
  // compared with the names of the car's children.
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  if (dx < 0 && dy > 0) return "LU";
  if (dx > 0 && dy > 0) return "RU";
  if (dx < 0 && dy < 0) return "LD";
  if (dx > 0 && dy < 0) return "RD";
  return {};
}

void NpcController::NpcMoveStart(std::vector<engine::Vector3> movePoints, float speed, int cd) {
  if (movePoints.size() < 2) return;
  MovePointList = std::move(movePoints);
  // The car itself is not placed here; it drives the first leg from where it stands, which
  // CreateNpc has made the first point.
  CurrPoint = MovePointList[0];
  NextPoint = MovePointList[1];
  Speed = speed;
  arrived_ = false;
  ChooseDirection(0);
  Index = 1;
  CD = std::max(cd, 0);
  MoveEnd = false;
}

void NpcController::Update() {
  const int n = static_cast<int>(MovePointList.size());
  if (n < 2) return;
  const float deltaTime = engine::Engine::Get().time().deltaTime;
  if (!MoveEnd) {
    if (arrived_ || transform()->position() == NextPoint) {
      MoveEnd = true;
      arrived_ = false;
    } else {
      MoveTowardsNext(deltaTime * Speed);
    }
  }
  if (!MoveEnd) return;
  // With three points, Index 1 passes and opens the leg to point 2; at Index 2 the route is over.
  if (Index < n - 1) {
    CurrPoint = NextPoint;
    NextPoint = MovePointList[Index + 1];
    // Index still names the new leg's start here, so it is raised only afterwards.
    ChooseDirection(Index);
    ++Index;
    MoveEnd = false;
  } else {
    EndOfRoute(deltaTime);
  }
}

void NpcController::MoveTowardsNext(float step) {
  // A car that may not move stands where it is rather than backing away for ever.
  if (!(step > 0)) return;
  engine::Transform* t = transform();
  const engine::Vector3 position = t->position();
  const engine::Vector3 delta = NextPoint - position;
  const float distance = delta.magnitude();
  // A step longer than the rest of the way lands on the point: with 0.3 to go and a step of 0.5,
  // the extra 0.2 is dropped. Otherwise the distance exceeds a positive step, so the division
  // below cannot be by zero.
  if (distance <= step) {
    t->setPosition(NextPoint);
    // A parent's transform may not give the point back bit for bit; the leg still ends.
    arrived_ = true;
  } else {
    t->setPosition(position + delta * (step / distance));
  }
}

void NpcController::EndOfRoute(float deltaTime) {
  // Copied: a model's switch-off callbacks may take children away.
  std::vector<engine::Ref<engine::SceneObject>> children;
  for (auto& child : sceneObject()->children()) children.emplace_back(child.get());
  for (auto& child : children)
    if (child && !child->destroyed() && child->activeSelf()) child->SetActive(false);
  CountTime += deltaTime;
  if (CountTime >= kSecondsPerMinute) {
    ++CountMinute;
    CountTime -= kSecondsPerMinute;
  }
  // A cooldown of 0 passes at once, in the frame the route ends; with 2 the car waits until two
  // minutes have been counted.
  if (CountMinute < std::max(CD, 0)) return;
  transform()->setPosition(MovePointList[0]);
  CurrPoint = MovePointList[0];
  NextPoint = MovePointList[1];
  arrived_ = false;
  ChooseDirection(0);
  Index = 1;
  CountMinute = 0;
  MoveEnd = false;
}

void NpcController::ChooseDirection(int legStart) {
  // A leg along one axis has no heading and keeps the last one chosen; if there has been none, the
  // children are all hidden.
  if (std::string_view heading = HeadingOf(CurrPoint, NextPoint); !heading.empty()) CurrDirection = heading;
  // Copied: showing a model may run scene callbacks that add children.
  std::vector<engine::Ref<engine::SceneObject>> children;
  for (auto& child : sceneObject()->children()) children.emplace_back(child.get());
  for (auto& child : children) {
    if (!child || child->destroyed()) continue;
    if (CurrDirection.empty() || child->name() != CurrDirection)
      child->SetActive(false);
    else
      ShowHeading(*child, legStart);
  }
}

void NpcController::ShowHeading(engine::SceneObject& model, int legStart) {
  auto* fade = model.GetComponent<FadeInAndFadeOut>();
  if (fade) {
    fade->IsFadeIn = false;
    fade->IsFadeOut = false;
  }
  if (legStart == 0) {
    // Made transparent before it is shown, so the fade starts from 0.
    SetSpriteAlpha(model, 0);
    if (fade) fade->IsFadeIn = true;
    model.SetActive(true);
    return;
  }
  // Full alpha also lies within the range that the fade's Step accepts, so a fade-out set below
  // can run.
  SetSpriteAlpha(model, 1);
  model.SetActive(true);
  // After the model is shown, so that a model coming back into view gets its lights
  // back too; effect and night nodes are switched on even where they were off.
  const bool night = NightNodesShown();
  std::vector<engine::SceneObject*> nodes{&model};
  for (engine::SceneObject* node : model.Descendants(false)) nodes.push_back(node);
  for (engine::SceneObject* node : nodes) {
    if (node->CompareTag(NpcManager::kLightTag)) SetSpriteAlpha(*node, 1);
    if (FadeInAndFadeOut::IsEffectNode(node->name(), night)) node->SetActive(true);
  }
  // True on the last leg: with four points that leg starts at point 2, and 2 + 1 equals 4 - 1.
  if (legStart + 1 == static_cast<int>(MovePointList.size()) - 1 && fade) fade->IsFadeOut = true;
}

void NpcController::ModelArrived(engine::SceneObject& model) {
  // While the car stands or waits out its cooldown the model stays hidden, and the next
  // ChooseDirection picks it up. Past this test, Index - 1 is the start of the leg under way.
  if (MoveEnd || Index < 1 || CurrDirection.empty() || model.name() != CurrDirection) return;
  if (model.parent() != sceneObject()) return;
  ShowHeading(model, Index - 1);
}

bool NpcController::NightNodesShown() const {
  const NpcManager* manager = NpcManager::Above(*sceneObject());
  return !manager || manager->showCarLight == 1;
}

}  // namespace world
