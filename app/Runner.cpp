#include "app/Runner.h"

#include <csignal>
#include <fstream>
#include <sstream>

#include "app/ContentRoot.h"
#include "app/DefaultScene.h"
#include "core/AppConst.h"
#include "core/ChannelTable.h"
#include "framework/LuaBindings.h"
#include "framework/Registration.h"
#include "net/LuaBindings.h"
#include "net/Registration.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/gui/LuaBindings.h"
#include "resources/LuaBindings.h"
#include "resources/Registration.h"
#include "services/LuaBindings.h"
#include "services/Registration.h"
#include "services/SDKManager.h"

namespace app {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

}  // namespace

void RegisterComponents() {
  Tessaro::RegisterFrameworkComponents();
  Tessaro::RegisterNetComponents();
  Tessaro::RegisterResourcesComponents();
  Tessaro::RegisterServicesComponents();
}

void RegisterLuaBindings() {
  // Library order: a library's classes may derive from those bound before it.
  Tessaro::RegisterFrameworkLuaBindings();
  gui::RegisterGuiLuaBindings();
  Tessaro::RegisterNetLuaBindings();
  Tessaro::RegisterResourcesLuaBindings();
  Tessaro::RegisterServicesLuaBindings();
}

int Run(const RunArguments& args) {
  ContentRoot root;
  try {
    root = OpenContentRoot(args.root);
  } catch (const std::exception& e) {
    engine::Log::Errorf("tessaro: {}", e.what());
    return 2;
  }

  RegisterComponents();
  RegisterLuaBindings();
  engine::Engine engine(root.info);
  // Off Android nothing reports a channel; the command line stands in for the SDK.
  if (args.channel) SDKManager::currentChannel = Tessaro::SdkIndexOfChannel(*args.channel);

  std::string scene;
  std::string sceneName = "built-in default scene";
  if (std::filesystem::exists(root.sceneFile)) {
    sceneName = root.sceneFile.string();
    if (!ReadFile(root.sceneFile, scene)) {
      engine::Log::Errorf("tessaro: cannot read {}", sceneName);
      return 1;
    }
  } else {
    scene = std::string(DefaultSceneJson());
  }
  if (!engine::BuildScene(scene, engine::NoAssets{})) {
    engine::Log::Errorf("tessaro: {} is not a scene file", sceneName);
    return 1;
  }

  engine::RunOptions options;
  options.fps = args.fps;
  options.realtime = true;
  if (args.frames) options.frames = *args.frames;
  if (args.seconds) options.seconds = *args.seconds;

  // Ctrl-C ends the run like a quit, so preferences are saved and quit handlers run.
  stopRequested = 0;
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  engine.AddHook(engine::FramePhase::BeginFrame, [&engine] {
    if (stopRequested) engine.application().Quit();
  });

  engine::Log::Infof("tessaro: running {} from {} at {} fps, channel {}", sceneName, root.root.string(), args.fps,
                     Tessaro::AppConst::Settings().channel);
  engine::RunResult result = engine.Run(options);
  engine.SendApplicationQuit();
  engine::Log::Infof("tessaro: stopped after {} frames ({:.2f} s){}", result.frames, result.seconds,
                     result.quitRequested ? ", quit requested" : "");
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return 0;
}

}  // namespace app
