// Device contexts, stock brushes, DIB sections and drawing: fills land in a
// memory context's bitmap or in a recording context's records; the display
// draws nothing. Bad handles fail with ERROR_INVALID_HANDLE (gdi_internal.h
// keeps the table).
#include <algorithm>
#include <cstring>
#include <limits>

#include <strings.h>

#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/lasterror.h"
#include "platform/win/window.h"

namespace vorm::win::gdi {

// Each row is padded to a multiple of 4 bytes, as DIB rows are: a width of 5 gives (15 + 3) & ~3 =
// 16, a width of 1 gives 4. BitmapRowsSize must use the same rounding.
Bitmap::Bitmap(LONG w, LONG h, bool up)
    : Object(Kind::Bitmap), width(w), height(h), bottomUp(up), stride((static_cast<size_t>(w) * 3 + 3) & ~size_t{3}) {
  // Every byte 0xFF makes the bitmap white, row padding included.
  pixels.assign(stride * static_cast<size_t>(h), 0xFF);
}

// Takes a rectangle whose right and bottom are excluded and keeps the union with both included.
// After (0,0,10,10) and (5,5,20,8) the bounds are (0,0,19,9).
void MetafileDC::AddBounds(const RECT& device) {
  if (device.right <= device.left || device.bottom <= device.top) return;
  const RECTL r{device.left, device.top, device.right - 1, device.bottom - 1};
  // The first rectangle replaces the bounds instead of joining them; otherwise the initial value
  // would count as something drawn.
  if (!drawn) {
    bounds = r;
    drawn = true;
    return;
  }
  bounds.left = std::min(bounds.left, r.left);
  bounds.top = std::min(bounds.top, r.top);
  bounds.right = std::max(bounds.right, r.right);
  bounds.bottom = std::max(bounds.bottom, r.bottom);
}

void Table::Invalid() { SetLastError(ERROR_INVALID_HANDLE); }

// Handle values rise by 4 and are not handed out again after Remove, so an old handle fails in
// Find instead of naming a newer object. The limit keeps each value within 32 bits. Callers hold
// the table's mutex.
HGDIOBJ Table::Add(std::shared_ptr<Object> object) {
  if (next_ > std::numeric_limits<DWORD>::max() - 4) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const ULONG_PTR value = next_;
  next_ += 4;
  objects_.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

// Returns a shared reference, so the object outlives a Remove for as long as the caller or a
// context still holds it.
std::shared_ptr<Object> Table::Find(const void* handle) {
  auto it = objects_.find(reinterpret_cast<ULONG_PTR>(handle));
  if (it == objects_.end()) {
    Invalid();
    return nullptr;
  }
  return it->second;
}

// Drops only the table's own reference and sets no last error; callers look the handle up first.
bool Table::Remove(const void* handle) { return objects_.erase(reinterpret_cast<ULONG_PTR>(handle)) > 0; }

// Null for an index outside the six brushes, without setting a last error. The colour of the
// hollow entry is not painted, since FillRect returns before using it.
const StockBrush* FindStockBrush(int index) {
  static constexpr StockBrush kBrushes[] = {
      {WHITE_BRUSH, RGB(255, 255, 255), false}, {LTGRAY_BRUSH, RGB(192, 192, 192), false},
      {GRAY_BRUSH, RGB(128, 128, 128), false},  {DKGRAY_BRUSH, RGB(64, 64, 64), false},
      {BLACK_BRUSH, RGB(0, 0, 0), false},       {NULL_BRUSH, RGB(0, 0, 0), true},
  };
  for (const StockBrush& b : kBrushes)
    if (b.index == index) return &b;
  return nullptr;
}

// A brush is made at its first request and its handle kept, so the same index gives the same
// handle afterwards. The stock flag is what makes DeleteObject leave it in place.
HGDIOBJ Table::Stock(int index) {
  auto found = stock_.find(index);
  if (found != stock_.end()) return found->second;
  const StockBrush* b = FindStockBrush(index);
  if (!b) return nullptr;
  auto brush = std::make_shared<Brush>(b->index, b->color, b->hollow);
  brush->stock = true;
  HGDIOBJ handle = Add(brush);
  if (handle) stock_[index] = handle;
  return handle;
}

// One 1 x 1 bitmap serves all new memory contexts. Its stock flag exempts it from the rule that a
// bitmap is selected into one context at a time.
HGDIOBJ Table::DefaultBitmap() {
  if (!defaultBitmap_) {
    auto bitmap = std::make_shared<Bitmap>(1, 1, true);
    bitmap->stock = true;
    defaultBitmap_ = Add(bitmap);
  }
  return defaultBitmap_;
}

Table& Objects() {
  static auto* table = new Table;  // used by threads that may outlive static destruction
  return *table;
}

// The smallest LONG is ruled out before std::abs, which would overflow on it. The 0x7FFF limits
// keep the pixel size within a DWORD: at most 98304 * 32767 = 3221127168 bytes, so StretchDIBits
// can narrow it without loss. A header longer than 40 bytes is accepted.
bool SupportedBitmapInfo(const BITMAPINFO* info) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biWidth > 0 && h.biHeight != 0 &&
         h.biHeight != std::numeric_limits<LONG>::min() && h.biPlanes == 1 && h.biBitCount == 24 &&
         h.biCompression == BI_RGB && h.biWidth <= 0x7FFF && std::abs(h.biHeight) <= 0x7FFF;
}

// Expects a header that SupportedBitmapInfo accepted. A 5 x -2 bitmap takes 16 * 2 = 32 bytes; the
// sign of the height gives only the row order.
size_t BitmapRowsSize(const BITMAPINFOHEADER& header) {
  return ((static_cast<size_t>(header.biWidth) * 3 + 3) & ~size_t{3}) * static_cast<size_t>(std::abs(header.biHeight));
}

}  // namespace vorm::win::gdi

using namespace vorm::win::gdi;

namespace {

// A new context with the stock white brush selected, as every context starts.
template <class T>
HDC NewContext(Table& table) {
  // Runs under the table's mutex, held by the caller. The context keeps the brush twice: the
  // handle, which SelectObject returns as the previous object, and the reference, which drawing
  // uses without another lookup.
  auto dc = std::make_shared<T>();
  dc->brushHandle = table.Stock(WHITE_BRUSH);
  dc->brush = table.FindOf<Brush>(dc->brushHandle, {Kind::Brush});
  return static_cast<HDC>(table.Add(dc));
}

// Accepts the three context kinds alone, so a brush or bitmap handle gives null. Callers then
// return at once and leave the last error as the lookup set it.
std::shared_ptr<DC> FindDC(Table& table, HDC dc) {
  return table.FindOf<DC>(dc, {Kind::DisplayDC, Kind::MemoryDC, Kind::MetafileDC});
}

// A record is its type, its size and its body, and the size counts the 8 bytes of the first two: a
// 4-byte body gives 12. Bodies must be multiples of 4 bytes long, as the format keeps records
// aligned.
void AddRecord(MetafileDC& dc, DWORD type, const std::vector<BYTE>& body) {
  Writer w(dc.records);
  w.U32(type);
  w.U32(static_cast<DWORD>(8 + body.size()));
  w.Bytes(body.data(), body.size());
  ++dc.recordCount;
}

// The flag bit marks the number as a stock object rather than an index into the metafile's object
// table, so no record creating the brush is needed.
void RecordSelectBrush(MetafileDC& dc, const Brush& brush) {
  std::vector<BYTE> body;
  Writer(body).U32(kStockObjectFlag | static_cast<DWORD>(brush.stockIndex));
  AddRecord(dc, kEmrSelectObject, body);
}

// A fill is recorded as a pattern copy with the brush selected for it and
// the context's own brush selected again afterwards.
void RecordFill(MetafileDC& dc, const RECT& logical, const RECT& device, const Brush& brush) {
  const bool other = dc.brush.get() != &brush;
  if (other) RecordSelectBrush(dc, brush);
  std::vector<BYTE> body;
  Writer w(body);
  // The record's bounds are in device units with right and bottom included, hence the - 1; the
  // destination after them stays in logical units.
  w.Rect({device.left, device.top, device.right - 1, device.bottom - 1});
  w.I32(logical.left);
  w.I32(logical.top);
  w.I32(logical.right - logical.left);
  w.I32(logical.bottom - logical.top);
  w.U32(PATCOPY);
  w.I32(0);  // source origin
  w.I32(0);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) w.F32(f);  // source transform
  // These six zeros bring the body to 92 bytes and the record to 100, the fixed size of a BitBlt
  // record without a bitmap.
  for (int i = 0; i < 6; ++i) w.U32(0);  // background, usage, no source bitmap
  AddRecord(dc, kEmrBitBlt, body);
  dc.AddBounds(device);
  // Keeps the brush selected during playback equal to dc.brush. SelectObject relies on that when
  // it skips recording a brush that is already selected.
  if (other) RecordSelectBrush(dc, *dc.brush);
}

// Clips to the bitmap first: columns -5 to 10 on a bitmap 8 wide become 0 to 8. A rectangle wholly
// outside leaves an empty range and paints nothing.
void PaintFill(Bitmap& bitmap, const RECT& device, COLORREF color) {
  const LONG left = std::max<LONG>(device.left, 0), right = std::min<LONG>(device.right, bitmap.width);
  const LONG top = std::max<LONG>(device.top, 0), bottom = std::min<LONG>(device.bottom, bitmap.height);
  for (LONG y = top; y < bottom; ++y) {
    // The pointer is taken anew for each row, because rows end in padding and may be stored from
    // the bottom up.
    BYTE* p = bitmap.Row(y) + static_cast<size_t>(left) * 3;
    // A COLORREF holds red in its lowest byte, while a DIB pixel is stored blue, green, red:
    // RGB(1, 2, 3) is written as 3, 2, 1.
    for (LONG x = left; x < right; ++x) {
      *p++ = static_cast<BYTE>(color >> 16);
      *p++ = static_cast<BYTE>(color >> 8);
      *p++ = static_cast<BYTE>(color);
    }
  }
}

}  // namespace

// The driver name is compared without regard to case; the other arguments are ignored.
HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  return NewContext<DisplayDC>(table);
}

// Each call creates a new context, so each needs its own ReleaseDC. The window is only checked for
// existence.
HDC GetDC(HWND window) {
  if (window && !IsWindow(window)) {
    Table::Invalid();
    return nullptr;
  }
  return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
}

// Destroys the context rather than returning it to a pool; the window is not compared with the one
// given to GetDC.
int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc); }

HDC CreateCompatibleDC(HDC reference) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  // The reference is only checked; nothing is copied from it.
  if (reference && !FindDC(table, reference)) return nullptr;
  HDC dc = NewContext<MemoryDC>(table);
  auto memory = table.FindOf<MemoryDC>(dc, {Kind::MemoryDC});
  if (!memory) return nullptr;
  memory->bitmapHandle = table.DefaultBitmap();
  memory->bitmap = table.FindOf<Bitmap>(memory->bitmapHandle, {Kind::Bitmap});
  // The selection count must match the contexts holding the bitmap: raised here and in
  // SelectObject, lowered there and in DeleteDC.
  ++memory->bitmap->selections;
  return dc;
}

// A recording context is not among the kinds accepted, so its records cannot be dropped here
// before CloseEnhMetaFile collects them.
BOOL DeleteDC(HDC dc) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto context = table.FindOf<DC>(dc, {Kind::DisplayDC, Kind::MemoryDC});
  if (!context) return FALSE;
  // Without this the bitmap would count as selected for good, and DeleteObject would go on
  // refusing it.
  if (context->kind == Kind::MemoryDC) --std::static_pointer_cast<MemoryDC>(context)->bitmap->selections;
  table.Remove(dc);
  return TRUE;
}

// The answers are the display's for every kind of context. An unknown index gives 0 without
// setting a last error.
int GetDeviceCaps(HDC dc, int index) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto context = FindDC(table, dc);
  if (!context) return 0;
  switch (index) {
    case HORZSIZE: return kDisplayWidthMm;
    case VERTSIZE: return kDisplayHeightMm;
    case HORZRES: return kDisplayWidth;
    case VERTRES: return kDisplayHeight;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDisplayPixelsPerInch;
    default: return 0;
  }
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before any check, so each failing path leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  if (dc && !FindDC(table, dc)) return nullptr;
  if (!SupportedBitmapInfo(info) || usage != DIB_RGB_COLORS || section) {
    SetLastError(info ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const LONG height = info->bmiHeader.biHeight;
  // The bitmap keeps a positive height and a separate direction: a biHeight of -10 gives 10 rows
  // stored from the top down.
  auto bitmap = std::make_shared<Bitmap>(info->bmiHeader.biWidth, std::abs(height), height > 0);
  HGDIOBJ handle = table.Add(bitmap);
  // Points into the bitmap's own storage, so it is valid only while the bitmap exists. The
  // caller's writes there go straight into the pixels that FillRect paints.
  if (handle && bits) *bits = bitmap->pixels.data();
  return static_cast<HBITMAP>(handle);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto context = FindDC(table, dc);
  if (!context) return nullptr;
  auto target = table.FindOf<Object>(object, {Kind::Brush, Kind::Bitmap});
  if (!target) return nullptr;
  if (target->kind == Kind::Brush) {
    HGDIOBJ previous = context->brushHandle;
    auto brush = std::static_pointer_cast<Brush>(target);
    // Only a change of brush is recorded; selecting the current one again adds nothing to the
    // metafile.
    if (context->kind == Kind::MetafileDC && brush != context->brush)
      RecordSelectBrush(static_cast<MetafileDC&>(*context), *brush);
    context->brush = brush;
    context->brushHandle = object;
    return previous;
  }
  // A bitmap goes only into a memory context, and into one at a time.
  auto bitmap = std::static_pointer_cast<Bitmap>(target);
  if (context->kind != Kind::MemoryDC || (bitmap->selections > 0 && !bitmap->stock)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& memory = static_cast<MemoryDC&>(*context);
  HGDIOBJ previous = memory.bitmapHandle;
  // Lowered before the new bitmap's count is raised, so selecting the stock bitmap over itself
  // leaves its count unchanged.
  --memory.bitmap->selections;
  memory.bitmap = bitmap;
  memory.bitmapHandle = object;
  ++bitmap->selections;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto target = table.FindOf<Object>(object, {Kind::Brush, Kind::Bitmap});
  if (!target) return FALSE;
  // Reports success though nothing is removed, since the handle is shared by all who asked for it.
  if (target->stock) return TRUE;
  if (target->kind == Kind::Bitmap && std::static_pointer_cast<Bitmap>(target)->selections > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  table.Remove(object);
  return TRUE;
}

// Null for an index that names none of the brushes.
HGDIOBJ GetStockObject(int index) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  return table.Stock(index);
}

int SetMapMode(HDC dc, int mode) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto context = FindDC(table, dc);
  if (!context) return 0;
  // An unsupported mode is refused before anything is recorded or changed. The 0 returned cannot
  // be mistaken for a previous mode, as MM_TEXT is 1.
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  if (context->kind == Kind::MetafileDC) {
    std::vector<BYTE> body;
    Writer(body).U32(static_cast<DWORD>(mode));
    AddRecord(static_cast<MetafileDC&>(*context), kEmrSetMapMode, body);
  }
  const int previous = context->mapMode;
  context->mapMode = mode;
  return previous;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto context = FindDC(table, dc);
  if (!context) return FALSE;
  // Copied out before the origin changes; the caller may pass null.
  if (previous) *previous = context->windowOrg;
  if (context->kind == Kind::MetafileDC) {
    std::vector<BYTE> body;
    Writer w(body);
    w.I32(x);
    w.I32(y);
    AddRecord(static_cast<MetafileDC&>(*context), kEmrSetWindowOrgEx, body);
  }
  context->windowOrg = {x, y};
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto context = FindDC(table, dc);
  if (!context) return 0;
  auto brush = table.FindOf<Brush>(brushHandle, {Kind::Brush});
  if (!brush) return 0;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A hollow brush or an empty rectangle succeeds without painting, and a recording context gets
  // no record and no larger bounds.
  if (brush->hollow || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  const POINT topLeft = context->ToDevice(rect->left, rect->top);
  const POINT bottomRight = context->ToDevice(rect->right, rect->bottom);
  const RECT device{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  // A display context matches neither branch, so the fill succeeds and draws nothing.
  if (context->kind == Kind::MetafileDC)
    RecordFill(static_cast<MetafileDC&>(*context), *rect, device, *brush);
  else if (context->kind == Kind::MemoryDC)
    PaintFill(*static_cast<MemoryDC&>(*context).bitmap, device, brush->color);
  return 1;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto context = FindDC(table, dc);
  if (!context) return 0;
  if (!bits || !SupportedBitmapInfo(info) || usage != DIB_RGB_COLORS) {
    // A null pointer is an invalid parameter; a bitmap or usage that is given but not served is
    // reported as unsupported.
    SetLastError(bits && info ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return 0;
  }
  const LONG rows = std::abs(info->bmiHeader.biHeight);
  if (context->kind == Kind::DisplayDC) return rows;
  if (context->kind != Kind::MetafileDC) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  auto& recorder = static_cast<MetafileDC&>(*context);
  const size_t size = BitmapRowsSize(info->bmiHeader);
  const POINT topLeft = recorder.ToDevice(xDest, yDest);
  // Only the corner is converted; width and height carry over because the extents are 1:1. With a
  // negative width or height AddBounds skips the rectangle, though the record is still written.
  const RECT device{topLeft.x, topLeft.y, topLeft.x + destWidth, topLeft.y + destHeight};
  std::vector<BYTE> body;
  Writer w(body);
  w.Rect({device.left, device.top, device.right - 1, device.bottom - 1});
  w.I32(xDest);
  w.I32(yDest);
  w.I32(xSrc);
  w.I32(ySrc);
  w.I32(srcWidth);
  w.I32(srcHeight);
  // The 8 bytes of type and size plus the 72 bytes of fields in this body. Offsets count from the
  // start of the record, so the bitmap header lies at 80 and the pixels at 120. Adding a field
  // means changing this number.
  constexpr DWORD kFixedSize = 80;
  w.U32(kFixedSize);  // bitmap header offset
  w.U32(sizeof(BITMAPINFOHEADER));
  w.U32(kFixedSize + sizeof(BITMAPINFOHEADER));  // bits offset
  w.U32(static_cast<DWORD>(size));
  w.U32(usage);
  w.U32(rop);
  w.I32(destWidth);
  w.I32(destHeight);
  // Works on a copy, as the caller's header may be longer than the 40 bytes written and its
  // biSizeImage may be 0.
  BITMAPINFOHEADER header = info->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biSizeImage = static_cast<DWORD>(size);
  w.Bytes(&header, sizeof header);
  // Reads the full size computed from the header, whatever source rectangle was given, so the
  // caller's buffer must hold all rows.
  w.Bytes(bits, size);
  AddRecord(recorder, kEmrStretchDIBits, body);
  recorder.AddBounds(device);
  // The bitmap's full row count, not srcHeight.
  return rows;
}

HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT* frame, LPCSTR description) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  if (reference && !FindDC(table, reference)) return nullptr;
  HDC dc = NewContext<MetafileDC>(table);
  auto recorder = table.FindOf<MetafileDC>(dc, {Kind::MetafileDC});
  if (!recorder) return nullptr;
  if (frame) {
    // Tells a given frame from none, in which case the frame comes from the drawn bounds.
    recorder->hasFrame = true;
    recorder->frame = *frame;
  }
  // Only the name is kept; no file is opened here, so a bad path does not fail this call.
  if (file) recorder->file = vorm::win::ToLinuxPath(file);
  if (description && *description) {
    // "application\0picture\0\0": two texts, each ending in its zero.
    const char* second = description + std::strlen(description) + 1;
    // Built from pieces because a plain C string would stop at the first zero. "a" and "b" give
    // five characters: a, zero, b, zero, zero.
    std::string both = std::string(description) + '\0' + std::string(second) + '\0' + '\0';
    recorder->description = vorm::win::ToUtf16(both);
  }
  return dc;
}
