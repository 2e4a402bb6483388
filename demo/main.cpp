// tessaro-demo: runs the host's main job on the demo content. Stages the packaged
// folder and the served update, starts the content server on the build's WebUrl
// and a game server on a free loopback port, runs `tessaro` until the demo scripts
// quit (bounded), stops both servers and tells what happened, one prefixed line
// per event: [content] requests served, [game] the conversation, [translate] the
// translation service's requests, [host] the host's log. The host replays the
// touches of touches.json in the sources (when there is one) and writes the main
// camera's view after its last frame to shot.png in --work; each "Main: picture
// NAME" line of the scripts becomes NAME.png there, the first numbered shot the
// host wrote after that line. The content root under --work keeps its persistent
// folder between runs, so a second run finds the content up to date.

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "demo/DemoContent.h"
#include "core/BuildEndpoints.h"
#include "tools/CommandLine.h"
#include "tools/contentserver/ContentServer.h"
#include "tools/gamepeer/Conversation.h"
#include "tools/gamepeer/GamePeer.h"
#include "tools/translatepeer/TranslationPeer.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

std::mutex outputMutex;

void Say(std::string_view prefix, std::string_view line) {
  std::lock_guard lock(outputMutex);
  std::cout << prefix << ' ' << line << '\n' << std::flush;
}

// Collects what the conversation writes and hands it on line by line.
class PrefixedLines : public std::stringbuf {
 public:
  explicit PrefixedLines(std::string prefix) : prefix_(std::move(prefix)) {}
  int sync() override {
    std::string text = str();
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      Say(prefix_, std::string_view(text).substr(start, end - start));
    str(text.substr(start));
    return 0;
  }

 private:
  std::string prefix_;
};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A moment on the wall clock, as file times are kept.
using WallTime = std::chrono::system_clock::time_point;

struct Picture {
  std::string name;
  WallTime asked;  // when the scripts' line came
};

struct HostRun {
  int exitCode = -1;
  bool quitRequested = false;
  int errors = 0;
  std::vector<Picture> pictures;
};

struct HostOptions {
  fs::path root;
  double seconds = 60;
  fs::path screenshot;
  int screenshotEvery = 0;  // frames between numbered shots, 0 for none
  fs::path input;           // touches to replay, none when empty
};

// The picture a scripts' line names ("... Main: picture city"), or none. Names are
// kept to letters, digits and dashes: they become file names.
std::string PictureName(std::string_view line) {
  constexpr std::string_view mark = "Main: picture ";
  const size_t at = line.find(mark);
  if (at == std::string_view::npos) return {};
  std::string name(line.substr(at + mark.size()));
  const bool plain = !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
  return plain ? name : std::string();
}

// A host log line starts with its time and level ("12.345 [error] ..."); its
// continuation lines are indented.
bool IsErrorLine(std::string_view line) {
  if (line.empty() || line.front() == ' ') return false;
  const size_t level = line.find(" [");
  return level != std::string_view::npos && line.substr(level + 1).starts_with("[error] ");
}

// Runs tessaro with its log on a pipe, so every line can be shown as it comes.
HostRun RunHost(const std::string& tessaro, const HostOptions& options) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<std::string> args = {tessaro, "run", "--root", options.root.string(), "--seconds",
                                   fmt::format("{}", options.seconds), "--screenshot", options.screenshot.string()};
  if (options.screenshotEvery > 0) {
    args.push_back("--screenshot-every");
    args.push_back(std::to_string(options.screenshotEvery));
  }
  if (!options.input.empty()) {
    args.push_back("--input");
    args.push_back(options.input.string());
  }
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Ctrl-C reaches the host too: it ends its run cleanly (a second one at once) and
  // this runner stays to tell what happened. The host gets the default handling back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &interrupt);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &previous);
  struct RestoreInterrupt {
    struct sigaction& previous;
    ~RestoreInterrupt() { sigaction(SIGINT, &previous, nullptr); }
  } restore{previous};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, tessaro.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error(fmt::format("cannot start {}: {}", tessaro, std::strerror(spawned)));
  }

  HostRun run;
  FILE* log = fdopen(pipeFds[0], "r");
  char buffer[4096];
  while (log && std::fgets(buffer, sizeof buffer, log)) {
    std::string_view line(buffer);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (line.find("quit requested") != std::string_view::npos) run.quitRequested = true;
    if (IsErrorLine(line)) ++run.errors;
    if (auto name = PictureName(line); !name.empty()) run.pictures.push_back({name, std::chrono::system_clock::now()});
    Say("[host]   ", line);
  }
  if (log) std::fclose(log);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::optional<WallTime> ModifiedAt(const fs::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return std::nullopt;
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                 std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

// Keeps, for each picture the scripts asked for, the first numbered shot written
// after they asked, as NAME.png beside the last frame's shot; the numbered shots
// are removed. Returns the pictures kept.
std::vector<fs::path> KeepPictures(const fs::path& screenshot, const std::vector<Picture>& pictures) {
  const std::string prefix = screenshot.stem().string() + "-", ending = screenshot.extension().string();
  std::map<std::string, fs::path> numbered;  // the names sort by frame (fixed width)
  for (const auto& entry : fs::directory_iterator(screenshot.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.starts_with(prefix) && name.ends_with(ending)) numbered[name] = entry.path();
  }
  std::vector<fs::path> kept;
  for (const auto& picture : pictures) {
    const fs::path target = screenshot.parent_path() / (picture.name + ending);
    fs::remove(target);
    for (const auto& [name, file] : numbered) {
      auto written = ModifiedAt(file);
      if (!written || *written < picture.asked) continue;
      fs::copy_file(file, target);
      kept.push_back(target);
      break;
    }
    if (!fs::exists(target))
      Say("[demo]   ", fmt::format("no shot was written after the picture {} was asked for", picture.name));
  }
  for (const auto& [name, file] : numbered) fs::remove(file);
  return kept;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs the host on the demo content against loopback servers"};
  std::string tessaro, sources, work;
  double seconds = 60;
  app.add_option("--tessaro", tessaro, "the tessaro program")->required()->check(CLI::ExistingFile);
  app.add_option("--sources", sources, "the demo content sources (demo/content)")->required()->check(CLI::ExistingDirectory);
  app.add_option("--work", work, "work folder; its content root keeps the installed content between runs")->required();
  app.add_option("--seconds", seconds, "longest run of the host")->check(CLI::Range(1.0, 600.0));
  if (auto exitCode = tools::ParseCommandLine(app, argc, argv)) return *exitCode;

  try {
    const fs::path root = fs::path(work) / "root", served = fs::path(work) / "served";
    demo::StagePackaged(fs::path(sources) / "packaged", root / "StreamingAssets");
    demo::StageResources(fs::path(sources) / "resources", root / "Resources");
    auto archives = demo::StageUpdate(fs::path(sources) / "update", served, fs::path(work) / "scratch");
    demo::StageWebFiles(fs::path(sources) / "web", served);
    for (const auto& a : archives)
      Say("[demo]   ", fmt::format("update archive {}: {} bundle(s), {} bytes, md5 {}", a.name, a.bundles.size(),
                                   a.size, a.md5));

    auto conversation = gamepeer::ParseConversation(ReadText(fs::path(sources) / "conversation.json"));
    gamepeer::PeerOptions peerOptions;
    peerOptions.ipv6 = false;
    peerOptions.lifetime = std::chrono::milliseconds(static_cast<long long>((seconds + 10) * 1000));
    gamepeer::GamePeer peer(peerOptions);
    demo::WriteServerList(served, "demo", "127.0.0.1", peer.port4());

    std::atomic<uint64_t> requests = 0, bytesServed = 0, archivesFetched = 0;
    const std::string webUrl(Tessaro::kBuildEndpoints.webUrl);
    auto observe = [&](const contentserver::ServedRequest& r) {
      ++requests;
      bytesServed += r.bytes;
      if (r.method == "GET" && r.path.ends_with(".zip")) ++archivesFetched;
      Say("[content]", fmt::format("{} {}{} -> {} ({} bytes)", r.method, r.path,
                                   r.range.empty() ? "" : " [" + r.range + "]", r.status, r.bytes));
    };
    std::unique_ptr<contentserver::ContentServer> server;
    try {
      server = std::make_unique<contentserver::ContentServer>(
          contentserver::ServerOptions{served, contentserver::LoopbackPort(webUrl)}, observe);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(fmt::format("{}; the update script looks for its content at the build's WebUrl {}: "
                                           "stop what listens there, or set another loopback WebUrl in "
                                           "config/endpoints.ini and rebuild",
                                           e.what(), webUrl));
    }
    auto& content = *server;
    // The scripts translate the server's greeting through the host's translation
    // manager; the runner names this loopback service to them.
    translatepeer::TranslationPeer translation;
    setenv("TESSARO_DEMO_TRANSLATE_URL", translation.url().c_str(), 1);
    Say("[demo]   ", fmt::format("content server at {}, game server at 127.0.0.1:{}, translation service at {}",
                                 content.url(), peer.port4(), translation.url()));

    std::atomic<bool> stop = false;
    std::jthread game([&] {
      PrefixedLines lines("[game]   ");
      std::ostream out(&lines);
      while (!stop && !peer.expired()) {
        auto connection = peer.Accept(std::chrono::milliseconds(200));
        if (!connection) continue;
        out << "client connected" << std::endl;
        gamepeer::RunConversation(*connection, conversation, out);  // says how it ended
      }
    });
    // Also when the host cannot be started: the game server's thread ends first.
    struct StopOnExit {
      std::atomic<bool>& stop;
      ~StopOnExit() { stop = true; }
    } stopOnExit{stop};

    // The main camera's view after the last frame, for a look at what the scripts built.
    const fs::path screenshot = fs::absolute(fs::path(work) / "shot.png");
    fs::remove(screenshot);
    HostOptions hostOptions{root, seconds, screenshot, 0, {}};
    if (const fs::path touches = fs::absolute(fs::path(sources) / "touches.json"); fs::is_regular_file(touches)) {
      hostOptions.input = touches;
      // A shot a second at the host's 30 fps: each view the scripts picture holds
      // still for longer than that after asking, and the first shot comes after the
      // update script has given the scene a camera.
      hostOptions.screenshotEvery = 30;
    }
    HostRun run = RunHost(tessaro, hostOptions);
    stop = true;
    game.join();
    content.Stop();

    const std::string fetched = archivesFetched == 0
                                    ? "no archive downloaded (the installed content is up to date)"
                                    : fmt::format("{} archive(s) downloaded", archivesFetched.load());
    Say("[demo]   ",
        fmt::format("content server: {} request(s), {} bytes, {}", requests.load(), bytesServed.load(), fetched));
    for (const auto& target : translation.targets()) Say("[translate]", "GET " + target);
    translation.Stop();
    for (const auto& picture : KeepPictures(screenshot, run.pictures)) Say("[demo]   ", "picture: " + picture.string());
    if (fs::is_regular_file(screenshot)) Say("[demo]   ", "screenshot of the last frame: " + screenshot.string());
    // A clean run logs no error: a line at that level is a fault of the host, the
    // content or the servers.
    const bool ok = run.exitCode == 0 && run.quitRequested && run.errors == 0;
    Say("[demo]   ", fmt::format("host exit code {}, {}, {} error line(s): {}", run.exitCode,
                                 run.exitCode == 128 + SIGINT ? "interrupted"
                                 : run.quitRequested          ? "the scripts quit"
                                                              : "the scripts did not quit",
                                 run.errors,
                                 ok ? "the demo ran to its end" : "the demo FAILED"));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "tessaro-demo: " << e.what() << '\n';
    return 1;
  }
}
