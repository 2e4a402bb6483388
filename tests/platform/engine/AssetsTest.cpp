/*
 * These tests exercise asset data types directly, with no Engine or bundle file: WAV headers,
 * manifests, hashes and material properties. Valid input is mostly built by the library's own
 * writers, then altered or parsed back. Parsers report failure through an empty result and an
 * optional reason string.
 */
#include <gtest/gtest.h>

#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/assets/Assets.h"

using namespace engine;

// Samples are counted per channel: 44100 at 22050 Hz last 2 seconds, although the stereo data
// holds twice as many values.
TEST(WavHeader, GivesChannelsRateAndLength) {
  auto wav = MakeWav(2, 22050, 44100);
  auto info = ParseWavHeader(wav);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->frequency, 22050);
  EXPECT_EQ(info->samples, 44100);
  AudioClip clip("bgm", info->channels, info->frequency, info->samples);
  EXPECT_FLOAT_EQ(clip.length(), 2.0f);
}

// Truncated data is accepted with the samples really present: 100 bytes of mono data at two bytes
// per sample make 50. A damaged header is refused outright.
TEST(WavHeader, RejectsBrokenHeadersAndCountsOnlyPresentSamples) {
  auto good = MakeWav(1, 8000, 800);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
    int64_t samples;
  };
  auto truncated = good;
  truncated.resize(44 + 100);  // header says 800 samples, 50 are there
  auto notRiff = good;
  notRiff[0] = 'X';
  auto noFmt = good;
  // The RIFF header takes 12 bytes, so the first chunk's id starts here; overwriting it hides the
  // format chunk.
  std::copy_n("junk", 4, noFmt.begin() + 12);
  auto compressed = good;
  // Byte 20 is the low byte of the format code, where 1 means plain PCM.
  compressed[20] = 2;  // ADPCM
  const Case cases[] = {
      {"good", good, true, 800},
      {"truncated data", truncated, true, 50},
      {"not RIFF", notRiff, false, 0},
      {"no fmt chunk", noFmt, false, 0},
      {"compressed", compressed, false, 0},
      {"empty", {}, false, 0},
  };
  for (auto& c : cases) {
    std::string why;
    auto info = ParseWavHeader(c.bytes, &why);
    EXPECT_EQ(info.has_value(), c.ok) << c.what;
    if (info) {
      EXPECT_EQ(info->samples, c.samples) << c.what;
    } else {
      // Each refusal has to give a reason.
      EXPECT_FALSE(why.empty()) << c.what;
    }
  }
}

TEST(Manifest, RoundTripsAndAnswersUnknownNamesWithNothing) {
  // The first list of an entry holds all dependencies and the second only the direct ones, so
  // "shader/base" is reached indirectly. "fx/common" may be named without having an entry.
  std::vector<AssetBundleManifest::Entry> entries = {
      {"shader/base", Hash128::Compute("a"), {}, {}},
      {"model/npc/npc", Hash128::Compute("b"), {"shader/base", "fx/common"}, {"fx/common"}},
  };
  auto parsed = AssetBundleManifest::Parse(AssetBundleManifest::Serialize(entries));
  ASSERT_TRUE(parsed);
  AssetBundleManifest manifest("AssetBundleManifest", *parsed);
  EXPECT_EQ(manifest.GetAllAssetBundles(), (std::vector<std::string>{"shader/base", "model/npc/npc"}));
  EXPECT_EQ(manifest.GetAllDependencies("model/npc/npc"), (std::vector<std::string>{"shader/base", "fx/common"}));
  EXPECT_EQ(manifest.GetDirectDependencies("model/npc/npc"), (std::vector<std::string>{"fx/common"}));
  EXPECT_EQ(manifest.GetAssetBundleHash("model/npc/npc"), Hash128::Compute("b"));
  EXPECT_TRUE(manifest.GetAllDependencies("nope").empty());
  EXPECT_FALSE(manifest.GetAssetBundleHash("nope").isValid());

  std::string why;
  // One unreadable hash rejects the whole manifest.
  EXPECT_FALSE(AssetBundleManifest::Parse("{\"bundles\":[{\"name\":\"a\",\"hash\":\"xyz\"}]}", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(AssetBundleManifest::Parse("[]"));
}

TEST(Hash128, ParsesAndPrintsHex) {
  auto h = Hash128::Compute("");
  EXPECT_EQ(h.ToString(), "d41d8cd98f00b204e9800998ecf8427e");
  // Upper-case digits are accepted, while ToString prints lower case.
  EXPECT_EQ(Hash128::Parse("D41D8CD98F00B204E9800998ECF8427E"), h);
  // One digit short of the 32 required; the next case has the right length but a letter outside a
  // to f.
  EXPECT_FALSE(Hash128::Parse("d41d8cd98f00b204e9800998ecf8427"));
  EXPECT_FALSE(Hash128::Parse("g41d8cd98f00b204e9800998ecf8427e"));
}

TEST(Material, CopiesPropertiesButKeepsItsShader) {
  Texture2D tex("t", ImageRGBA8(1, 1));
  Material base("Sprites/Default");
  base.SetFloat("_Cutoff", 0.5f);
  base.SetColor("_Color", {1, 0, 0, 1});
  base.setMainTexture(&tex);
  base.setRenderQueue(3050);
  Material copy("Other");
  copy.CopyPropertiesFrom(base);
  // Floats, colours, the main texture and the render queue are taken over, and the shader alone
  // stays.
  EXPECT_EQ(copy.shader(), "Other");
  EXPECT_EQ(copy.GetFloat("_Cutoff"), 0.5f);
  EXPECT_EQ(copy.GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(copy.mainTexture(), &tex);
  EXPECT_EQ(copy.renderQueue(), 3050);
}
