/*
 * Reads the sample layout out of a wave file, keeps a material's typed properties and translates
 * the bundle manifest between JSON and entries. Both parsers report malformed input the same way:
 * a reason in *error, when given, and an empty optional. Material reads and manifest lookups do
 * not fail; an unknown name yields a default value. The manifest's lookups by bundle name all go
 * through one linear search over its entries.
 */
#include "platform/engine/assets/Assets.h"

#include <nlohmann/json.hpp>

#include <cstring>

namespace engine {

// ---- audio ---------------------------------------------------------------------

namespace {
// Little-endian, so bytes 44 AC 00 00 give 44100. The top byte is widened to unsigned before its
// shift, since 0x80 or more would reach the sign bit of an int.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// Walks the chunks from byte 12 until the data chunk, skipping those it does not know. The fmt
// chunk must come first because the sample count depends on its block size.
std::optional<WavInfo> ParseWavHeader(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<WavInfo> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  WavInfo info;
  int blockAlign = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    // Held in 64 bits so that a size near the 32-bit limit does not wrap in the sums below.
    const uint64_t size = ReadU32(chunk + 4);
    const size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Only the first 16 bytes of the chunk are read, so a longer fmt chunk is accepted.
      if (size < 16 || body + 16 > bytes.size()) return fail("truncated fmt chunk");
      const uint16_t format = ReadU16(bytes.data() + body);
      if (format != 1 && format != 3 && format != 0xFFFE) return fail("unsupported wave encoding");
      info.channels = ReadU16(bytes.data() + body + 2);
      info.frequency = static_cast<int>(ReadU32(bytes.data() + body + 4));
      blockAlign = ReadU16(bytes.data() + body + 12);
      // A zero block size would divide by zero below. A frequency too large for int turns negative
      // in the cast and is refused here too.
      if (info.channels <= 0 || info.frequency <= 0 || blockAlign <= 0) return fail("invalid fmt chunk");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("data chunk before fmt chunk");
      // A truncated file holds fewer samples than its header claims.
      const uint64_t available = std::min<uint64_t>(size, bytes.size() - body);
      // One block holds a sample for every channel: 176400 bytes in blocks of 4 are 44100 samples
      // per channel. A partial last block is dropped.
      info.samples = static_cast<int64_t>(available / static_cast<uint64_t>(blockAlign));
      return info;
    }
    // A chunk at 12 with size 5 is followed by one at 12 + 8 + 5 + 1 = 26.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

// ---- material ------------------------------------------------------------------

void Material::CopyPropertiesFrom(const Material& other) {
  // Assignment replaces the whole map, so properties that only this material had are dropped, not
  // merged.
  properties_ = other.properties_;
  renderQueue_ = other.renderQueue_;
}

// A name holds one value of one type: setting a float over a color replaces it, and GetColor then
// returns white.
void Material::SetFloat(std::string_view name, float value) { properties_.insert_or_assign(std::string(name), value); }

// A missing property and one of another type both read as 0; HasProperty tells whether the name
// exists.
float Material::GetFloat(std::string_view name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return 0;
  auto* f = std::get_if<float>(&it->second);
  return f ? *f : 0;
}

void Material::SetColor(std::string_view name, Color value) { properties_.insert_or_assign(std::string(name), value); }

Color Material::GetColor(std::string_view name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return Color::white();
  auto* c = std::get_if<Color>(&it->second);
  return c ? *c : Color::white();
}

void Material::SetTexture(std::string_view name, Object* texture) {
  properties_.insert_or_assign(std::string(name), Ref<Object>(texture));
}

// Null covers a missing name, a property of another type and a texture that has since been
// destroyed.
Object* Material::GetTexture(std::string_view name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return nullptr;
  auto* t = std::get_if<Ref<Object>>(&it->second);
  return t ? t->get() : nullptr;
}

// ---- manifest ------------------------------------------------------------------

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Entry> entries)
    : Object(std::move(name)), entries_(std::move(entries)) {}

// All or nothing: the first bad entry discards the entries read before it.
std::optional<std::vector<AssetBundleManifest::Entry>> AssetBundleManifest::Parse(std::string_view text,
                                                                                 std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::vector<Entry>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions off, a syntax error yields a discarded value, which is not an object and so
  // fails the next test.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("bundles") || !json["bundles"].is_array())
    return fail("expected an object with a \"bundles\" array");
  // A missing key counts as an empty list; a value that is not an array of strings is an error.
  auto names = [](const nlohmann::json& entry, const char* key, std::vector<std::string>& out) {
    auto it = entry.find(key);
    if (it == entry.end()) return true;
    if (!it->is_array()) return false;
    for (auto& n : *it) {
      if (!n.is_string()) return false;
      out.push_back(n.get<std::string>());
    }
    return true;
  };
  std::vector<Entry> entries;
  for (auto& b : json["bundles"]) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) return fail("a bundle entry has no name");
    Entry e;
    e.name = b["name"].get<std::string>();
    // The hash may be left out, but one that is present must parse.
    if (auto h = b.find("hash"); h != b.end()) {
      auto parsed = h->is_string() ? Hash128::Parse(h->get<std::string>()) : std::nullopt;
      if (!parsed) return fail("bundle " + e.name + ": hash must be 32 hex digits");
      e.hash = *parsed;
    }
    if (!names(b, "deps", e.dependencies) || !names(b, "direct", e.direct))
      return fail("bundle " + e.name + ": dependencies must be arrays of names");
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string AssetBundleManifest::Serialize(std::span<const Entry> entries) {
  auto bundles = nlohmann::json::array();
  // Writes the same keys Parse reads, with both lists in their stored order, since the order of
  // the full list is the load order.
  for (auto& e : entries)
    bundles.push_back({{"name", e.name}, {"hash", e.hash.ToString()}, {"deps", e.dependencies}, {"direct", e.direct}});
  return nlohmann::json{{"bundles", bundles}}.dump(1);
}

// The pointer refers into entries_, which no method changes after construction. With duplicate
// names the first entry wins.
const AssetBundleManifest::Entry* AssetBundleManifest::Find(std::string_view bundle) const {
  for (auto& e : entries_)
    if (e.name == bundle) return &e;
  return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (auto& e : entries_) out.push_back(e.name);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
  auto* e = Find(bundle);
  return e ? e->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
  auto* e = Find(bundle);
  return e ? e->direct : std::vector<std::string>{};
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundle) const {
  auto* e = Find(bundle);
  return e ? e->hash : Hash128{};
}

}  // namespace engine
