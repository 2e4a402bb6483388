#pragma once
// Facts about the running application and the device. Real values come from the
// command line and the machine; tests inject their own (an Android build, a folder).

#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsEditor, OSXEditor, LinuxEditor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Screen sleep time-out value that keeps the screen on.
inline constexpr int kSleepTimeoutNeverSleep = -1;

struct ApplicationInfo {
  std::string persistentDataPath;
  std::string streamingAssetsPath;
  std::string dataPath;
  std::string temporaryCachePath;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  bool isEditor = false;
  std::string version = "1.0";
  std::string systemLanguage = "English";
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int pointerSize = static_cast<int>(sizeof(void*));
  int screenWidth = 1920;  // read through engine::Screen, which keeps both at 2 or more
  int screenHeight = 1080;
  float screenDpi = 160;
};

class Application {
 public:
  explicit Application(ApplicationInfo info = {}) : info_(std::move(info)) {}

  const ApplicationInfo& info() const { return info_; }
  ApplicationInfo& info() { return info_; }  // tests and the command line change facts

  const std::string& persistentDataPath() const { return info_.persistentDataPath; }
  const std::string& streamingAssetsPath() const { return info_.streamingAssetsPath; }
  const std::string& dataPath() const { return info_.dataPath; }
  RuntimePlatform platform() const { return info_.platform; }
  bool isMobile() const {
    return info_.platform == RuntimePlatform::Android || info_.platform == RuntimePlatform::IPhonePlayer;
  }

  // Recorded, not acted on: there is no screen to keep awake and the run loop's
  // rate comes from the command line.
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int value) { sleepTimeout_ = value; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int value) { targetFrameRate_ = value; }

  // The run ends after this frame. A code given becomes the process's exit code; a
  // later quit without one keeps it, so a failure reported is not lost.
  void Quit() { quitRequested_ = true; }
  void Quit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

 private:
  ApplicationInfo info_;
  int sleepTimeout_ = 0;
  int targetFrameRate_ = -1;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace engine
