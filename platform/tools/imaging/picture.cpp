// The picture over Magick++. Magick reports trouble by throwing
// Magick::Exception (its warnings too, unless quiet); every call into it is
// wrapped so that the control answers with a result code instead.
#include "platform/tools/imaging/picture.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "platform/win/files.h"
#include "platform/win/gdi.h"
#include "platform/win/picturefile.h"

namespace vorm::tools::imaging {

namespace {

using vorm::win::PictureFileType;

// Stands in wherever a picture carries no usable resolution, and is the density stamped on blank
// pictures and drawn metafiles. A 48-pixel-wide picture without a resolution therefore counts as
// 0.5 inch wide.
constexpr double kDefaultPixelsPerInch = 96;
constexpr double kCentimetresPerInch = 2.54;
// Picture files larger than this are not read.
constexpr std::streamoff kLargestFile = std::streamoff{256} << 20;
// The largest picture made or resized here, in pixels.
constexpr double kLargestArea = 128.0 * 1024 * 1024;

// Runs from the constructor, so Magick is initialised before a Picture makes its first image. The
// once flag makes this hold for many pictures and for pictures constructed on several threads.
void StartMagick() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

// Magick's coder and the control's format code for the kinds read here.
struct Kind {
  PictureFileType type;
  const char* coder;
  SHORT code;
};
// Load looks a detected type up here. A type missing from the table ends as kNotAPicture, except
// the two metafile types, which Load handles before the lookup.
constexpr Kind kKinds[] = {
    {PictureFileType::Bmp, "BMP", kFormatBmp},   {PictureFileType::Gif, "GIF", kFormatGif},
    {PictureFileType::Jpeg, "JPEG", kFormatJpeg}, {PictureFileType::Png, "PNG", kFormatPng},
    {PictureFileType::Tiff, "TIFF", kFormatTiff}, {PictureFileType::Webp, "WEBP", kFormatWebp},
    {PictureFileType::Pnm, "PNM", kFormatPnm},
};

// The coder that writes a format code; null for codes not written here.
const char* WriterCoder(SHORT format) {
  // Several codes share one coder. TIFF, WebP and PNM have codes because they can be read, but
  // they fall to the default here, so saving to them gives kUnsupportedFormat. kFormatWmf does not
  // get this far: Save sends it to SaveMetafile.
  switch (format) {
    case kFormatGif: return "GIF";
    case kFormatBmp:
    case kFormatBmpOs2:
    case kFormatBmpRle:
    case kFormatBmpV3: return "BMP3";
    case kFormatJpeg:
    case kFormatJpeg411:
    case kFormatJpeg422: return "JPEG";
    case kFormatPng: return "PNG";
    default: return nullptr;
  }
}

bool ReadBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(vorm::win::ToLinuxPath(path), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg answers -1 on failure, hence the test for a negative size. The limit is checked before
  // the buffer is allocated, and a file of exactly 256 MiB still passes.
  if (size < 0 || size > kLargestFile) return false;
  in.seekg(0);
  bytes->resize(static_cast<size_t>(size));
  in.read(bytes->data(), size);
  // A read that delivers fewer bytes than asked sets the stream's fail bit, so a file that became
  // shorter after it was measured gives false.
  return static_cast<bool>(in);
}

bool WriteBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream out(vorm::win::ToLinuxPath(path), std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes what is still buffered, so it has to come before the test for errors. A failed
  // open needs no test of its own: it leaves the stream failed, the write then does nothing, and
  // the result is false.
  out.close();
  return static_cast<bool>(out);
}

bool SizeAllowed(LONG columns, LONG rows) {
  // Both limits apply: 32767 x 4096 is 134,213,632 pixels and passes, while 32767 x 4097 is over
  // the area limit although both sides are allowed.
  return columns >= 1 && rows >= 1 && columns <= kLargestSide && rows <= kLargestSide &&
         static_cast<double>(columns) * rows <= kLargestArea;
}

Magick::FilterTypes FilterOf(ResizeFilter filter) {
  switch (filter) {
    case kFilterPoint: return Magick::PointFilter;
    case kFilterBox: return Magick::BoxFilter;
    case kFilterTriangle: return Magick::TriangleFilter;
    case kFilterCubic: return Magick::CatromFilter;
    case kFilterLanczos: return Magick::LanczosFilter;
    // Resize calls this only for a filter other than kFilterDefault, so this branch is for values
    // outside the enum.
    default: return Magick::UndefinedFilter;
  }
}

// Colours and image type for the bits per pixel asked; false when the
// format cannot hold them.
bool ApplyBitsPerPixel(Magick::Image& image, const std::string& coder, SHORT bitsPerPixel) {
  switch (bitsPerPixel) {
    case 0: return true;
    case 24:
      // A GIF holds at most 256 colours, so 24 bits are refused instead of being reduced unasked.
      if (coder == "GIF") return false;
      image.type(Magick::TrueColorType);
      if (coder == "PNG") {
        // Magick's PNG writer may pick a smaller form when the colours allow it. These two values
        // pin the file to true colour with 8 bits per channel, so 24 bits asked are 24 bits
        // written.
        image.defineValue("png", "color-type", "2");
        image.defineValue("png", "bit-depth", "8");
      }
      return true;
    case 8:
      // For JPEG, 8 bits mean one grey channel. The other coders fall through to the palette
      // branch below, which refuses JPEG for 4 and 1 bits.
      if (coder == "JPEG") {
        image.type(Magick::GrayscaleType);
        return true;
      }
      [[fallthrough]];
    case 4:
    case 1:
      if (coder == "JPEG") return false;
      // The palette size follows from the depth: 8 bits give 256 colours, 4 give 16 and 1 gives 2.
      image.quantizeColors(size_t{1} << bitsPerPixel);
      image.quantize();
      image.type(Magick::PaletteType);
      if (coder == "PNG") image.defineValue("png", "bit-depth", std::to_string(bitsPerPixel));
      return true;
    default: return false;
  }
}

// An enhanced metafile whose drawing is bitmaps only (24-bit, uncompressed,
// as the tools of this platform record them) is drawn into a white picture
// the size of its bounds. Any other metafile gives null: the control keeps
// it as it is, having no drawing of its own for vector records.
std::unique_ptr<Magick::Image> DrawBitmapMetafile(const std::string& bytes) {
  // Copies the value out because an offset into the file need not be aligned for a direct read. It
  // does no bounds check: callers must have made sure that four bytes exist at the offset.
  auto u32 = [&](size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  };
  // Coordinates are signed, since bounds may start left of or above the origin.
  auto i32 = [&](size_t at) { return static_cast<int32_t>(u32(at)); };
  constexpr size_t kHeaderFields = 88;  // up to the header's reference-device size
  constexpr uint32_t kEmrEof = 14, kEmrStretchDIBits = 81;
  constexpr size_t kStretchFixedSize = 80;
  if (bytes.size() < kHeaderFields) return nullptr;
  // The bounds include their last column and row, hence the + 1: 0 to 5 is 6 pixels wide. The sums
  // are made in 64 bits because the difference of two 32-bit coordinates can overflow 32.
  const int64_t left = i32(8), top = i32(12), width = int64_t{i32(16)} - left + 1,
                height = int64_t{i32(20)} - top + 1;
  // Multiplied as doubles, because two sides of up to 2^32 would overflow a 64-bit product.
  if (width <= 0 || height <= 0 || static_cast<double>(width) * static_cast<double>(height) > kLargestArea)
    return nullptr;
  std::unique_ptr<Magick::Image> canvas;
  size_t bitmaps = 0;
  try {
    canvas = std::make_unique<Magick::Image>(Magick::Geometry(static_cast<size_t>(width), static_cast<size_t>(height)),
                                             Magick::Color("white"));
    // The header is itself a record, so its own size field gives the offset of the first record
    // after it. The condition guarantees the eight bytes of type and size read next.
    for (size_t at = u32(4); at + 8 <= bytes.size();) {
      const uint32_t type = u32(at), size = u32(at + 4);
      // A size below 8 could keep the loop from moving forward, and 0 would keep it on the same
      // record for good. Comparing with the bytes left, instead of adding to the offset, leaves no
      // sum to overflow.
      if (size < 8 || size % 4 != 0 || size > bytes.size() - at) return nullptr;
      if (type == kEmrEof) break;
      // One record of another type is enough to give up the whole drawing: a picture with parts
      // missing would be worse than handing the metafile back unread.
      if (type != kEmrStretchDIBits || size < kStretchFixedSize) return nullptr;
      const uint32_t infoAt = u32(at + 48), infoSize = u32(at + 52), bitsAt = u32(at + 56), bitsSize = u32(at + 60);
      // The offsets count from the start of the record. Neither subtraction can wrap: size is at
      // least 80 here, more than the 40 bytes of the info header, and bitsAt is compared with size
      // before it is subtracted.
      if (infoSize < sizeof(BITMAPINFOHEADER) || infoAt > size - sizeof(BITMAPINFOHEADER) || bitsAt > size ||
          bitsSize > size - bitsAt)
        return nullptr;
      BITMAPINFOHEADER info;
      std::memcpy(&info, bytes.data() + at + infoAt, sizeof info);
      // A negative height marks rows stored top down. It is negated in 64 bits because the
      // smallest 32-bit value has no positive counterpart there.
      const int64_t columns = info.biWidth, rows = info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight;
      // Rows are padded to a multiple of four bytes: 3 columns take 9 bytes and occupy 12. A
      // column count that is not positive gives a meaningless value here, but the next test
      // refuses it before this value is used.
      const size_t rowBytes = (static_cast<size_t>(columns) * 3 + 3) & ~size_t{3};
      // The order matters: the sides and the area are limited first, which keeps the last product
      // small. That product then proves that the row copies below stay inside the record's bits.
      if (info.biBitCount != 24 || info.biCompression != BI_RGB || columns <= 0 || rows <= 0 ||
          static_cast<double>(columns) * static_cast<double>(rows) > kLargestArea ||
          rowBytes * static_cast<size_t>(rows) > bitsSize)
        return nullptr;
      // Magick wants the rows top down and without their padding.
      std::string pixels(static_cast<size_t>(columns * rows * 3), '\0');
      for (int64_t y = 0; y < rows; ++y) {
        // For rows stored bottom up, the top row of the picture is the last one stored: of 2 rows,
        // y = 0 copies stored row 1.
        const int64_t from = info.biHeight < 0 ? y : rows - 1 - y;
        std::memcpy(pixels.data() + y * columns * 3, bytes.data() + at + bitsAt + static_cast<size_t>(from) * rowBytes,
                    static_cast<size_t>(columns * 3));
      }
      Magick::Image bitmap(static_cast<size_t>(columns), static_cast<size_t>(rows), "BGR", Magick::CharPixel,
                           pixels.data());
      const int64_t destWidth = i32(at + 72), destHeight = i32(at + 76);
      if (destWidth <= 0 || destHeight <= 0) return nullptr;
      if (destWidth != columns || destHeight != rows) {
        Magick::Geometry size(static_cast<size_t>(destWidth), static_cast<size_t>(destHeight));
        // Stretches to exactly the destination size, even when that changes the proportions.
        // sample repeats pixels without blending, so a 3 x 2 bitmap drawn at 6 x 4 becomes clean 2
        // x 2 blocks.
        size.aspect(true);
        bitmap.sample(size);
      }
      // Destinations are in the metafile's coordinates, while the canvas starts at 0,0.
      // Subtracting the bounds' corner maps one to the other.
      canvas->composite(bitmap, static_cast<ssize_t>(i32(at + 24) - left), static_cast<ssize_t>(i32(at + 28) - top),
                        Magick::OverCompositeOp);
      ++bitmaps;
      at += size;
    }
    // A metafile without a single bitmap would come out as a plain white picture. Null makes Load
    // report it as a metafile instead.
    if (bitmaps == 0) return nullptr;
    canvas->type(Magick::TrueColorType);
    canvas->resolutionUnits(Magick::PixelsPerInchResolution);
    canvas->density(Magick::Geometry(static_cast<size_t>(kDefaultPixelsPerInch),
                                     static_cast<size_t>(kDefaultPixelsPerInch)));
  } catch (const Magick::Exception&) {
    return nullptr;
  }
  return canvas;
}

}  // namespace

Picture::Picture() { StartMagick(); }
// Defined here and not in the header, because unique_ptr needs the complete Magick::Image to
// delete it and the header only declares that class.
Picture::~Picture() = default;

bool Picture::Loaded() const { return image_ != nullptr; }

void Picture::Clear() {
  // Picture and format are dropped together, so Format does not describe a picture that is gone.
  image_.reset();
  format_ = kFormatNone;
}
// Zero without a picture is relied on: DibRows and SetDibRows take their sizes from here before
// they touch image_.
LONG Picture::Columns() const { return image_ ? static_cast<LONG>(image_->columns()) : 0; }
LONG Picture::Rows() const { return image_ ? static_cast<LONG>(image_->rows()) : 0; }

double Picture::PixelsPerInch(bool across) const {
  if (!image_) return kDefaultPixelsPerInch;
  const double resolution = across ? image_->xResolution() : image_->yResolution();
  if (resolution <= 0) return kDefaultPixelsPerInch;
  switch (image_->resolutionUnits()) {
    case Magick::PixelsPerInchResolution: return resolution;
    // 40 pixels per centimetre become 101.6 per inch.
    case Magick::PixelsPerCentimeterResolution: return resolution * kCentimetresPerInch;
    default: return kDefaultPixelsPerInch;  // a ratio only, or nothing
  }
}

Result Picture::Load(const std::string& path, bool* metafile) {
  *metafile = false;
  // Cleared before the first step that can fail, which is why a failed load leaves no picture
  // rather than the previous one.
  Clear();
  std::string bytes;
  if (!ReadBytes(path, &bytes)) return kCannotOpen;
  // The kind is judged from at most the first 64 bytes; the path plays no part in it.
  const PictureFileType type = vorm::win::PictureTypeOfBytes(std::string_view(bytes).substr(0, 64));
  // An enhanced metafile gets one attempt at being drawn. When that gives null, control goes on to
  // the next test, which reports it like a Windows metafile.
  if (type == PictureFileType::Emf) {
    if (std::unique_ptr<Magick::Image> drawn = DrawBitmapMetafile(bytes)) {
      image_ = std::move(drawn);
      format_ = kFormatEmf;
      return kSucceeded;
    }
  }
  if (type == PictureFileType::Wmf || type == PictureFileType::Emf) {
    *metafile = true;
    return kUnsupportedFormat;
  }
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (k.type == type) kind = &k;
  if (!kind) return kNotAPicture;
  auto image = std::make_unique<Magick::Image>();
  try {
    // Without this, a mere warning would be thrown like an error and a file with a small
    // irregularity would be refused.
    image->quiet(true);
    image->subImage(0);  // the first frame of an animation
    image->subRange(1);
    // Naming the coder before the read makes Magick decode the bytes as the kind found above
    // instead of detecting one itself.
    image->magick(kind->coder);
    image->read(Magick::Blob(bytes.data(), bytes.size()));
  } catch (const Magick::Exception&) {
    return kNotAPicture;
  }
  if (image->columns() == 0 || image->rows() == 0) return kNotAPicture;
  // The new picture is taken over only after it has decoded and has pixels; its format code is set
  // in the same step.
  image_ = std::move(image);
  format_ = kind->code;
  return kSucceeded;
}

Result Picture::CreateBlank(LONG width, LONG height) {
  // Unlike Load, this does not clear first: a refused size or a Magick error leaves the previous
  // picture and its format in place.
  if (!SizeAllowed(width, height)) return kBadSize;
  try {
    auto image = std::make_unique<Magick::Image>(
        Magick::Geometry(static_cast<size_t>(width), static_cast<size_t>(height)), Magick::Color("white"));
    image->type(Magick::TrueColorType);
    image->resolutionUnits(Magick::PixelsPerInchResolution);
    image->density(Magick::Geometry(static_cast<size_t>(kDefaultPixelsPerInch),
                                    static_cast<size_t>(kDefaultPixelsPerInch)));
    image_ = std::move(image);
  } catch (const Magick::Exception&) {
    return kTooLarge;
  }
  // A blank picture was read from no file, so it reports no format even when it replaces a loaded
  // one.
  format_ = kFormatNone;
  return kSucceeded;
}

Result Picture::Resize(LONG columns, LONG rows, bool smooth, ResizeFilter filter) {
  if (!image_) return kNoPicture;
  if (!SizeAllowed(columns, rows)) return kBadSize;
  Magick::Geometry size(static_cast<size_t>(columns), static_cast<size_t>(rows));
  size.aspect(true);  // exactly this size, not the nearest of the same proportions
  try {
    // The work is done on a copy that replaces the picture only at the end, so an exception
    // halfway leaves the old size and pixels. The format code is kept in either case.
    Magick::Image resized = *image_;
    if (smooth) {
      // Without a chosen filter the image's own setting stays and Magick decides. The sample
      // branch below does not use a filter at all.
      if (filter != kFilterDefault) resized.filterType(FilterOf(filter));
      resized.resize(size);
    } else {
      resized.sample(size);
    }
    *image_ = resized;
  } catch (const Magick::Exception&) {
    return kTooLarge;
  }
  return kSucceeded;
}

Result Picture::Save(const std::string& path, SHORT format, SHORT bitsPerPixel, SHORT quality) {
  if (!image_) return kNoPicture;
  // Metafiles are recorded through GDI and not by a Magick coder. Quality is not passed on, as the
  // bitmap inside is uncompressed.
  if (format == kFormatWmf) return SaveMetafile(path, bitsPerPixel);
  return SaveRaster(path, format, bitsPerPixel, quality);
}

Result Picture::SaveRaster(const std::string& path, SHORT format, SHORT bitsPerPixel, SHORT quality) {
  const char* coder = WriterCoder(format);
  if (!coder) return kUnsupportedFormat;
  Magick::Blob blob;
  try {
    // Flattening, colour reduction and coder settings change the image, so they are applied to a
    // copy. Saving as a 16-colour PNG leaves the loaded picture in full colour for the next save.
    Magick::Image copy = *image_;
    copy.magick(coder);
    if (std::string(coder) != "PNG" && std::string(coder) != "GIF") {
      // Formats without transparency get the picture on white.
      copy.backgroundColor(Magick::Color("white"));
      // The background has to be set first: removing the alpha channel blends the transparent
      // parts onto it.
      copy.alphaChannel(Magick::RemoveAlphaChannel);
    }
    if (!ApplyBitsPerPixel(copy, coder, bitsPerPixel)) return kUnsupportedBitsPerPixel;
    // A factor of 2 gives JPEG quality 98, and 100 or more is held at 1. The other coders ignore
    // the factor.
    if (std::string(coder) == "JPEG" && quality > 0) copy.quality(static_cast<size_t>(std::clamp(100 - quality, 1, 100)));
    // Encoded into memory first, so a failure in Magick is reported before the target file is
    // opened and truncated.
    copy.write(&blob);
  } catch (const Magick::Exception&) {
    return kCannotWrite;
  }
  return WriteBytes(path, blob.data(), blob.length()) ? kSucceeded : kCannotWrite;
}

// A placeable Windows metafile holding the picture as one bitmap, drawn over
// the picture's size in inches: recorded as an enhanced metafile, then
// converted, as the picture export writes its metafiles.
Result Picture::SaveMetafile(const std::string& path, SHORT bitsPerPixel) {
  if (bitsPerPixel != 0 && bitsPerPixel != 24) return kUnsupportedBitsPerPixel;
  const LONG columns = Columns(), rows = Rows();
  // CreateBlank and Resize keep to this limit, but a loaded picture can be larger, so it is
  // checked again here.
  if (columns > kLargestSide || rows > kLargestSide) return kTooLarge;
  const double inchesWide = columns / PixelsPerInch(true), inchesHigh = rows / PixelsPerInch(false);
  // The recorder takes its frame in hundredths of a millimetre, 2540 to the inch: 2 inches are
  // 5080.
  const RECT frame{0, 0, static_cast<LONG>(std::lround(inchesWide * 2540)),
                   static_cast<LONG>(std::lround(inchesHigh * 2540))};
  // The frame in the largest units per inch (1440 at most) that fit 16 bits.
  WORD unitsPerInch = 1440;
  const double largest = std::max(inchesWide, inchesHigh);
  // At 30 inches, 1440 units would need 43200, so the scale drops to floor(32767 / 30) = 1092 and
  // the side becomes 32760. The lower bound of 1 keeps the scale from reaching zero.
  if (largest * unitsPerInch > 32767) unitsPerInch = static_cast<WORD>(std::max(1.0, std::floor(32767 / largest)));
  const RECT placeable{0, 0, static_cast<LONG>(std::lround(inchesWide * unitsPerInch)),
                       static_cast<LONG>(std::lround(inchesHigh * unitsPerInch))};
  BITMAPINFO info{};
  // The positive height declares the rows as bottom up, the order in which DibRows delivers them.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), columns, rows, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Fetched before any GDI handle is taken, so the early return has nothing to release.
  const std::vector<BYTE> pixels = DibRows();
  if (pixels.empty()) return kTooLarge;
  HDC display = GetDC(nullptr);
  HDC recorder = CreateEnhMetaFileA(display, nullptr, &frame, nullptr);
  SetMapMode(recorder, MM_ANISOTROPIC);
  // The destination is in pixels of the display, not of the picture. At least 1, because a very
  // small picture would otherwise round to nothing.
  const int destWidth = std::max(1, static_cast<int>(std::lround(inchesWide * GetDeviceCaps(display, LOGPIXELSX))));
  const int destHeight = std::max(1, static_cast<int>(std::lround(inchesHigh * GetDeviceCaps(display, LOGPIXELSY))));
  const bool drawn = StretchDIBits(recorder, 0, 0, destWidth, destHeight, 0, 0, columns, rows, pixels.data(), &info,
                                   DIB_RGB_COLORS, SRCCOPY) != 0;
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  // The first call, without a buffer, only answers the size needed; the second one fills the
  // buffer. A size of 0 means the conversion failed, and then the second call is skipped.
  std::vector<BYTE> records(GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, display));
  const bool converted =
      !records.empty() && GetWinMetaFileBits(metafile, static_cast<UINT>(records.size()), records.data(),
                                             MM_ANISOTROPIC, display) == records.size();
  // Released before the results are looked at, so the failing and the succeeding path both free
  // the metafile and the display context.
  DeleteEnhMetaFile(metafile);
  ReleaseDC(nullptr, display);
  if (!drawn || !converted) return kTooLarge;
  return vorm::win::WritePlaceableMetafile(path, placeable, unitsPerInch, records) ? kSucceeded : kCannotWrite;
}

std::vector<BYTE> Picture::DibRows() const {
  const size_t columns = static_cast<size_t>(Columns()), rows = static_cast<size_t>(Rows());
  // Each row is padded to four bytes: 3 columns need 9 bytes and take 12. The buffer starts zeroed
  // and only the pixel bytes are copied in, so the padding stays zero.
  const size_t stride = (columns * 3 + 3) & ~size_t{3};
  std::vector<BYTE> dib(stride * rows, 0);
  std::vector<BYTE> row(columns * 3);
  try {
    for (size_t y = 0; y < rows; ++y) {
      // Without a picture there are no rows, so the loop does not run and image_ is not
      // dereferenced.
      image_->write(0, static_cast<ssize_t>(y), columns, 1, "BGR", Magick::CharPixel, row.data());
      // Magick counts rows from the top and a DIB from the bottom: of 2 rows, y = 0 goes to the
      // second stride.
      std::copy(row.begin(), row.end(), dib.begin() + static_cast<long>((rows - 1 - y) * stride));
    }
  } catch (const Magick::Exception&) {
    return {};
  }
  return dib;
}

bool Picture::SetDibRows(const std::vector<BYTE>& dib) {
  const size_t columns = static_cast<size_t>(Columns()), rows = static_cast<size_t>(Rows());
  const size_t stride = (columns * 3 + 3) & ~size_t{3};
  // More bytes than needed are accepted, fewer are refused, since the copy below reads a full
  // stride per row. The rows must match the present size of the picture.
  if (!image_ || dib.size() < stride * rows) return false;
  std::vector<BYTE> pixels(columns * rows * 3);
  for (size_t y = 0; y < rows; ++y)
    std::copy_n(dib.begin() + static_cast<long>((rows - 1 - y) * stride), columns * 3,
                pixels.begin() + static_cast<long>(y * columns * 3));
  // The pixels go into the picture in place, so it keeps its resolution and
  // other properties.
  try {
    // Magick++ images share their pixels between copies until one changes. This gives the picture
    // its own before the direct write below, which goes around that mechanism.
    image_->modifyImage();
  } catch (const Magick::Exception&) {
    return false;
  }
  // This is the C interface beneath Magick++, which answers with a status; the status becomes the
  // result.
  return MagickCore::ImportImagePixels(image_->image(), 0, 0, columns, rows, "BGR", MagickCore::CharPixel,
                                       pixels.data()) == MagickCore::MagickTrue;
}

}  // namespace vorm::tools::imaging
