#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/effects/ParticleSystem.h"

using namespace engine;

namespace {
// Answers "OnFireOver" for its own id only, like a firework sharing clips with others.
struct Firework : CloneableComponent<Firework>, AnimationEventReceiver {
  std::vector<int>* heard = nullptr;
  bool ReceiveAnimationEvent(const AnimationEvent& event) override {
    if (event.functionName != "OnFireOver") return false;
    if (event.intParameter == GetInstanceID()) heard->push_back(event.intParameter);
    return true;
  }
};
}  // namespace

TEST(AnimatorTest, ClipEndDeliversItsEventsByNameToTheObjectsComponents) {
  Engine engine;
  auto controller = std::make_shared<AnimatorController>();
  auto clip = std::make_shared<AnimationClip>(AnimationClip{"fire", 1.5f, {}});
  controller->animationClips.push_back(clip);

  std::vector<int> heard;
  std::vector<Firework*> fireworks;
  std::vector<Animator*> animators;
  for (const char* name : {"f1", "f2"}) {
    SceneObject* o = engine.CreateSceneObject(name);
    auto* animator = o->AddComponent<Animator>();
    animator->setRuntimeAnimatorController(controller);
    auto* firework = o->AddComponent<Firework>();
    firework->heard = &heard;
    // Each firework adds its own event at the end of every clip of the shared controller.
    for (auto& c : animator->runtimeAnimatorController()->animationClips)
      c->AddEvent({c->length, "OnFireOver", firework->GetInstanceID(), 0, "", false});
    fireworks.push_back(firework);
    animators.push_back(animator);
  }
  ASSERT_EQ(clip->events.size(), 2u) << "shared clips gather one event per firework";

  EXPECT_EQ(animators[1]->ClipEnded("fire"), 2);
  EXPECT_EQ(heard, (std::vector<int>{fireworks[1]->GetInstanceID()})) << "only the second firework answers";

  // An event nobody takes logs an error unless it needs no receiver.
  LogCapture capture;
  clip->AddEvent({0.5f, "OnSpark", 0, 0, "", true});
  clip->AddEvent({0.5f, "OnQuiet", 0, 0, "", false});
  animators[0]->ClipEnded(*clip);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Error, "OnSpark"));
  animators[0]->ClipEnded("missing");
  EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
}

TEST(AnimatorTest, RecordsParametersStatesAndPlays) {
  Engine engine;
  SceneObject* o = engine.CreateSceneObject("walker");
  auto* animator = o->AddComponent<Animator>();
  animator->SetInteger("actionIndex", 3);
  animator->SetFloat("blend", 0.5f);
  animator->SetTrigger("go");
  EXPECT_EQ(animator->GetInteger("actionIndex"), 3);
  EXPECT_EQ(animator->GetInteger("state"), 0) << "unset reads the default";
  EXPECT_EQ(animator->GetFloat("blend"), 0.5f);
  EXPECT_TRUE(animator->GetTrigger("go"));
  animator->ResetTrigger("go");
  EXPECT_FALSE(animator->GetTrigger("go"));

  animator->SetCurrentState(0, "Show", 0.2f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Show"));
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(1).IsName("Show"));
  animator->Play(0);
  ASSERT_EQ(animator->playCalls().size(), 1u);
  EXPECT_EQ(animator->playCalls()[0].stateNameHash, 0);

  SceneObject* copy = engine.Instantiate(*o);
  EXPECT_EQ(copy->GetComponent<Animator>()->GetInteger("actionIndex"), 3) << "a clone copies the record";

  auto* particles = o->AddComponent<ParticleSystem>();
  EXPECT_TRUE(particles->isPlaying()) << "plays from its wake";
  particles->Stop();
  EXPECT_TRUE(particles->isStopped());
}
