// Harness for picture files: the input is the file. Its kind is told from
// its first bytes and from the file (both must agree), the word processor
// reads its natural size from its header (a size it reports must be a
// positive, finite number of points), and the imaging control loads it: a
// picture that loads has a size, a positive resolution, the format code
// of a kind it reads, and pixel rows that fill its size.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_support.h"
#include "platform/tools/imaging/picture.h"
#include "platform/win/picturefile.h"
#include "platform/word/docx/image_info.h"

namespace {

namespace imaging = vorm::tools::imaging;

constexpr size_t kHeadSize = 64;
// The format codes a load may report.
constexpr SHORT kLoadedFormats[] = {imaging::kFormatBmp,  imaging::kFormatGif,  imaging::kFormatJpeg,
                                    imaging::kFormatPng,  imaging::kFormatTiff, imaging::kFormatWebp,
                                    imaging::kFormatPnm,  imaging::kFormatEmf};

bool Positive(double value) { return std::isfinite(value) && value > 0; }

void CheckKind(const std::string& bytes, const std::string& path) {
  const auto fromBytes = vorm::win::PictureTypeOfBytes(std::string_view(bytes).substr(0, kHeadSize));
  if (vorm::win::PictureTypeOfFile(path) != fromBytes)
    vorm::fuzz::Fail("a picture's kind from its file differs from its kind from its bytes");
}

void CheckNaturalSize(const std::string& bytes) {
  const vorm::word::docx::ImageInfo info = vorm::word::docx::ReadImageInfo(bytes);
  if (info.known && (!Positive(info.widthPt) || !Positive(info.heightPt)))
    vorm::fuzz::Fail("a picture's natural size is not a positive number of points");
}

void CheckLoad(const std::string& path) {
  imaging::Picture picture;
  bool metafile = false;
  const imaging::Result result = picture.Load(path, &metafile);
  if (result != imaging::kSucceeded) {
    if (picture.Loaded()) vorm::fuzz::Fail("a failed load leaves a picture");
    return;
  }
  if (picture.Columns() < 1 || picture.Rows() < 1) vorm::fuzz::Fail("a loaded picture has no size");
  if (!Positive(picture.PixelsPerInch(true)) || !Positive(picture.PixelsPerInch(false)))
    vorm::fuzz::Fail("a loaded picture has no positive resolution");
  bool known = false;
  for (SHORT format : kLoadedFormats) known = known || picture.Format() == format;
  if (!known) vorm::fuzz::Fail("a loaded picture has the format code " + std::to_string(picture.Format()));
  const size_t stride = (static_cast<size_t>(picture.Columns()) * 3 + 3) & ~size_t{3};
  const size_t rows = picture.DibRows().size();
  if (rows != 0 && rows != stride * static_cast<size_t>(picture.Rows()))
    vorm::fuzz::Fail("a loaded picture's pixel rows do not fill its size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = vorm::fuzz::WriteScratch("picture", data, size);
  CheckKind(bytes, path);
  CheckNaturalSize(bytes);
  CheckLoad(path);
  return 0;
}
