/*
 * Notes playback calls in a list without playing anything, while the download half does real file
 * work. Awake must run before FetchFromUrl, because it sets the folder that downloads are written
 * to. Fetch waits for the request as a routine, writes the body under a temporary name, renames it
 * and hands the final path to Load, which may raise onReady at once. The done callback therefore
 * runs after Load.
 */
#include "platform/device/VideoTexturePlayer.h"

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SafePath.h"
#include "platform/engine/web/WebRequest.h"

namespace device {
namespace {

uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 1469598103934665603ull;
  for (const char c : text) {
    // The cast keeps bytes above 0x7F from being sign-extended into the upper bits of the hash.
    // The multiplication below wraps modulo 2^64, which is defined for unsigned values.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape counts only with two hex digits behind it; otherwise the '%' is copied as it
    // stands. "%2F" gives 2 * 16 + 15 = 47, a '/', while "%4" stays "%4".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Keeps letters, digits and "-_." of a decoded segment; anything else becomes '_'.
std::string Tidy(std::string_view segment) {
  std::string out;
  for (const char c : segment) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    out += plain ? c : '_';
  }
  while (!out.empty() && out.front() == '.') out.erase(out.begin());  // no dot segments, no hidden files
  return out;
}

}  // namespace

std::string VideoTexturePlayer::FileNameForUrl(std::string_view url) {
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  if (const size_t scheme = path.find("://"); scheme != std::string_view::npos) {
    path.remove_prefix(scheme + 3);
    const size_t slash = path.find('/');
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  const std::string decoded = PercentDecode(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  // A decoded separator starts a new segment: only the part after the last one counts.
  const std::string_view last = std::string_view(decoded).substr(decoded.find_last_of("/\\") == std::string::npos
                                                                     ? 0
                                                                     : decoded.find_last_of("/\\") + 1);
  std::string name = Tidy(last);
  const std::string prefix = fmt::format("{:016x}", Fnv1a(url));
  return name.empty() ? prefix + ".video" : prefix + "_" + name;
}

void VideoTexturePlayer::Awake() {
  videoFolder_ = (std::filesystem::path(engine::Engine::Get().application().persistentDataPath()) / "videoData").string();
}

void VideoTexturePlayer::Load(std::string_view file) {
  calls.push_back("Load " + std::string(file));
  fileName = std::string(file);
  if (readyOnLoad) RaiseReady();
}

void VideoTexturePlayer::Play() {
  calls.push_back("Play");
  // The engine takes ownership of this small placeholder and texture_ only refers to it, so
  // repeated calls keep the same texture.
  if (!texture_) texture_ = engine::Engine::Get().Adopt(std::make_unique<engine::Texture2D>("VideoTexture", engine::ImageRGBA8(2, 2)));
}

void VideoTexturePlayer::Pause() { calls.push_back("Pause"); }
void VideoTexturePlayer::Stop() { calls.push_back("Stop"); }
void VideoTexturePlayer::Unload() { calls.push_back("Unload"); }

void VideoTexturePlayer::DeleteVideoTexture() {
  calls.push_back("DeleteVideoTexture");
  if (auto* texture = texture_.get()) engine::Engine::Get().Destroy(texture);
  // With the handle empty, the next Play makes a new texture.
  texture_.reset();
}

void VideoTexturePlayer::RaiseReady() {
  // The callback runs from a copy, so it may replace or clear onReady while it is running.
  if (auto ready = onReady) ready();
}

void VideoTexturePlayer::RaiseEnd() {
  if (auto end = onEnd) end();
}

void VideoTexturePlayer::FetchFromUrl(std::string url, std::function<void(const std::string&)> done) {
  StartRoutine(Fetch(std::move(url), std::move(done)));
}

engine::Routine VideoTexturePlayer::Fetch(std::string url, std::function<void(const std::string&)> done) {
  auto request = engine::WebRequest::Get(url);
  request->Send();
  // The wait looks through a plain pointer: the frame's handle keeps the request.
  engine::WebRequest* watched = request.get();
  co_await engine::Until([watched] { return watched->isDone(); });
  std::string saved;
  if (request->result() == engine::WebRequestResult::Success) {
    std::error_code error;
    std::filesystem::create_directories(videoFolder_, error);
    const auto path = engine::SafeJoin(videoFolder_, FileNameForUrl(url));
    if (path) {
      const auto temporary = path->string() + ".part";
      {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(request->data().data()), static_cast<std::streamsize>(request->data().size()));
        // Closing flushes the buffer, so a write that fails late still shows in the stream state
        // tested next. A file that could not be opened ends up there too.
        out.close();
        // The final name appears only once the whole body is written, so a half-written file never
        // carries it.
        if (out) std::filesystem::rename(temporary, *path, error);
        else error = std::make_error_code(std::errc::io_error);
      }
      if (!error) {
        saved = path->string();
        Load("file://" + saved);
      } else {
        std::filesystem::remove(temporary, error);
      }
    }
  }
  if (saved.empty()) engine::Log::Warning("VideoTexturePlayer: cannot fetch the video");
  if (done) done(saved);
}

}  // namespace device
