// The drawing scaffold of our modelling tools (drawing.h): the process's
// one drawing lock, the picture's surface, and its recording as a 24-bit
// bitmap into an enhanced metafile with the platform's metafile writer.
#include "platform/tools/drawing/drawing.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vorm::drawing {
namespace {

// Constructing a picture takes the process-wide lock, makes an image surface and paints it white;
// the caller then draws through context(). Record copies the pixels into bottom-up rows and plays
// them as one bitmap into a metafile, leaving the picture itself unchanged. Destruction runs the
// other way: cairo objects, then font caches, and the lock last.
constexpr double kPixelsPerInch = 96;
constexpr double kHundredthsOfMmPerInch = 2540;

std::mutex& DrawingLock() {
  static std::mutex drawing;
  return drawing;
}

// The picture as a 24-bit bottom-up DIB, as the metafile record holds it.
std::vector<BYTE> DibRows(cairo_surface_t* surface, int width, int height) {
  // Finishes pending drawing, which cairo requires before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  // DIB rows are padded to 4 bytes: a width of 5 needs 15 bytes and takes (15 + 3) & ~3 = 16.
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<BYTE> rows(rowBytes * static_cast<size_t>(height));
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    // The surface runs top to bottom and the DIB bottom to top, so row 0 lands in the last row.
    BYTE* target = rows.data() + (static_cast<size_t>(height) - 1 - y) * rowBytes;
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
      for (size_t c = 0; c < 3; ++c) target[x * 3 + c] = static_cast<BYTE>(pixel >> (8 * c));  // blue, green, red
    }
  }
  return rows;
}

}  // namespace

// Members initialise in declaration order, so the lock is held before cairo is touched. A failed
// surface still yields a context, one in an error state, which is what ok() reports.
Picture::Picture(int width, int height)
    : drawing_(DrawingLock()),
      width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy),
      context_(cairo_create(surface_.get()), &cairo_destroy) {
  cairo_set_source_rgb(context(), 1, 1, 1);
  cairo_paint(context());
}

Picture::~Picture() {
  context_.reset();
  surface_.reset();
  // Cairo's cached fonts hold fontconfig objects, so they go before FcFini, and cairo's own
  // objects before both. The lock, a member, is released after this body.
  cairo_debug_reset_static_data();
  FcFini();
}

bool Picture::ok() const { return cairo_status(context()) == CAIRO_STATUS_SUCCESS; }

HENHMETAFILE Picture::Record(const char* path, double frameWidth, double frameHeight, const char* description) const {
  if (!ok()) return nullptr;
  const std::vector<BYTE> rows = DibRows(surface_.get(), width_, height_);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const double toFrame = kHundredthsOfMmPerInch / kPixelsPerInch;
  // A metafile frame includes its right and bottom edges, hence the minus one: 97 pixels give 96 *
  // 2540 / 96 = 2540 hundredths of a millimetre.
  const RECT frame{0, 0, static_cast<LONG>(std::lround((frameWidth - 1) * toFrame)),
                   static_cast<LONG>(std::lround((frameHeight - 1) * toFrame))};
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC recorder = CreateEnhMetaFileA(display, path, &frame, description);
  const bool drawn = recorder != nullptr && StretchDIBits(recorder, 0, 0, width_, height_, 0, 0, width_, height_,
                                                          rows.data(), &info, DIB_RGB_COLORS, SRCCOPY) == height_;
  // Closing ends the recorder even when the bitmap was not drawn; the incomplete metafile is then
  // deleted below.
  HENHMETAFILE metafile = recorder != nullptr ? CloseEnhMetaFile(recorder) : nullptr;
  if (display != nullptr) DeleteDC(display);
  if (!drawn && metafile != nullptr) {
    DeleteEnhMetaFile(metafile);
    metafile = nullptr;
  }
  return metafile;
}

}  // namespace vorm::drawing
