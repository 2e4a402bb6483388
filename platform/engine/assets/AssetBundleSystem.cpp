/*
 * Keeps the open bundles under their lower-cased names, one per name, and runs queued work from
 * the engine's BeginFrame hook. Each way of opening ends in Register, the one place that adds to
 * open_; Close takes a bundle out again and hands it to the engine. OpenAsync leaves a callback in
 * pending_, and RunPending calls it in a later frame unless a suffix in held_ keeps it waiting.
 * Pointers given out are borrowed.
 */
#include "platform/engine/assets/AssetBundleSystem.h"

#include <algorithm>
#include <fstream>

#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineService.h"
#include "platform/engine/core/Log.h"

namespace engine {

namespace {
constexpr uint64_t kMaxBundleFileBytes = uint64_t{1} << 30;

// Gives nothing for a missing, unreadable, non-regular or oversized file. An empty file counts as
// read and gives an empty vector, so Parse is what judges it.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxBundleFileBytes) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken fails the stream here, so a buffer with a zeroed
  // tail is not passed on.
  if (!in && !bytes.empty()) return std::nullopt;
  return bytes;
}
}  // namespace

AssetBundleSystem::AssetBundleSystem(Engine& engine) : engine_(engine) {
  // The callback holds a bare this, so the hook's id is kept for the destructor to remove it.
  hook_ = engine_.AddHook(FramePhase::BeginFrame, [this] { RunPending(); });
}

AssetBundleSystem::~AssetBundleSystem() {
  // The engine owns this system: it may be tearing down, but its hook list is still there.
  engine_.RemoveHook(hook_);
}

AssetBundleSystem& AssetBundleSystem::Get() { return EngineService<AssetBundleSystem>::Get(); }

// Takes ownership. On a duplicate name ("UI/Common" against an open "ui/common") the new bundle is
// destroyed on return and the open one stays as it was.
AssetBundle* AssetBundleSystem::Register(std::unique_ptr<AssetBundle> bundle, std::string_view origin) {
  auto key = AsciiLower(bundle->name());
  if (open_.count(key)) {
    Log::Errorf("AssetBundle {} ({}) cannot be opened: a bundle of that name is already open", bundle->name(), origin);
    return nullptr;
  }
  // Taken before the move empties the pointer; it stays valid because the bundle itself does not
  // move in memory.
  AssetBundle* raw = bundle.get();
  open_.emplace(std::move(key), std::move(bundle));
  openCount_ += 1;
  return raw;
}

AssetBundle* AssetBundleSystem::OpenFromMemory(std::vector<uint8_t> bytes, std::string_view origin) {
  std::string why;
  auto bundle = AssetBundle::Parse(bytes, &why);
  if (!bundle) {
    Log::Errorf("AssetBundle {} cannot be opened: {}", origin, why);
    return nullptr;
  }
  return Register(std::move(bundle), origin);
}

AssetBundle* AssetBundleSystem::Open(const std::filesystem::path& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return nullptr;  // a missing file is the caller's business
  return OpenFromMemory(std::move(*bytes), path.string());
}

AssetBundle* AssetBundleSystem::Replace(const std::filesystem::path& path, AssetBundle* old, bool unloadAllObjects,
                                       std::string* error) {
  auto fail = [&](std::string why) -> AssetBundle* {
    if (error) *error = std::move(why);
    return nullptr;
  };
  auto bytes = ReadFileBytes(path);
  if (!bytes) return fail("cannot read " + path.string());
  std::string why;
  auto bundle = AssetBundle::Parse(*bytes, &why);
  if (!bundle) return fail(path.string() + ": " + why);
  // With no live old bundle there is nothing to compare or close, and Register alone decides
  // whether the name is free.
  if (old && !old->destroyed()) {
    if (!AsciiEqualsIgnoreCase(old->name(), bundle->name()))
      return fail(path.string() + " holds the bundle " + bundle->name() + ", not " + old->name());
    // Must come before Register, which would refuse the new bundle while the old one still holds
    // the same key.
    Close(*old, unloadAllObjects);
  }
  AssetBundle* opened = Register(std::move(bundle), path.string());
  if (!opened) return fail("a bundle of that name is already open");
  return opened;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundleSystem::OpenAsync(const std::filesystem::path& path) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  // The callback shares ownership of the request, so it survives a caller that drops it. The file
  // is read only when the callback runs, and a failed open finishes the request with null.
  Queue(path, [this, request, path] { request->Finish(Open(path)); });
  return request;
}

AssetBundle* AssetBundleSystem::Find(std::string_view bundleName) const {
  auto it = open_.find(AsciiLower(bundleName));
  return it == open_.end() ? nullptr : it->second.get();
}

std::vector<AssetBundle*> AssetBundleSystem::All() const {
  std::vector<AssetBundle*> out;
  for (auto& [key, bundle] : open_) out.push_back(bundle.get());
  return out;
}

void AssetBundleSystem::Close(AssetBundle& bundle, bool unloadAllObjects) {
  auto it = open_.find(AsciiLower(bundle.name()));
  // The pointer check stops a bundle that was closed earlier from closing a newer one opened under
  // its name.
  if (it == open_.end() || it->second.get() != &bundle) return;
  auto owned = std::move(it->second);
  open_.erase(it);
  owned->ReleaseLoaded(unloadAllObjects);
  // The bundle object itself dies at the end of the frame, so a caller inside one of
  // its methods is safe.
  engine_.Destroy(engine_.Adopt(std::move(owned)));
}

void AssetBundleSystem::UnloadAll(bool unloadAllObjects) {
  while (!open_.empty()) Close(*open_.begin()->second, unloadAllObjects);
}

void AssetBundleSystem::HoldOpens(std::string pathSuffix) { held_.push_back(std::move(pathSuffix)); }

void AssetBundleSystem::ReleaseOpens(std::string_view pathSuffix) {
  // Removes each equal entry, so one release undoes repeated holds of the same suffix; the text
  // must match exactly.
  std::erase_if(held_, [&](const std::string& s) { return s == pathSuffix; });
}

// Plain text matching on forward-slash paths: "ui/common" holds "root/ui/common" and also
// "root/gui/common". Work queued with an empty path is not held, even by an empty suffix.
bool AssetBundleSystem::Held(const std::filesystem::path& path) const {
  if (path.empty()) return false;
  auto text = path.generic_string();
  return std::any_of(held_.begin(), held_.end(), [&](const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
  });
}

void AssetBundleSystem::Queue(std::filesystem::path path, std::function<void()> complete) {
  pending_.push_back({engine_.time().frameCount, std::move(path), std::move(complete)});
}

void AssetBundleSystem::RunPending() {
  const int64_t frame = engine_.time().frameCount;
  // Completing may queue more work (a template load resolving references does not,
  // but callers may); that work waits for a later frame.
  std::vector<Pending> due;
  std::vector<Pending> keep;
  // Work queued in frame 10 is due from frame 11 on. A held entry stays behind without blocking
  // those queued after it.
  for (auto& p : pending_) (p.frame < frame && !Held(p.path) ? due : keep).push_back(std::move(p));
  // Put back before any callback runs, so a Queue call made by one appends here and not to the
  // list being walked.
  pending_ = std::move(keep);
  for (auto& p : due) p.complete();
}

}  // namespace engine
