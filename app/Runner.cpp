#include "app/Runner.h"

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/ContentRoot.h"
#include "app/DefaultScene.h"
#include "app/Screenshots.h"
#include "core/AppConst.h"
#include "core/AssetSource.h"
#include "core/ChannelTable.h"
#include "core/PrefabSource.h"
#include "core/TextSwitches.h"
#include "framework/Registration.h"
#include "framework/scripthost/LuaHelper.h"
#include "net/Registration.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/input/InputScript.h"
#include "platform/gui/Registration.h"
#include "platform/gui/text/FontRegistry.h"
#include "platform/gui/text/FreeTypeFont.h"
#include "platform/gui/text/LuaBindings.h"
#include "platform/gui/text/TextWrapRules.h"
#include "racing/Registration.h"
#include "resources/Registration.h"
#include "resources/ResourceManager.h"
#include "services/Registration.h"
#include "services/SDKManager.h"
#include "ui/Registration.h"
#include "ui/TemplateLoader.h"
#include "world/Registration.h"

namespace app {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

// The first Ctrl-C (or SIGTERM) ends the run after the frame, so preferences are
// saved and quit handlers run; a second one ends the process at once, for a run
// stuck inside a frame.
void OnStopSignal(int signal) {
  if (stopSignal != 0) {
    constexpr char kNote[] = "tessaro: stopped at once\n";
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
    ::_exit(128 + signal);
  }
  stopSignal = signal;
}

void SetStopHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

int RunRoot(const RunArguments& args);

void ConnectUiText() {
  // The language read switches on the wrap rules; fonts fill their language from it.
  Tessaro::SetTextHandlingSwitch([](Tessaro::TextHandling handling) {
    (handling == Tessaro::TextHandling::Turkish ? gui::TextWrapRules::canTurkis : gui::TextWrapRules::canRussian) =
        true;
  });
  gui::FontRegistry::SetDefaultLanguageSource(&Tessaro::AppConst::GetDefaultLanguage);
  // Text wraps by the widths of the font screenshots draw it with.
  try {
    gui::FontRegistry::SetDefaultMetrics(std::make_shared<gui::FreeTypeFont>(gui::FreeTypeFont::DefaultFile()));
  } catch (const std::exception& e) {
    engine::Log::Warningf("tessaro: UI text keeps fixed advances: {}", e.what());
  }
}

}  // namespace

void RegisterLibraries() {
  // Library order: a library's classes may derive from those bound before it.
  Tessaro::RegisterFramework();
  gui::RegisterGui();
  gui::RegisterTextLuaBindings();
  ConnectUiText();
  Tessaro::RegisterNet();
  Tessaro::RegisterResources();
  Tessaro::RegisterUi();
  Tessaro::RegisterServices();
  Tessaro::RegisterWorld();
  Tessaro::RegisterRacing();
  // The UI extensions, the racing track and cars and the map's effects load their
  // templates through the resource manager.
  Tessaro::PrefabSource::Install([](std::string_view uri, Tessaro::PrefabSource::Callback callback) {
    if (auto* resources = Tessaro::LuaHelper::GetResManager())
      resources->LoadPrefab(uri, std::move(callback));
    else if (callback)
      callback(nullptr);
  });
  // Map flags take their cloth materials and pole sprites from it as well.
  Tessaro::AssetSource::InstallMaterialLoader(
      [](const std::string& uri, engine::Material* mat, Tessaro::AssetSource::MaterialDone done) {
        if (auto* resources = Tessaro::LuaHelper::GetResManager())
          resources->LoadMaterial(uri, mat, std::move(done));
        else if (done)
          done(nullptr);
      });
  Tessaro::AssetSource::InstallSpriteLoader([](const std::string& bundleName, const std::string& assetName,
                                               const std::string& url, Tessaro::AssetSource::SpritesDone done) {
    auto* resources = Tessaro::LuaHelper::GetResManager();
    if (!resources) {
      if (done) done({}, std::string());
      return;
    }
    resources->LoadAsset<engine::Sprite>(
        bundleName, {assetName}, url,
        Tessaro::BundleLoadCallback([done = std::move(done)](engine::AssetBundle*, const Tessaro::ObjectArray& objects,
                                                             const std::string& requestUrl) {
          if (done) done(objects, requestUrl);
        }),
        {}, true);
  });
}

int Run(const RunArguments& args) {
  engine::Log::SetConsoleOptions(args.log);
  int exitCode = RunRoot(args);
  engine::Log::Flush();
  return exitCode;
}

namespace {

int RunRoot(const RunArguments& args) {
  ContentRoot root;
  try {
    root = OpenContentRoot(args.root);
  } catch (const std::exception& e) {
    engine::Log::Errorf("tessaro: {}", e.what());
    return 2;
  }

  RegisterLibraries();
  engine::Engine engine(root.info);
  if (args.input) {
    try {
      engine.input().SetScript(std::make_unique<engine::InputScript>(engine::InputScript::Load(*args.input)));
    } catch (const engine::InputScriptError& e) {
      engine::Log::Errorf("tessaro: {}", e.what());
      return 2;
    }
  }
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

  stopSignal = 0;
  SetStopHandler(&OnStopSignal);
  bool stopNoted = false;
  engine.AddHook(engine::FramePhase::BeginFrame, [&engine, &stopNoted] {
    if (!stopSignal || stopNoted) return;
    stopNoted = true;
    engine::Log::Warning(stopSignal == SIGINT ? "tessaro: interrupted (Ctrl-C again stops at once)"
                                              : "tessaro: terminated");
    engine.application().Quit(128 + stopSignal);
  });

  std::optional<Screenshots> screenshots;
  if (args.screenshot) {
    screenshots.emplace(*args.screenshot, args.screenshotEvery);
    engine.AddHook(engine::FramePhase::EndFrame, [&screenshots] { screenshots->AfterFrame(); });
  }

  engine::Log::Infof("tessaro: running {} from {} at {} fps, channel {}", sceneName, root.root.string(), args.fps,
                     Tessaro::AppConst::Settings().channel);
  engine::RunResult result = engine.Run(options);
  // The last shot shows the last frame, before quit handlers tear anything down.
  const bool screenshotsWritten = !screenshots || screenshots->Finish();
  engine.SendApplicationQuit();
  const int exitCode = engine.application().exitCode();
  engine::Log::Infof("tessaro: stopped after {} frames ({:.2f} s){}{}", result.frames, result.seconds,
                     result.quitRequested ? ", quit requested" : "",
                     exitCode != 0 ? fmt::format(", exit code {}", exitCode) : "");
  SetStopHandler(SIG_DFL);
  // A screenshot that could not be written fails an otherwise clean run.
  return exitCode != 0 ? exitCode : (screenshotsWritten ? 0 : 1);
}

}  // namespace

}  // namespace app
