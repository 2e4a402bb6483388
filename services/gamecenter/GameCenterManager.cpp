#include "services/gamecenter/GameCenterManager.h"

#include <atomic>
#include <memory>
#include <string>

#include "platform/device/SocialService.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "services/gamecenter/GameCenterIdTarget.h"

namespace Tessaro {
namespace {

std::shared_ptr<GameCenterManager>& Instance() {
  static std::shared_ptr<GameCenterManager> instance;
  return instance;
}

// Read without the lock once set.
std::atomic<GameCenterManager*>& Published() {
  static std::atomic<GameCenterManager*> published{nullptr};
  return published;
}

const char* FlagText(bool flag) { return flag ? "True" : "False"; }

}  // namespace

std::mutex GameCenterManager::_lock;
engine::Ref<engine::Component> GameCenterManager::touchDispatcher;

GameCenterManager* GameCenterManager::GetInstance() {
  if (auto* made = Published().load(std::memory_order_acquire)) return made;
  std::lock_guard lock(_lock);
  if (!Instance()) {
    Instance() = std::make_shared<GameCenterManager>();
    Published().store(Instance().get(), std::memory_order_release);
  }
  return Instance().get();
}

std::shared_ptr<GameCenterManager> GameCenterManager::GetShared() {
  GetInstance();
  std::lock_guard lock(_lock);
  return Instance();
}

bool GameCenterManager::SignedIn() {
  auto* service = device::SocialService::Current();
  return service && service->localUser().authenticated;
}

GameCenterIdTarget* GameCenterManager::Dispatcher() {
  if (!touchDispatcher) {
    if (auto* map = engine::Engine::Get().Find("/mapMgr")) {
      auto* dispatcher = map->GetComponent("LuaTouchDispatcher");
      if (dynamic_cast<GameCenterIdTarget*>(dispatcher)) touchDispatcher = dispatcher;
    }
  }
  return dynamic_cast<GameCenterIdTarget*>(touchDispatcher.get());
}

void GameCenterManager::Binding() {
  auto* service = device::SocialService::Current();
  if (!service) {
    engine::Log::Info("Authentication failed");
    return;
  }
  service->Authenticate([](bool success) {
    if (!success) {
      engine::Log::Info("Authentication failed");
      return;
    }
    engine::Log::Info("Authentication successful");
    auto* current = device::SocialService::Current();
    if (!current) return;
    const std::string id = current->localUser().id;
    if (auto* dispatcher = Dispatcher()) dispatcher->dospaterGameCenterId(id);
  });
}

void GameCenterManager::ReportProgress(std::string_view achievementId, double progress) {
  if (!SignedIn()) return;
  device::SocialService::Current()->ReportProgress(achievementId, progress, &HandleProgressReported);
}

void GameCenterManager::ReportScore(std::string_view leaderboardId, int64_t score) {
  if (!SignedIn()) return;
  device::SocialService::Current()->ReportScore(score, leaderboardId, [this](bool success) { HandleScoreReported(success); });
}

void GameCenterManager::HandleProgressReported(bool success) {
  engine::Log::Info(std::string("*** HandleProgressReported: success = ") + FlagText(success));
}

void GameCenterManager::HandleScoreReported(bool success) {
  engine::Log::Info(std::string("*** HandleScoreReported: success = ") + FlagText(success));
}

void GameCenterManager::ShowAchievements() {
  if (SignedIn()) device::SocialService::Current()->ShowAchievementsUI();
}

void GameCenterManager::ShowLeaderboard() {
  if (SignedIn()) device::SocialService::Current()->ShowLeaderboardUI();
}

void GameCenterManager::ResetForTests() {
  std::lock_guard lock(_lock);
  Published().store(nullptr);
  Instance().reset();
  touchDispatcher.reset();
}

}  // namespace Tessaro
