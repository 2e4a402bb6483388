#include "services/media/VideoManager.h"

#include "platform/engine/core/SceneObject.h"

void VideoManager::Awake() { _mediaPlayer = sceneObject()->GetComponent<device::VideoTexturePlayer>(); }

engine::Texture2D* VideoManager::texture() const {
  auto* player = _mediaPlayer.get();
  return player ? player->GetVideoTexture() : nullptr;
}

void VideoManager::Play(std::string_view fileName) {
  auto* player = _mediaPlayer.get();
  if (!player) return;
  player->autoPlay = false;
  player->loop = false;
  engine::Ref<VideoManager> self(this);
  player->onReady = [self] {
    auto* manager = self.get();
    if (!manager || !manager->_mediaPlayer) return;
    manager->_mediaPlayer->Play();
    manager->onEndPrepare.Invoke();
  };
  player->onEnd = [self] {
    if (auto* manager = self.get()) manager->onEndReached.Invoke();
  };
  player->Load(fileName);
}

void VideoManager::Stop() {
  auto* player = _mediaPlayer.get();
  if (!player) return;
  player->fileName.clear();
  player->targetMaterial.reset();
  player->Stop();
  player->Unload();
  player->DeleteVideoTexture();
}

void VideoManager::Pause() {
  if (auto* player = _mediaPlayer.get()) player->Pause();
}

void VideoManager::SetFullSceen(bool fullScreen) {
  if (auto* player = _mediaPlayer.get()) player->fullScreen = fullScreen;
}

void VideoManager::SetUIScale(float scale) {
  if (auto* player = _mediaPlayer.get()) player->uiScale = scale;
}
