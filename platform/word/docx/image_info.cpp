/*
 * Tells a picture's format by its first bytes and turns the size in its header into points.
 * ReadImageInfo tries the formats one after another, and a branch tests the length of the data
 * before it reads at fixed offsets. Raster formats pass through Pixels, which applies the
 * resolution, while metafiles carry their own units. A format that is recognized but gives no
 * usable size returns its extension with `known` false.
 */
#include "platform/word/docx/image_info.h"

#include <cstdint>

namespace vorm::word::docx {

namespace {

// The casts to uint8_t keep bytes from 0x80 up from being sign-extended where char is signed. The
// caller must make sure that i + 3 lies inside the data.
uint32_t Be32(const std::string& b, size_t i) {
  return (uint32_t(uint8_t(b[i])) << 24) | (uint32_t(uint8_t(b[i + 1])) << 16) | (uint32_t(uint8_t(b[i + 2])) << 8) |
         uint8_t(b[i + 3]);
}
uint32_t Be16(const std::string& b, size_t i) { return (uint32_t(uint8_t(b[i])) << 8) | uint8_t(b[i + 1]); }
uint32_t Le16(const std::string& b, size_t i) { return (uint32_t(uint8_t(b[i + 1])) << 8) | uint8_t(b[i]); }
int32_t Le32(const std::string& b, size_t i) {
  return static_cast<int32_t>(uint32_t(uint8_t(b[i])) | (uint32_t(uint8_t(b[i + 1])) << 8) |
                              (uint32_t(uint8_t(b[i + 2])) << 16) | (uint32_t(uint8_t(b[i + 3])) << 24));
}

// 300 pixels at 300 dpi give 300 * 72 / 300 = 72 points. A resolution of zero or less counts as
// 96.
ImageInfo Pixels(const char* ext, double w, double h, double dpiX = 96, double dpiY = 96) {
  ImageInfo info;
  info.extension = ext;
  if (w <= 0 || h <= 0) return info;
  if (dpiX <= 0) dpiX = 96;
  if (dpiY <= 0) dpiY = 96;
  info.known = true;
  info.widthPt = w * 72.0 / dpiX;
  info.heightPt = h * 72.0 / dpiY;
  return info;
}

}  // namespace

ImageInfo ReadImageInfo(const std::string& b) {
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    double w = Be32(b, 16), h = Be32(b, 20), dx = 96, dy = 96;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes beside
    // the data.
    for (size_t i = 8; i + 12 <= b.size();) {
      uint32_t len = Be32(b, i);
      std::string type = b.substr(i + 4, 4);
      // Unit 1 means pixels per metre: 2835 * 0.0254 is about 72 dpi.
      if (type == "pHYs" && len >= 9 && i + 17 <= b.size() && b[i + 16] == 1) {
        dx = Be32(b, i + 8) * 0.0254;
        dy = Be32(b, i + 12) * 0.0254;
      }
      if (type == "IDAT" || type == "IEND") break;
      i += 12 + static_cast<size_t>(len);
    }
    return Pixels("png", w, h, dx, dy);
  }
  if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
    double dx = 96, dy = 96;
    for (size_t i = 2; i + 9 < b.size();) {
      if (uint8_t(b[i]) != 0xFF) {
        ++i;
        continue;
      }
      uint8_t m = uint8_t(b[i + 1]);
      // These markers stand alone, with no length field to skip by.
      if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
        i += 2;
        continue;
      }
      uint32_t len = Be16(b, i + 2);
      // The length is given because the literal holds a zero byte.
      if (m == 0xE0 && i + 18 <= b.size() && b.compare(i + 4, 5, std::string("JFIF\0", 5)) == 0) {
        uint8_t unit = uint8_t(b[i + 11]);
        double x = Be16(b, i + 12), y = Be16(b, i + 14);
        // Unit 0 gives only an aspect ratio, so 96 dpi stays.
        if (unit == 1) dx = x, dy = y;
        if (unit == 2) dx = x * 2.54, dy = y * 2.54;
      }
      // The frame headers, which hold height before width; C4, C8 and CC lie in the range but are
      // none.
      if ((m >= 0xC0 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC && i + 9 <= b.size())
        return Pixels("jpeg", Be16(b, i + 7), Be16(b, i + 5), dx, dy);
      // The length counts its own two bytes but not the marker's two.
      i += 2 + len;
    }
    ImageInfo info;
    info.extension = "jpeg";
    return info;
  }
  if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0))
    return Pixels("gif", Le16(b, 6), Le16(b, 8));
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    // The resolution only when the header is long enough to hold it.
    double dx = 96, dy = 96;
    if (b.size() >= 46) dx = Le32(b, 38) * 0.0254, dy = Le32(b, 42) * 0.0254;
    // A negative height stands for rows from the top down; as a double even
    // the least 32-bit number has its opposite.
    const double h = Le32(b, 22);
    return Pixels("bmp", Le32(b, 18), h < 0 ? -h : h, dx > 1 ? dx : 96, dy > 1 ? dy : 96);
  }
  if (b.size() >= 22 && Le32(b, 0) == static_cast<int32_t>(0x9AC6CDD7)) {
    // Placeable metafile: bounding box in units of `inch` per inch.
    auto s16 = [&](size_t i) { return static_cast<int16_t>(Le16(b, i)); };
    double w = s16(10) - s16(6), h = s16(12) - s16(8), inch = Le16(b, 14);
    ImageInfo info;
    info.extension = "wmf";
    if (w > 0 && h > 0 && inch > 0) {
      info.known = true;
      info.widthPt = w * 72.0 / inch;
      info.heightPt = h * 72.0 / inch;
    }
    return info;
  }
  if (b.size() >= 2 && (Le16(b, 0) == 1 || Le16(b, 0) == 2) && b.size() >= 18 && Le16(b, 2) == 9) {
    ImageInfo info;
    info.extension = "wmf";
    return info;
  }
  if (b.size() >= 88 && Le32(b, 0) == 1 && b.compare(40, 4, " EMF") == 0) {
    // Frame in hundredths of a millimetre.
    const double w = double(Le32(b, 32)) - Le32(b, 24), h = double(Le32(b, 36)) - Le32(b, 28);
    ImageInfo info;
    info.extension = "emf";
    if (w > 0 && h > 0) {
      info.known = true;
      // The frame is in 1/2540 inch: 5080 gives 144 points.
      info.widthPt = w / 2540.0 * 72.0;
      info.heightPt = h / 2540.0 * 72.0;
    }
    return info;
  }
  if (b.size() >= 4 && (b.compare(0, 4, "II*\0") == 0 || b.compare(0, 4, "MM\0*") == 0)) {
    ImageInfo info;
    info.extension = "tiff";
    return info;
  }
  return {};
}

}  // namespace vorm::word::docx
