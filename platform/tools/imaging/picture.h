// The imaging control's picture: one raster image with its resolution and
// the format it was read in, over Magick++. Files are read and written as
// bytes by this class itself and handed to Magick as blobs with the format
// named, so a file name never selects a coder (Magick reads "name:" and
// "|command" prefixes as instructions) and a file's kind comes from its
// content only.
//
// Failures are result codes (control.h lists them), never exceptions: a
// Magick error while reading, converting or writing becomes a code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/wintypes.h"

namespace Magick {
class Image;
}

namespace vorm::tools::imaging {

// Format codes of the control: what property 43 reports and what a save
// asks for. The codes the picture export reads are the listed ones; those
// marked "own" are this control's for the kinds it reads beyond them.
enum FormatCode : SHORT {
  kFormatNone = 0,
  kFormatGif = 2,
  kFormatTiff = 3,  // own
  kFormatBmp = 6,
  kFormatJpeg = 10,
  kFormatBmpOs2 = 14,
  kFormatWmf = 15,
  kFormatJpeg411 = 21,
  kFormatJpeg422 = 23,
  kFormatBmpRle = 74,
  kFormatPng = 75,
  kFormatBmpV3 = 84,
  kFormatWebp = 90,  // own
  kFormatPnm = 91,   // own
  kFormatEmf = 116,
};

// Results of the control's methods: 0 is success.
enum Result : SHORT {
  kSucceeded = 0,
  kNoPicture = 1,
  kUnsupportedFormat = 2,
  kUnsupportedBitsPerPixel = 3,
  kCannotWrite = 4,
  kCannotOpen = 5,
  kNotAPicture = 6,
  kBadSize = 7,
  kTooLarge = 8,
  kNotDrawing = 9,
  kAlreadyDrawing = 10,
  kUnsupportedPage = 11,
};

// How a resize resamples (property 56); 0 leaves the choice to Magick.
enum ResizeFilter : SHORT {
  kFilterDefault = 0,
  kFilterPoint = 1,
  kFilterBox = 2,
  kFilterTriangle = 3,
  kFilterCubic = 4,
  kFilterLanczos = 5,
};

// The largest side, in pixels, of a picture made or resized here: what a
// Windows metafile can hold.
constexpr LONG kLargestSide = 32767;

class Picture {
 public:
  Picture();
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Reads a raster file, replacing the picture (a failed read leaves none).
  // A metafile is not read (kUnsupportedFormat with *metafile set): the
  // control reports it as a picture kept as it is.
  Result Load(const std::string& path, bool* metafile);
  // A white picture of the size in pixels, at 96 pixels per inch.
  Result CreateBlank(LONG width, LONG height);
  bool Loaded() const;
  void Clear();

  LONG Columns() const;
  LONG Rows() const;
  // Pixels per inch across or down: the picture's own resolution, 96 when
  // it has none.
  double PixelsPerInch(bool across) const;
  SHORT Format() const { return format_; }

  // New size in pixels; smooth: with the filter, else by replicating pixels.
  Result Resize(LONG columns, LONG rows, bool smooth, ResizeFilter filter);
  // Writes the picture in the format at the bits per pixel (0 keeps them).
  // Quality factor q: JPEG quality 100 - q (0 leaves Magick's default).
  Result Save(const std::string& path, SHORT format, SHORT bitsPerPixel, SHORT quality);

  // The pixels as 24-bit DIB rows from the bottom up (empty when Magick
  // fails), and back (false when it fails; the picture stays as it was).
  std::vector<BYTE> DibRows() const;
  bool SetDibRows(const std::vector<BYTE>& rows);

 private:
  Result SaveMetafile(const std::string& path, SHORT bitsPerPixel);
  Result SaveRaster(const std::string& path, SHORT format, SHORT bitsPerPixel, SHORT quality);

  std::unique_ptr<Magick::Image> image_;
  SHORT format_ = kFormatNone;
};

}  // namespace vorm::tools::imaging
