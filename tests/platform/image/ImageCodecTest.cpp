/*
 * Encodes a small texture to PNG and decodes it again, comparing size, name and raw bytes, then
 * feeds both directions bad input. A failed decode gives a false result plus a reason in the error
 * string, while a failed encode gives an empty string.
 */
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ImageCodec, PngRoundTripKeepsSizeAndPixels) {
  rt::Texture t;
  t.width = 3;
  t.height = 2;
  // Four bytes per pixel; the fourth runs from 255 down to 250, so it must survive unchanged too.
  for (int i = 0; i < 6; ++i) t.pixels.insert(t.pixels.end(), {std::uint8_t(i * 40), 7, 200, std::uint8_t(255 - i)});
  const std::string png = rt::EncodePng(t);
  ASSERT_FALSE(png.empty());
  std::string error;
  auto back = rt::DecodeImage(png, "pic", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->name, "pic");
  EXPECT_EQ(back->pixels, t.pixels);
}

TEST(ImageCodec, BytesThatAreNoPictureGiveAReason) {
  // The explicit length 16 keeps the embedded zero bytes, which would otherwise end the string.
  for (const std::string& bytes : {std::string(), std::string("<html>not found</html>"),
                                  std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
    std::string error;
    EXPECT_FALSE(rt::DecodeImage(bytes, "x", error));
    EXPECT_FALSE(error.empty());
  }
  // A 2x2 texture needs 16 bytes, not 3.
  rt::Texture wrong;
  wrong.width = 2;
  wrong.height = 2;
  wrong.pixels.resize(3);
  EXPECT_TRUE(rt::EncodePng(wrong).empty());
}

}  // namespace
