/*
 * Collects assets with their payloads in memory and packs them into one zip archive with libzip.
 * The typed Add methods choose a type name and file ending and pass on to Add, which appends to
 * items_. ToBytes turns that list into the descriptor and the entries without changing it, so it
 * can be called again after more assets are added. It reports failure by throwing, which WriteTo
 * turns into false and a message. MakeWav stands apart and builds a payload that AddAudio can
 * take.
 */
#include "platform/engine/assets/AssetBundleWriter.h"

#include <zip.h>

#include <fstream>
#include <stdexcept>

#include "platform/engine/assets/ImageCodec.h"

namespace engine {

namespace {
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Every entry carries this time stamp (1 January 2000), so packing is repeatable.
constexpr zip_uint16_t kDosTime = 0;
// DOS date layout: years since 1980 from bit 9, the month from bit 5, the day in the low five
// bits. Here 20 * 512 + 32 + 1 = 10273.
constexpr zip_uint16_t kDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;

// Appends the low 16 bits, low byte first, as WAV headers need: 0x1234 becomes 34 12. Higher bits
// are dropped.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
}  // namespace

AssetBundleWriter::AssetBundleWriter(std::string bundleName) : name_(std::move(bundleName)) {}

// Checks nothing. File names must be unique in the bundle and differ from the descriptor's,
// because a later archive entry replaces an earlier one of the same name.
AssetBundleWriter& AssetBundleWriter::Add(std::string name, std::string type, std::string file,
                                          std::vector<uint8_t> bytes, std::vector<AssetBundle::SpriteInfo> sprites) {
  items_.push_back({{std::move(name), std::move(type), std::move(file), std::move(sprites)}, std::move(bytes)});
  return *this;
}

AssetBundleWriter& AssetBundleWriter::AddText(std::string name, std::string_view text) {
  // Built in its own statement because the call below moves name away. "Main.lua_64" is stored as
  // "Main.lua_64.bytes".
  auto file = name + ".bytes";
  return Add(std::move(name), "TextAsset", std::move(file), Bytes(text));
}

AssetBundleWriter& AssetBundleWriter::AddTexture(std::string name, const ImageRGBA8& image,
                                                 std::vector<AssetBundle::SpriteInfo> sprites) {
  auto file = name + ".png";
  return Add(std::move(name), "Texture2D", std::move(file), EncodePng(image), std::move(sprites));
}

AssetBundleWriter& AssetBundleWriter::AddTemplate(std::string name, const nlohmann::json& tree) {
  auto file = name + ".prefab.json";
  // Object keys are dumped in sorted order, so equal trees give equal bytes whatever order their
  // keys were set in.
  return Add(std::move(name), "GameObject", std::move(file), Bytes(tree.dump()));
}

AssetBundleWriter& AssetBundleWriter::AddMaterial(std::string name, const nlohmann::json& material) {
  auto file = name + ".mat.json";
  return Add(std::move(name), "Material", std::move(file), Bytes(material.dump()));
}

// The bytes are stored as given; they are not checked to be a wave file here.
AssetBundleWriter& AssetBundleWriter::AddAudio(std::string name, std::vector<uint8_t> wav) {
  auto file = name + ".wav";
  return Add(std::move(name), "AudioClip", std::move(file), std::move(wav));
}

AssetBundleWriter& AssetBundleWriter::AddManifest(std::span<const AssetBundleManifest::Entry> entries) {
  return Add("AssetBundleManifest", "AssetBundleManifest", "AssetBundleManifest.json",
             Bytes(AssetBundleManifest::Serialize(entries)));
}

std::vector<uint8_t> AssetBundleWriter::ToBytes() const {
  auto assets = nlohmann::json::array();
  for (auto& item : items_) {
    nlohmann::json a = {{"name", item.info.name}, {"type", item.info.type}, {"file", item.info.file}};
    // An asset without sprites gets no "sprites" key at all, not an empty list.
    if (!item.info.sprites.empty()) {
      auto sprites = nlohmann::json::array();
      for (auto& s : item.info.sprites)
        sprites.push_back({{"name", s.name},
                           {"rect", {s.rect.x, s.rect.y, s.rect.width, s.rect.height}},
                           {"pivot", {s.pivot.x, s.pivot.y}}});
      a["sprites"] = std::move(sprites);
    }
    assets.push_back(std::move(a));
  }
  const std::string descriptor =
      nlohmann::json{{"format", AssetBundle::kFormat}, {"name", name_}, {"assets", assets}}.dump(1);

  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!target) throw std::runtime_error("zip: cannot make a buffer");
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &zerr);
  if (!archive) {
    // A failed open does not take over the source, so it is freed here; after a successful one the
    // archive owns it.
    zip_source_free(target);
    throw std::runtime_error(std::string("zip: ") + zip_error_strerror(&zerr));
  }
  // zip_close gives up the archive's reference to the buffer. This second one keeps the buffer
  // alive until the zip_source_free that ends each path after the close.
  zip_source_keep(target);  // read back after closing the archive

  // The source does not copy the data, and libzip reads it only in zip_close, so the descriptor
  // and items_ must stay unchanged until then.
  auto add = [&](const std::string& file, const void* data, size_t size, bool compress) {
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (!source) throw std::runtime_error("zip: cannot add " + file);
    zip_int64_t index = zip_file_add(archive, file.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // The archive owns the source only once the entry is added.
    if (index < 0) {
      zip_source_free(source);
      throw std::runtime_error("zip: cannot add " + file + ": " + zip_strerror(archive));
    }
    auto i = static_cast<zip_uint64_t>(index);
    zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0);
    zip_set_file_compression(archive, i, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  };
  add(std::string(AssetBundle::kDescriptorName), descriptor.data(), descriptor.size(), true);
  for (auto& item : items_) {
    // Images are compressed already.
    bool compress = item.info.type != "Texture2D";
    add(item.info.file, item.bytes.data(), item.bytes.size(), compress);
  }
  if (zip_close(archive) != 0) {
    // Copied first, because the text belongs to the archive and zip_discard frees it. A failed
    // zip_close leaves the archive open, so it must be discarded.
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(target);
    throw std::runtime_error("zip: " + why);
  }
  std::vector<uint8_t> out;
  zip_stat_t st;
  if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
    out.resize(static_cast<size_t>(st.size));
    zip_int64_t got = out.empty() ? 0 : zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    // A short read is turned into the empty result that throws below. The archive holds at least
    // the descriptor, so empty can only mean failure.
    if (got != static_cast<zip_int64_t>(out.size())) out.clear();
  }
  zip_source_free(target);
  if (out.empty()) throw std::runtime_error("zip: cannot read the archive back");
  return out;
}

bool AssetBundleWriter::WriteTo(const std::filesystem::path& path, std::string* error) const {
  std::vector<uint8_t> bytes;
  try {
    bytes = ToBytes();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  std::error_code ec;
  // An error here is not reported by itself; it shows when the temporary file cannot be written.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      if (error) *error = "cannot write " + temp.string();
      return false;
    }
  }
  // The stream was closed at the end of its block, before the rename. The temporary name only adds
  // ".tmp", so both names are in one folder and no copy between file systems is needed.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (error) *error = "cannot rename " + temp.string() + ": " + ec.message();
    // Reuses ec, so the message has to be built before this call.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

// samples counts per channel, at 16 bits each. Two channels, 44100 Hz and 100 samples give a block
// of 4 bytes, 400 data bytes, 176400 bytes per second and a 444-byte file. The data size plus 36
// must fit in 32 bits.
std::vector<uint8_t> MakeWav(int channels, int frequency, int64_t samples) {
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  const uint32_t dataSize = static_cast<uint32_t>(samples) * blockAlign;
  std::vector<uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header: 44 header bytes less 8 is 36.
  PutU32(out, 36 + dataSize);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, static_cast<uint32_t>(channels));
  PutU32(out, static_cast<uint32_t>(frequency));
  PutU32(out, static_cast<uint32_t>(frequency) * blockAlign);
  PutU16(out, blockAlign);
  PutU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, dataSize);
  out.resize(out.size() + dataSize, 0);
  return out;
}

}  // namespace engine
