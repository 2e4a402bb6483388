#pragma once
// Plays a video file into a texture through the video-texture player on the same
// scene object, for the scripts, with callbacks when the video has become ready
// (and started) and when it has played to its end. Without a player every
// operation does nothing and texture is none.

#include <string_view>

#include "platform/device/VideoTexturePlayer.h"
#include "platform/engine/core/Component.h"
#include "platform/lua/ScriptCallback.h"

class VideoManager : public engine::Component {
 public:
  std::string_view className() const override { return "VideoManager"; }

  lua::ScriptCallback<> onEndPrepare;
  lua::ScriptCallback<> onEndReached;

  engine::Texture2D* texture() const;
  // Loads and plays the file once. The player's callbacks are set before the load,
  // so a player that is ready inside the load still plays.
  void Play(std::string_view fileName);
  void Stop();
  void Pause();
  void SetFullSceen(bool fullScreen);
  void SetUIScale(float scale);

  void Awake() override;

 private:
  engine::Ref<device::VideoTexturePlayer> _mediaPlayer;
};
