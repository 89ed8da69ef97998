// The raster pictures of a diagram (jpg, png, bmp): the enhanced metafile is
// played onto a white canvas with Magick++ and saved in the kind asked for.
//
// The canvas is the metafile's frame in screen pixels, a third larger to the
// right and below as the library has always made it, then fitted into the
// wanted box as a metafile picture is (one scale for both sides, so never
// distorted), and the reply gives the size in the request's unit, so that
// the template reads it in the unit it asked for; the metafile's frame is mapped onto the whole canvas. What the
// tools of this platform record is drawn: bitmaps (24-bit, uncompressed)
// and fills with the stock brushes; other records are passed over. A
// metafile with nothing to draw is refused rather than saved blank.
#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/gdi.h"
#include "rtdomain/files/fileio.h"
#include "rtdomain/files/picturewriters.h"

namespace vorm::rt {

namespace {

constexpr DWORD kEmrSetWindowOrgEx = 10;
constexpr DWORD kEmrEof = 14;
constexpr DWORD kEmrSelectObject = 37;
constexpr DWORD kEmrBitBlt = 76;
constexpr DWORD kEmrStretchDIBits = 81;
constexpr DWORD kStockObjectFlag = 0x80000000u;
constexpr std::size_t kBitBltSize = 100;
constexpr std::size_t kStretchDIBitsSize = 80;
constexpr double kEnlargement = 1.33;
constexpr double kLargestSide = 32767;
constexpr double kLargestArea = 128.0 * 1024 * 1024;

struct RasterCoder {
  const char* kind;
  const char* coder;
};
constexpr RasterCoder kCoders[] = {{"jpg", "JPEG"}, {"png", "PNG"}, {"bmp", "BMP3"}};
constexpr std::size_t kJpegQuality = 98;

// Colours of the stock brushes by index; -1 paints nothing.
constexpr long kStockBrushColours[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, -1};

void StartMagick() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

class Records {
 public:
  explicit Records(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  uint32_t U32(std::size_t at) const {
    uint32_t v = 0;
    if (at + 4 <= bytes_.size()) std::memcpy(&v, bytes_.data() + at, 4);
    return v;
  }
  int32_t I32(std::size_t at) const { return static_cast<int32_t>(U32(at)); }
  const unsigned char* At(std::size_t at) const { return bytes_.data() + at; }

 private:
  const std::vector<unsigned char>& bytes_;
};

// Maps the metafile's device pixels onto the canvas.
struct Mapping {
  double originX, originY;  // the frame's corner, device pixels
  double scaleX, scaleY;
  long windowX = 0, windowY = 0;
  Magick::Geometry Box(long x, long y, long w, long h, ssize_t& left, ssize_t& top) const {
    const double x0 = (x - windowX - originX) * scaleX, y0 = (y - windowY - originY) * scaleY;
    left = static_cast<ssize_t>(std::floor(x0));
    top = static_cast<ssize_t>(std::floor(y0));
    const auto width = static_cast<size_t>(std::max(1.0, std::round(w * scaleX)));
    const auto height = static_cast<size_t>(std::max(1.0, std::round(h * scaleY)));
    return Magick::Geometry(width, height);
  }
};

// Plays one bitmap record onto the canvas; false when it is not one this
// platform records.
bool DrawBitmap(const Records& r, std::size_t at, std::size_t size, const Mapping& map, Magick::Image& canvas) {
  if (size < kStretchDIBitsSize) return false;
  const uint32_t infoAt = r.U32(at + 48), infoSize = r.U32(at + 52), bitsAt = r.U32(at + 56),
                 bitsSize = r.U32(at + 60);
  if (infoSize < sizeof(BITMAPINFOHEADER) || infoAt > size - sizeof(BITMAPINFOHEADER) || bitsAt > size ||
      bitsSize > size - bitsAt)
    return false;
  BITMAPINFOHEADER info;
  std::memcpy(&info, r.At(at + infoAt), sizeof info);
  const int64_t columns = info.biWidth, rows = info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight;
  const std::size_t rowBytes = (static_cast<std::size_t>(columns) * 3 + 3) & ~std::size_t{3};
  if (info.biBitCount != 24 || info.biCompression != BI_RGB || columns <= 0 || rows <= 0 ||
      static_cast<double>(columns) * static_cast<double>(rows) > kLargestArea ||
      rowBytes * static_cast<std::size_t>(rows) > bitsSize)
    return false;
  // Magick wants the rows from the top down, without their padding.
  std::string pixels(static_cast<std::size_t>(columns * rows * 3), '\0');
  for (int64_t y = 0; y < rows; ++y) {
    const int64_t from = info.biHeight < 0 ? y : rows - 1 - y;
    std::memcpy(pixels.data() + y * columns * 3, r.At(at + bitsAt + static_cast<std::size_t>(from) * rowBytes),
                static_cast<std::size_t>(columns * 3));
  }
  Magick::Image bitmap(static_cast<size_t>(columns), static_cast<size_t>(rows), "BGR", Magick::CharPixel,
                       pixels.data());
  ssize_t left = 0, top = 0;
  Magick::Geometry box = map.Box(r.I32(at + 24), r.I32(at + 28), r.I32(at + 72), r.I32(at + 76), left, top);
  box.aspect(true);
  bitmap.resize(box);
  canvas.composite(bitmap, left, top, Magick::OverCompositeOp);
  return true;
}

bool FillWithBrush(const Records& r, std::size_t at, std::size_t size, const Mapping& map, long colour,
                   Magick::Image& canvas) {
  if (size < kBitBltSize || r.U32(at + 40) != PATCOPY || r.U32(at + 84) != 0 || colour < 0) return false;
  ssize_t left = 0, top = 0;
  const Magick::Geometry box = map.Box(r.I32(at + 24), r.I32(at + 28), r.I32(at + 32), r.I32(at + 36), left, top);
  char name[8];
  std::snprintf(name, sizeof name, "#%02lX%02lX%02lX", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  canvas.composite(Magick::Image(box, Magick::Color(name)), left, top, Magick::OverCompositeOp);
  return true;
}

// Plays the records; the number of records drawn.
int Play(const std::vector<unsigned char>& bytes, Mapping map, Magick::Image& canvas) {
  const Records r(bytes);
  long colour = kStockBrushColours[WHITE_BRUSH];
  int drawn = 0;
  const std::size_t total = std::min<std::size_t>(r.U32(48), bytes.size());
  for (std::size_t at = r.U32(4); at + 8 <= total;) {
    const uint32_t type = r.U32(at), size = r.U32(at + 4);
    if (size < 8 || size > total - at || type == kEmrEof) break;
    if (type == kEmrSetWindowOrgEx) {
      map.windowX = r.I32(at + 8);
      map.windowY = r.I32(at + 12);
    } else if (type == kEmrSelectObject) {
      const uint32_t index = r.U32(at + 8);
      const uint32_t stock = index & ~kStockObjectFlag;
      colour = (index & kStockObjectFlag) && stock < std::size(kStockBrushColours) ? kStockBrushColours[stock] : -1;
    } else if (type == kEmrBitBlt) {
      drawn += FillWithBrush(r, at, size, map, colour, canvas);
    } else if (type == kEmrStretchDIBits) {
      drawn += DrawBitmap(r, at, size, map, canvas);
    }
    at += size;
  }
  return drawn;
}

struct Canvas {
  long width = 1, height = 1;
};

// The picture's rectangle in screen pixels, fitted into the wanted box.
Canvas CanvasFor(const ENHMETAHEADER& header, const PicturePlan& plan, HDC display) {
  const double x = 100.0 * GetDeviceCaps(display, HORZSIZE) / GetDeviceCaps(display, HORZRES);
  const double y = 100.0 * GetDeviceCaps(display, VERTSIZE) / GetDeviceCaps(display, VERTRES);
  const RECTL& frame = header.rclFrame;
  const long left = static_cast<long>(frame.left / x), top = static_cast<long>(frame.top / y);
  const long right = static_cast<long>(frame.right / x * kEnlargement);
  const long bottom = static_cast<long>(frame.bottom / y * kEnlargement);
  Canvas canvas;
  if (right > left && bottom > top) canvas = {right - left, bottom - top};
  const double dpiX = GetDeviceCaps(display, LOGPIXELSX), dpiY = GetDeviceCaps(display, LOGPIXELSY);
  const double wanted = kPictureUnitFactors[plan.unit];
  const double scale = FitScale(canvas.width / dpiX, canvas.height / dpiY, plan.width * wanted, plan.height * wanted);
  canvas.width = std::max(1L, std::lround(std::min(canvas.width * scale, kLargestSide + 1)));
  canvas.height = std::max(1L, std::lround(std::min(canvas.height * scale, kLargestSide + 1)));
  return canvas;
}

// The frame in the metafile's device pixels mapped onto the canvas.
Mapping MappingFor(const ENHMETAHEADER& header, const Canvas& canvas) {
  const double pixelsX = header.szlDevice.cx > 0 && header.szlMillimeters.cx > 0
                             ? header.szlDevice.cx / (header.szlMillimeters.cx * 100.0)
                             : 96 / 2540.0;
  const double pixelsY = header.szlDevice.cy > 0 && header.szlMillimeters.cy > 0
                             ? header.szlDevice.cy / (header.szlMillimeters.cy * 100.0)
                             : 96 / 2540.0;
  const RECTL& frame = header.rclFrame;
  const double spanX = std::max(1.0, std::round((frame.right - frame.left) * pixelsX) + 1);
  const double spanY = std::max(1.0, std::round((frame.bottom - frame.top) * pixelsY) + 1);
  return {std::round(frame.left * pixelsX), std::round(frame.top * pixelsY), canvas.width / spanX,
          canvas.height / spanY};
}

FileStatus Save(Magick::Image& canvas, const PicturePlan& plan) {
  const auto coder = std::find_if(std::begin(kCoders), std::end(kCoders),
                                  [&](const RasterCoder& c) { return plan.kind == c.kind; });
  if (coder == std::end(kCoders)) return FileStatus::Fail(kMsgPictureKindUnknown, {plan.kind});
  Magick::Blob blob;
  try {
    canvas.magick(coder->coder);
    if (plan.kind == "jpg") canvas.quality(kJpegQuality);
    canvas.write(&blob);
  } catch (const Magick::Exception&) {
    return FileStatus::Fail(kMsgPictureNotSaved, {plan.kind});
  }
  if (!ReplaceFile(plan.path, std::string_view(static_cast<const char*>(blob.data()), blob.length())))
    return FileStatus::Fail(kMsgPictureNotSaved, {plan.kind});
  return FileStatus::Ok();
}

}  // namespace

FileStatus WriteRasterPicture(const std::vector<unsigned char>& bytes, PicturePlan& plan) {
  ENHMETAHEADER header{};
  if (!OpenMetafile(bytes, header)) return FileStatus::Fail(kMsgNoMetafile);
  const DisplayContext display(GetDC(nullptr));
  const Canvas size = CanvasFor(header, plan, display.get());
  if (size.width > kLargestSide || size.height > kLargestSide ||
      static_cast<double>(size.width) * static_cast<double>(size.height) > kLargestArea)
    return FileStatus::Fail(kMsgPictureNotDrawn);
  StartMagick();
  Magick::Image canvas;
  try {
    canvas = Magick::Image(Magick::Geometry(static_cast<size_t>(size.width), static_cast<size_t>(size.height)),
                           Magick::Color("white"));
    if (Play(bytes, MappingFor(header, size), canvas) == 0) return FileStatus::Fail(kMsgPictureNotDrawn);
    canvas.type(Magick::TrueColorType);
    canvas.resolutionUnits(Magick::PixelsPerInchResolution);
    canvas.density(Magick::Geometry(static_cast<size_t>(GetDeviceCaps(display.get(), LOGPIXELSX)),
                                    static_cast<size_t>(GetDeviceCaps(display.get(), LOGPIXELSY))));
  } catch (const Magick::Exception&) {
    return FileStatus::Fail(kMsgPictureNotDrawn);
  }
  if (FileStatus saved = Save(canvas, plan); !saved.ok()) return saved;
  const double wanted = kPictureUnitFactors[plan.unit];
  plan.width = size.width / static_cast<double>(GetDeviceCaps(display.get(), LOGPIXELSX)) / wanted;
  plan.height = size.height / static_cast<double>(GetDeviceCaps(display.get(), LOGPIXELSY)) / wanted;
  return FileStatus::Ok();
}

}  // namespace vorm::rt
