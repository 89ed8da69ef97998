/*
 * Checks that a picture's kind is told from its leading bytes, first on heads held in memory and
 * then on files, where neither a misleading extension nor a missing file may give a wrong kind.
 */
#include "platform/win/picturefile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/test_folders.h"

namespace {

using vorm::win::PictureFileType;

TEST(PictureFile, KindComesFromTheBytesNotTheName) {
  // The length 4 is given because a plain literal would end at its first zero byte. The last part
  // lands at offset 14 (2 + 12), and "BM" without a fitting header stays Unknown, as the "BMW"
  // case shows.
  const std::string bmpHeader = std::string("BM") + std::string(12, '\0') + std::string("\x28\0\0\0", 4);
  const struct {
    std::string head;
    PictureFileType type;
  } cases[] = {
      {"\x89PNG\r\n\x1a\n....", PictureFileType::Png},
      {"\xFF\xD8\xFF\xE0", PictureFileType::Jpeg},
      {"GIF89a....", PictureFileType::Gif},
      {bmpHeader, PictureFileType::Bmp},
      {"BMW is not a bitmap, only a text", PictureFileType::Unknown},
      {std::string("II*\0", 4), PictureFileType::Tiff},
      {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), PictureFileType::Webp},
      {"P6\n2 2\n255\n", PictureFileType::Pnm},
      {"P7 is no pixmap", PictureFileType::Unknown},
      {std::string("\xD7\xCD\xC6\x9A", 4), PictureFileType::Wmf},
      {std::string("\x01\0\x09\0\0\x03", 6) + std::string(12, '\0'), PictureFileType::Wmf},
      {std::string("\x01\0\0\0", 4) + std::string(36, '\0') + " EMF", PictureFileType::Emf},
      {"", PictureFileType::Unknown},
      {"plain text", PictureFileType::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(vorm::win::PictureTypeOfBytes(c.head), c.type) << c.head;

  const std::string folder = vorm::testing::NewFolder("kinds");
  EXPECT_EQ(vorm::win::PictureTypeOfFile(vorm::testing::WriteFile(folder + "/named.png", "GIF87a")),
            PictureFileType::Gif);
  EXPECT_EQ(vorm::win::PictureTypeOfFile(folder + "/missing.png"), PictureFileType::Unknown);
}

}  // namespace
