// The imaging control's members. Results of methods are codes (0 success);
// only a metafile given to Load, an unknown filter, wrong argument types
// (refused by the dispatch table) and the failure a test asks for
// (VORM_IMAGING_LOAD_FAILURE, README.md) are COM errors.
#include "platform/tools/imaging/imagingcontrol.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/com/oleauto.h"
#include "platform/tools/imaging/errors.h"
#include "platform/win/codepage.h"
#include "platform/win/gdi.h"

namespace vorm::tools::imaging {

namespace {

// Clients reach these members through the dispatch table, and each picture operation runs inside
// Guarded, which turns exceptions into failed HRESULTs. The pixels belong to picture_, except
// between GetDrawingDC and EndDrawing, when the client draws on a separate bitmap copied from it.
// A non-null drawing_ marks that state: saving and resizing are refused during it, while loading,
// making a blank picture, closing and reinitialising discard the drawing.
constexpr LONG kResizeSmooth = 2;

// Returns S_OK whatever the value, so a result code reaches the client as data and not as a COM
// error.
HRESULT Short(VARIANT* out, SHORT value) {
  out->vt = VT_I2;
  out->iVal = value;
  return S_OK;
}

std::string Text(BSTR text) {
  return text ? vorm::win::FromUtf16(std::u16string_view(text, SysStringLen(text))) : std::string();
}

// A size in pixels from a float: whole, finite and within the largest side.
bool Pixels(double value, LONG* out) {
  if (!std::isfinite(value)) return false;
  // Rounding comes before the range check, so 0.5 becomes 1 and is accepted while 0.4 becomes 0
  // and is refused. Checking while still a double keeps the cast to LONG within range.
  const double rounded = std::round(value);
  if (rounded < 1 || rounded > kLargestSide) return false;
  *out = static_cast<LONG>(rounded);
  return true;
}

// The failure a test asks Load to answer: VORM_IMAGING_LOAD_FAILURE holds
// "<HRESULT in hexadecimal>:<description>". Unset, or not a failure code,
// Load reads its file.
bool AskedLoadFailure(HRESULT* code, std::string* description) {
  const char* asked = std::getenv("VORM_IMAGING_LOAD_FAILURE");
  if (asked == nullptr || *asked == '\0') return false;
  char* end = nullptr;
  // Parsing stops at the first character that is not hexadecimal: "80004005:disk gone" gives
  // 0x80004005 and "disk gone". Text without leading digits gives 0, which is no failure, so the
  // file is read as usual.
  const unsigned long value = std::strtoul(asked, &end, 16);
  *code = static_cast<HRESULT>(value);
  *description = *end == ':' ? std::string(end + 1) : std::string();
  return FAILED(*code);
}

}  // namespace

const vorm::atl::DispMember* ImagingControl::DispatchTable() {
  using namespace vorm::atl;
  using T = ImagingControl;
  // ResizeFilter has two rows under one id, one to read and one to write. "Save" and "Load" lead
  // to SaveFile and LoadFile, because the class's own Save and Load belong to IPersistMemory. The
  // empty row ends the table.
  static const DispMember table[] = {
      DispGet<T, &T::get_Width>("Width", 10),
      DispGet<T, &T::get_Height>("Height", 11),
      DispGet<T, &T::get_PictureFormat>("PictureFormat", 43),
      DispGet<T, &T::get_ResizeFilter>("ResizeFilter", 56),
      DispPut<T, &T::put_ResizeFilter>("ResizeFilter", 56),
      DispMethodResult<T, &T::SaveFile>("Save", 317, "File,Format,BitsPerPixel,QualityFactor,Flags"),
      DispMethodResult<T, &T::CreateBlank>("CreateBlank", 330, "Width,Height,BitsPerPixel"),
      DispMethodResult<T, &T::GetDrawingDC>("GetDrawingDC", 332),
      DispMethodResult<T, &T::EndDrawing>("EndDrawing", 333),
      DispMethodResult<T, &T::Resize>("Resize", 335, "Width,Height,Flags"),
      DispMethodResult<T, &T::LoadFile>("Load", 338, "File,BitsPerPixel,FirstPage,PageCount"),
      {}};
  return table;
}

// An unfinished drawing is dropped here, as the raw graphics handles have no owner that would free
// them.
ImagingControl::~ImagingControl() { EndDrawingContext(false); }

// Divides pixels by the horizontal resolution: 192 columns at 96 pixels per inch are 2 inches.
HRESULT ImagingControl::get_Width(FLOAT* inches) {
  return Guarded([&] {
    *inches = static_cast<FLOAT>(picture_.Columns() / picture_.PixelsPerInch(true));
    return S_OK;
  });
}

HRESULT ImagingControl::get_Height(FLOAT* inches) {
  return Guarded([&] {
    *inches = static_cast<FLOAT>(picture_.Rows() / picture_.PixelsPerInch(false));
    return S_OK;
  });
}

HRESULT ImagingControl::get_PictureFormat(VARIANT* code) {
  return Guarded([&] { return Short(code, picture_.Format()); });
}

HRESULT ImagingControl::get_ResizeFilter(VARIANT* filter) {
  return Guarded([&] { return Short(filter, filter_); });
}

HRESULT ImagingControl::put_ResizeFilter(LONG filter) {
  return Guarded([&] {
    // Checked as a LONG before the cast, so filter_ holds only known filters. The value is used by
    // later smooth resizes and lasts until InitNew resets it.
    if (filter < kFilterDefault || filter > kFilterLanczos)
      return Error("The resize filter must be a number from 0 to 5", E_INVALIDARG);
    filter_ = static_cast<ResizeFilter>(filter);
    return S_OK;
  });
}

HRESULT ImagingControl::SaveFile(BSTR file, LONG format, LONG bitsPerPixel, LONG quality, LONG, VARIANT* result) {
  return Guarded([&] {
    // While a context is lent out, picture_ still holds the pixels from before the drawing, so
    // saving would miss it.
    if (drawing_) return Short(result, kAlreadyDrawing);
    if (quality < 0 || quality > 100) return Short(result, kUnsupportedFormat);
    return Short(result, picture_.Save(Text(file), static_cast<SHORT>(format), static_cast<SHORT>(bitsPerPixel),
                                       static_cast<SHORT>(quality)));
  });
}

HRESULT ImagingControl::CreateBlank(FLOAT width, FLOAT height, LONG bitsPerPixel, VARIANT* result) {
  return Guarded([&] {
    // Comes before the argument checks, so even a refused call ends an open drawing without
    // keeping it.
    EndDrawingContext(false);
    LONG columns = 0, rows = 0;
    if (!Pixels(width, &columns) || !Pixels(height, &rows)) return Short(result, kBadSize);
    if (bitsPerPixel != 0 && bitsPerPixel != 24) return Short(result, kUnsupportedBitsPerPixel);
    return Short(result, picture_.CreateBlank(columns, rows));
  });
}

HRESULT ImagingControl::GetDrawingDC(LONG* dc) {
  return Guarded([&] {
    *dc = 0;
    // A zero context with S_OK is the answer when a drawing is already open or no picture is
    // loaded; the failures below answer the same way.
    if (drawing_ || !picture_.Loaded()) return S_OK;
    // The rows first: should reading them fail, no context is left behind.
    const std::vector<BYTE> rows = picture_.DibRows();
    if (rows.empty()) return S_OK;
    BITMAPINFO info{};
    // The positive height makes the bitmap bottom-up, with rows padded to 4 bytes; the copy below
    // relies on DibRows having that same layout.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture_.Columns(), picture_.Rows(), 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    HDC context = CreateCompatibleDC(nullptr);
    // Points drawingBits_ at the bitmap's own pixel memory, which is valid only until the bitmap
    // is deleted.
    HBITMAP bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &drawingBits_, nullptr, 0);
    if (!context || !bitmap) {
      DeleteObject(bitmap);
      DeleteDC(context);
      return S_OK;
    }
    std::copy(rows.begin(), rows.end(), static_cast<BYTE*>(drawingBits_));
    // The context's first bitmap is remembered, because ours must be selected out again before it
    // can be deleted.
    drawingOriginal_ = SelectObject(context, bitmap);
    drawing_ = context;
    drawingBitmap_ = bitmap;
    // Handles of the graphics layer are 32-bit values, as the member's result is.
    *dc = static_cast<LONG>(reinterpret_cast<ULONG_PTR>(context));
    return S_OK;
  });
}

HRESULT ImagingControl::EndDrawing(VARIANT* result) {
  return Guarded([&] {
    if (!drawing_) return Short(result, kNotDrawing);
    // The context is gone after this call even when the drawing could not be kept, so the client
    // must ask for a new one.
    return Short(result, EndDrawingContext(true) ? kSucceeded : kTooLarge);
  });
}

bool ImagingControl::EndDrawingContext(bool keep) {
  // With nothing open this is a success, which lets callers end a drawing without checking first.
  if (!drawing_) return true;
  bool kept = true;
  if (keep) {
    // The byte count follows from the picture's current size: 10 columns take (30 + 3) & ~3 = 32
    // bytes a row, so 4 rows take 128. The picture must therefore keep its size while a drawing is
    // open.
    const size_t size = static_cast<size_t>((picture_.Columns() * 3 + 3) & ~3) * static_cast<size_t>(picture_.Rows());
    const auto* bits = static_cast<const BYTE*>(drawingBits_);
    // The pixels are copied out before the bitmap that owns them is deleted below.
    kept = picture_.SetDibRows(std::vector<BYTE>(bits, bits + size));
  }
  SelectObject(drawing_, drawingOriginal_);
  DeleteObject(drawingBitmap_);
  DeleteDC(drawing_);
  // Clearing the handles makes a second call do nothing, so they are not freed twice.
  drawing_ = nullptr;
  drawingBitmap_ = nullptr;
  drawingBits_ = nullptr;
  drawingOriginal_ = nullptr;
  return kept;
}

HRESULT ImagingControl::Resize(FLOAT width, FLOAT height, LONG flags, VARIANT* result) {
  return Guarded([&] {
    if (drawing_) return Short(result, kAlreadyDrawing);
    if (!picture_.Loaded()) return Short(result, kNoPicture);
    LONG columns = 0, rows = 0;
    // Inches become pixels through each axis's own resolution: 2.5 inches at 96 per inch are 240
    // columns.
    if (!Pixels(width * picture_.PixelsPerInch(true), &columns) ||
        !Pixels(height * picture_.PixelsPerInch(false), &rows))
      return Short(result, kBadSize);
    return Short(result, picture_.Resize(columns, rows, (flags & kResizeSmooth) != 0, filter_));
  });
}

HRESULT ImagingControl::LoadFile(BSTR file, LONG bitsPerPixel, LONG firstPage, LONG pageCount, VARIANT* result) {
  return Guarded([&] {
    EndDrawingContext(false);
    HRESULT asked = S_OK;
    std::string description;
    // Stands before the argument checks and the file, so a requested failure wins over both,
    // though an open drawing has already been discarded.
    if (AskedLoadFailure(&asked, &description)) return Error(description, asked);
    if (bitsPerPixel != 0) return Short(result, kUnsupportedBitsPerPixel);
    if (firstPage != 0 || pageCount < 0 || pageCount > 1) return Short(result, kUnsupportedPage);
    bool metafile = false;
    const Result loaded = picture_.Load(Text(file), &metafile);
    // The metafile flag is tested before the result code, so a metafile raises the COM error
    // whatever code Load returned.
    if (metafile) return Error("The picture is a metafile, which is kept as it is", kMetafileNotLoaded);
    return Short(result, loaded);
  });
}

HRESULT ImagingControl::SetClientSite(IOleClientSite*) { return S_OK; }

// SetClientSite keeps nothing, so the site handed back is null, with S_OK.
HRESULT ImagingControl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = nullptr;
  return S_OK;
}

HRESULT ImagingControl::Close(DWORD) {
  return Guarded([&] {
    EndDrawingContext(false);
    return S_OK;
  });
}

HRESULT ImagingControl::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = 0;
  return S_OK;
}

HRESULT ImagingControl::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_ImagingControl;
  return S_OK;
}

// Returns the control to its state after construction: no drawing, no picture and the default
// filter. The drawing ends first, while the picture it was made from is still there.
HRESULT ImagingControl::InitNew() {
  return Guarded([&] {
    EndDrawingContext(false);
    picture_.Clear();
    filter_ = kFilterDefault;
    return S_OK;
  });
}

}  // namespace vorm::tools::imaging
