#include "resources/NetImages.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/AsyncOperation.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerPrefs.h"
#include "platform/engine/core/SafePath.h"
#include "platform/engine/web/WebRequest.h"
#include "resources/BundleNames.h"

namespace fs = std::filesystem;

namespace Tessaro {

namespace {

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// A folder or file name made from outside text: no separators, drive marks, NUL or
// parent steps survive ("..." shrinks until no ".." is left).
std::string CleanName(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != '/' && c != '\\' && c != ':' && c != '\0') out.push_back(c);
  for (size_t at; (at = out.find("..")) != std::string::npos;) out.erase(at, 2);
  return out;
}

std::unique_ptr<engine::Texture2D> TextureFrom(const engine::WebRequest& request, const std::string& name,
                                               std::string* why) {
  auto image = engine::DecodeImage(request.data(), why);
  if (!image) return nullptr;
  return std::make_unique<engine::Texture2D>(name, std::move(*image));
}

void Answer(NetImageCache::LoadNetAssetRequest& request, engine::Texture2D* texture, bool withUrl) {
  NetImageCallback action = std::move(request.sharpFunc);
  request.sharpFunc = nullptr;
  lua::Function func = std::move(request.luaFunc);
  request.luaFunc = {};
  try {
    if (action) action(texture, request.url);
    if (func) {
      if (withUrl)
        func.Call(texture, request.url);
      else
        func.Call(texture);
    }
  } catch (const std::exception& e) {
    engine::Log::Errorf("LoadAssetFromNet: the callback for {} failed: {}", request.url, e.what());
  }
  func.Release();
}

}  // namespace

void FormFields::Set(std::string key, std::string value) {
  for (auto& [k, v] : fields_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  fields_.emplace_back(std::move(key), std::move(value));
}

NetImageCache::NetImageCache(engine::Component& host) : host_(host) {}
NetImageCache::~NetImageCache() = default;

int64_t NetImageCache::Now() const {
  if (clock_) return clock_();
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string NetImageCache::CacheKey(std::string_view url) {
  std::string host;
  if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
    std::string_view rest = url.substr(scheme + 3);
    host = engine::AsciiLower(rest.substr(0, rest.find_first_of("/?#")));
  }
  return host + "|" + bundlenames::UrlToABName(url);
}

void NetImageCache::UrlToFileName(std::string_view url, std::string& imageFolder, std::string& fileName) {
  auto parts = Split(url, '?');
  if (parts.size() >= 2) {
    auto segments = Split(parts[0], '/');
    if (segments.size() >= 2) {
      std::string_view file = segments.back();
      std::string_view folder = segments[segments.size() - 2];
      if (file.size() > 4) {
        imageFolder = std::string(folder) + "_" + std::string(file.substr(0, file.size() - 4));
        fileName = std::string(parts[1]) + std::string(file.substr(file.size() - 4));
      } else {
        fileName = std::string(folder) + "_" + std::string(file);
      }
    }
  } else {
    auto segments = Split(url, '/');
    if (segments.size() >= 2) fileName = std::string(segments[segments.size() - 2]) + "_" + std::string(segments.back());
  }
  imageFolder = CleanName(imageFolder);
  fileName = CleanName(fileName);
}

std::string NetImageCache::headFilePath() const {
  return engine::Engine::Get().application().persistentDataPath() + "/head";
}

void NetImageCache::LoadAssetFromNet(const std::string& url, NetImageCallback action, lua::Function func) {
  LoadAssetFromFile(CacheKey(url), url, std::move(action), std::move(func), true);
}

void NetImageCache::LoadAssetFromLocalAndSave(const std::string& url, const std::string& localPath,
                                              NetImageCallback action, lua::Function func) {
  LoadAssetFromFile(CacheKey(url), localPath, std::move(action), std::move(func), false);
}

void NetImageCache::LoadAssetFromFile(const std::string& abName, const std::string& url, NetImageCallback action,
                                      lua::Function func, bool /*fromNet*/) {
  if (auto it = m_netImages.find(abName); it != m_netImages.end() && it->second.spriteObj) {
    it->second.useTime = Now();
    LoadNetAssetRequest hit{std::move(func), std::move(action), url};
    Answer(hit, it->second.spriteObj.get(), true);
    return;
  }
  m_LoadNetRequests.JoinOrStart(abName, LoadNetAssetRequest{std::move(func), std::move(action), url},
                                [&] { host_.StartRoutine(OnLoadAssetFromNet(abName, url)); });
}

engine::Routine NetImageCache::OnLoadAssetFromNet(std::string key, std::string url) {
  using Guard = PendingTable<LoadNetAssetRequest>::Guard;
  Guard guard(m_LoadNetRequests, key, &host_, [](LoadNetAssetRequest& r) { Answer(r, nullptr, false); });

  auto request = engine::WebRequest::Get(url);
  request->Send();
  co_await engine::WaitFor(request);
  if (request->isNetworkError() || request->isHttpError()) {
    engine::Log::Warningf("LoadAssetFromNet: {} failed: {}", url, request->error());
    co_return;  // the guard answers the waiters with none
  }
  std::string why;
  auto made = TextureFrom(*request, bundlenames::UrlToABName(url), &why);
  if (!made) {
    engine::Log::Warningf("LoadAssetFromNet: {} is no picture: {}", url, why);
    co_return;
  }
  engine::Texture2D* texture = engine::Engine::Get().Adopt(std::move(made));

  if (auto old = m_netImages.find(key); old != m_netImages.end() && old->second.spriteObj.get() != texture)
    Discard(old->second.spriteObj.get());
  m_netImages[key] = NetImage{texture, Now(), key};

  // Waiters that join while others are answered are answered too.
  auto waiting = m_LoadNetRequests.Take(key);
  for (auto& r : waiting) Answer(r, texture, false);

  if (url.starts_with("http")) saveToLocalFile(url, texture, true);
}

bool NetImageCache::saveToLocalFile(const std::string& url, engine::Texture2D* t, bool del) {
  if (!t || t->destroyed()) return false;
  std::string imageFolder, fileName;
  UrlToFileName(url, imageFolder, fileName);
  if (fileName.size() < 2) return false;
  const fs::path head = headFilePath();
  try {
    fs::path folder = head;
    if (imageFolder.size() > 1) folder = engine::JoinInside(head, imageFolder);
    fs::path target = engine::JoinInside(folder, fileName);
    if (!engine::IsInside(head, target)) throw engine::UnsafePathError("outside the head-picture folder");
    fs::create_directories(head);
    engine::RefuseSymlinksBelow(head, target);
    if (del && imageFolder.size() > 1) fs::remove_all(folder);
    fs::create_directories(folder);
    auto png = engine::EncodePng(t->image());
    if (!engine::WriteFileAtomically(target, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())))
      throw std::runtime_error("cannot write " + target.string());
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warningf("saveToLocalFile: {} not saved: {}", url, e.what());
    return false;
  }
}

void NetImageCache::Discard(engine::Texture2D* texture) {
  if (!texture || texture->destroyed()) return;
  if (auto it = holders_.find(texture->id()); it != holders_.end() && it->second > 0) {
    discarded_.insert(texture->id());
    return;
  }
  engine::Destroy(texture);
}

void NetImageCache::ClearNetHeadData() {
  auto images = std::move(m_netImages);
  m_netImages.clear();
  for (auto& [key, image] : images) Discard(image.spriteObj.get());
}

void NetImageCache::ClearNetHeadDataByUrl(const std::string& url) {
  auto it = m_netImages.find(CacheKey(url));
  if (it == m_netImages.end()) return;
  engine::Texture2D* texture = it->second.spriteObj.get();
  m_netImages.erase(it);
  Discard(texture);
}

void NetImageCache::ClearNetHeadDataByNum() {
  if (static_cast<int>(m_netImages.size()) <= _maxNetImage) return;
  std::vector<const NetImage*> byAge;
  for (auto& [key, image] : m_netImages) byAge.push_back(&image);
  std::stable_sort(byAge.begin(), byAge.end(), [](auto* a, auto* b) { return a->useTime < b->useTime; });
  byAge.resize(byAge.size() / 2);
  std::vector<std::string> keys;
  for (auto* image : byAge) keys.push_back(image->abName);
  for (auto& key : keys) {
    auto it = m_netImages.find(key);
    engine::Texture2D* texture = it->second.spriteObj.get();
    m_netImages.erase(it);
    Discard(texture);
  }
}

void NetImageCache::SetMaxNetImage(int num) {
  if (num > 9) _maxNetImage = num;
}

void NetImageCache::Hold(engine::Texture2D* texture) {
  if (texture && !texture->destroyed()) holders_[texture->id()] += 1;
}

void NetImageCache::Release(engine::Texture2D* texture) {
  if (!texture) return;
  auto it = holders_.find(texture->id());
  if (it == holders_.end()) return;
  if (--it->second > 0) return;
  holders_.erase(it);
  if (discarded_.erase(texture->id()) && !texture->destroyed()) engine::Destroy(texture);
}

void NetImageCache::LoadAssetFromLocal(const std::string& url, LocalImageCallback action) {
  action.SetPolicy(lua::CallbackPolicy::OneShot);
  host_.StartRoutine(LoadLocal(url, std::move(action)));
}

engine::Routine NetImageCache::LoadLocal(std::string url, LocalImageCallback action) {
  auto request = engine::WebRequest::Get(url);
  request->Send();
  co_await engine::WaitFor(request);
  engine::Texture2D* texture = nullptr;
  if (request->isNetworkError() || request->isHttpError()) {
    engine::Log::Warningf("LoadAssetFromLocal: {} failed: {}", url, request->error());
  } else {
    std::string why;
    if (auto made = TextureFrom(*request, bundlenames::UrlToABName(url), &why))
      texture = engine::Engine::Get().Adopt(std::move(made));
    else
      engine::Log::Warningf("LoadAssetFromLocal: {} is no picture: {}", url, why);
  }
  try {
    action.Invoke(texture, url);
  } catch (const std::exception& e) {
    engine::Log::Errorf("LoadAssetFromLocal: the callback for {} failed: {}", url, e.what());
  }
  action.Clear();
}

void NetImageCache::UpLoadImageToServer(engine::Texture2D* image, const std::string& url, const FormFields& fields,
                                        UploadCallback action) {
  action.SetPolicy(lua::CallbackPolicy::OneShot);
  if (!image || image->destroyed()) {
    action.Invoke(std::string(), static_cast<int>(kNoPicture));
    return;
  }
  if (image->width() > kMaxUploadSide || image->height() > kMaxUploadSide) {
    action.Invoke(std::string(), static_cast<int>(kTooLarge));
    return;
  }
  host_.StartRoutine(Upload(image, url, fields, std::move(action)));
}

engine::Routine NetImageCache::Upload(engine::Ref<engine::Texture2D> image, std::string url, FormFields fields,
                                      UploadCallback action) {
  auto png = engine::EncodePng(image->image());
  engine::WebForm form;
  form.AddFile("imageData", std::string(png.begin(), png.end()), "image.png", "image/png");
  for (auto& [key, value] : fields.items()) form.AddField(key, value);
  auto request = engine::WebRequest::Post(url, std::move(form));
  request->Send();
  co_await engine::WaitFor(request);
  try {
    if (request->isNetworkError() || request->isHttpError()) {
      engine::Log::Errorf("UpLoadImageToServer: {}", request->error());
      action.Invoke(std::string(), static_cast<int>(kUploadFailed));
    } else {
      action.Invoke(std::string(request->text()), static_cast<int>(kUploaded));
    }
  } catch (const std::exception& e) {
    engine::Log::Errorf("UpLoadImageToServer: the callback failed: {}", e.what());
  }
  action.Clear();
}

}  // namespace Tessaro
