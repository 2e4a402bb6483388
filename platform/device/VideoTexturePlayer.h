#pragma once
// A stand-in for the platform's video-texture player component: its settings,
// its operations (recorded in order: "Load a.mp4", "Play", "Pause", "Stop", "Unload",
// "DeleteVideoTexture"), its texture, and its "ready" and "end" callbacks, which a
// test raises (or the load raises at once for a file that is ready on load).
//
// When it wakes, its video folder is the persistent data folder + "/videoData". A
// video fetched by URL is saved there and loaded from "file://" + its path; the
// file's name comes from the URL's last path segment (decoded, query dropped),
// prefixed with a hash of the whole URL, so a name can never leave the folder and
// two URLs never share a file.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Component.h"

namespace device {

class VideoTexturePlayer : public engine::Component {
 public:
  std::string_view className() const override { return "VideoTexturePlayer"; }

  bool autoPlay = true;
  bool loop = false;
  bool fullScreen = false;
  float uiScale = 1.0f;
  std::string fileName;
  engine::Ref<engine::Material> targetMaterial;
  std::function<void()> onReady;
  std::function<void()> onEnd;

  // Stand-in controls.
  bool readyOnLoad = false;  // the load makes the video ready inside the call
  std::vector<std::string> calls;
  void RaiseReady();
  void RaiseEnd();

  void Load(std::string_view file);
  void Play();
  void Pause();
  void Stop();
  void Unload();
  void DeleteVideoTexture();
  engine::Texture2D* GetVideoTexture() const { return texture_.get(); }

  const std::string& videoFolder() const { return videoFolder_; }
  // Fetches the URL through the HTTP layer into the video folder and loads it; done
  // gets the saved path, or "" on failure.
  void FetchFromUrl(std::string url, std::function<void(const std::string& path)> done = {});
  // The file name a URL is saved under.
  static std::string FileNameForUrl(std::string_view url);

  void Awake() override;

 private:
  engine::Routine Fetch(std::string url, std::function<void(const std::string&)> done);

  std::string videoFolder_;
  engine::Ref<engine::Texture2D> texture_;
};

}  // namespace device
