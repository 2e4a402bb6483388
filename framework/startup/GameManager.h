#pragma once
// Tessaro.GameManager: the manager registered as "GameManager" (ninth at start-up).
// It drives the start of the scripts in two halves: waking keeps the host object
// across scene loads and launches the Lua manager's update start; the update
// script's call of OnResourceInited reopens the content, runs "Main.lua", tells the
// socket client that resources are ready and marks the host initialised. From then
// on it forwards focus, pause (as the numbers 1 and 0) and quit to "Main.lua"; its
// destruction unloads the network manager's scripts and closes the Lua state. Main
// thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Manager.h"
#include "framework/managers/ThreadEvent.h"
#include "platform/engine/core/Routine.h"
#include "resources/MaskInfo.h"
#include "resources/ObjRes.h"

namespace Tessaro {

class GameManager : public Manager {
 public:
  static constexpr std::string_view kClassName = "Tessaro.GameManager";
  std::string_view className() const override { return kClassName; }

  // Set when the second half of the start has finished; guards the application events.
  static bool initialize;
  // The scripts' registries of mask configurations and resource entries.
  static std::map<uint16_t, MaskInfo> MaskConfigs;
  static std::map<int32_t, ObjRes> resDic;

  // Script-facing.
  void OnResourceInited();
  // Starts the update start again. Throws lua::Error inside a script call: it would
  // replace the state that is running.
  void CheckExtractResource();
  // Logs "截屏"; captures nothing.
  void CaptureScreen();
  // Register an entry; an id already there throws std::invalid_argument and keeps
  // the old entry.
  static void AddMask(uint16_t id, std::string cn_name, std::string name, std::string path);
  static void AddRes(int32_t id, std::string name, std::string path);
  std::map<int32_t, ObjRes>& GetResDic() { return resDic; }

  void Awake() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Tests only: the statics back to their start values.
  static void ResetForTests();

  // The exit code of a run whose update or main start stopped on an error.
  static constexpr int kFailedStartExitCode = 1;

 private:
  engine::Routine OnUpdateResource();
  engine::Routine OnInitialize();
  static void QuitOnFailedStart();
  // Runs "Main.lua" again and calls its function with the arguments, when the host is
  // initialised and the Lua manager is there.
  template <typename... A>
  void ForwardToMain(std::string_view function, A... args);

  // Download bookkeeping and the screenshot copy: nothing in the host calls these;
  // the update script uses the worker queue and the resumable download itself.
  friend struct GameManagerInternals;  // tests reach them
  static constexpr std::string_view kScreenshot = "Screenshot.png";
  static constexpr std::string_view kAndroidGallery = "/mnt/sdcard/DCIM/Tessaro/";

  // Queues "UpdateDownload" [url, file] on the worker queue; OnThreadCompleted hears it.
  void BeginDownload(std::string url, std::string file);
  // Records the file of an "UpdateDownload" notice; every other notice is ignored.
  // Notices arrive on the main thread.
  void OnThreadCompleted(const NotiData& data);
  bool IsDownOK(std::string_view file) const;
  // Sends "UpdateMessage" with "更新失败!>" + file.
  void OnUpdateFailed(std::string_view file);
  // Waits, one frame per check, for the screenshot in the persistent data folder;
  // on Android it is then copied into the gallery as
  // "yyyy_MM_dd_hh_mm_ss" + a number from 1 to 99998 + ".png".
  engine::Routine CaptureScreenFinish(std::filesystem::path gallery = std::filesystem::path(kAndroidGallery));

  std::vector<std::string> downloadFiles;
};

}  // namespace Tessaro
