/*
 * Checks image encoding and decoding on small pictures made in memory: an exact PNG round trip, a
 * JPEG within a tolerance, and input that must be refused with an empty result.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "platform/engine/assets/ImageCodec.h"

using namespace engine;

namespace {
// Red follows x, green follows y and alpha varies too, so a swapped axis, a flipped row order or a
// lost alpha shows up. The factor 40 fits a byte only up to index 6 (240).
ImageRGBA8 Gradient(int w, int h) {
  ImageRGBA8 image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = static_cast<uint8_t>(x * 40);
      p[1] = static_cast<uint8_t>(y * 40);
      p[2] = 7;
      p[3] = static_cast<uint8_t>(255 - x);
    }
  return image;
}
}  // namespace

TEST(ImageCodec, PngRoundTripKeepsPixelsAndTheBottomRowFirst) {
  auto image = Gradient(5, 3);
  auto png = EncodePng(image);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto decoded = DecodeImage(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, image);
  // The first row of the file is the top row: y = 2 here.
  EXPECT_EQ(decoded->At(0, 2)[1], 80);
}

TEST(ImageCodec, DecodesJpeg) {
  ImageRGBA8 grey(8, 8);
  for (size_t i = 0; i < grey.pixels.size(); i += 4) grey.pixels[i] = grey.pixels[i + 1] = grey.pixels[i + 2] = 128, grey.pixels[i + 3] = 255;
  std::vector<uint8_t> jpeg;
  // The writer may hand over its output in several pieces, so the callback appends.
  stbi_write_jpg_to_func(
      [](void* c, void* d, int n) {
        auto* out = static_cast<std::vector<uint8_t>*>(c);
        out->insert(out->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
      },
      &jpeg, 8, 8, 4, grey.pixels.data(), 95);
  auto decoded = DecodeImage(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 8);
  // JPEG is lossy, hence the tolerance, and stores no alpha, so the decoder has to fill in 255.
  EXPECT_NEAR(decoded->At(3, 3)[0], 128, 3);
  EXPECT_EQ(decoded->At(3, 3)[3], 255);
}

TEST(ImageCodec, RejectsWhatIsNotAnImage) {
  std::string why;
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(DecodeImage(junk, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(DecodeImage({}));
  auto png = EncodePng(Gradient(4, 4));
  // The signature at the front survives the cut, so the decoder must notice the missing data
  // itself.
  png.resize(png.size() / 2);
  EXPECT_FALSE(DecodeImage(png)) << "a truncated PNG";
}
