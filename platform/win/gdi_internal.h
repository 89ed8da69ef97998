// The graphics objects behind the handles of gdi.h, their table, and the
// little-endian byte writer and reader of the metafile formats. Internal to
// the Windows layer. Every public graphics call holds the table's lock while
// it runs, so objects need no locks of their own.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/gdi.h"

namespace vorm::win::gdi {

// The display: 1920 x 1080 pixels at 96 per inch.
constexpr LONG kDisplayWidth = 1920;
constexpr LONG kDisplayHeight = 1080;
constexpr LONG kDisplayWidthMm = 508;
constexpr LONG kDisplayHeightMm = 286;
constexpr int kDisplayPixelsPerInch = 96;

// Enhanced-metafile record types written and read here.
constexpr DWORD kEmrHeader = 1;
constexpr DWORD kEmrSetWindowOrgEx = 10;
constexpr DWORD kEmrEof = 14;
constexpr DWORD kEmrSetMapMode = 17;
constexpr DWORD kEmrSelectObject = 37;
constexpr DWORD kEmrBitBlt = 76;
constexpr DWORD kEmrStretchDIBits = 81;
// A stock object's index in a metafile record.
constexpr DWORD kStockObjectFlag = 0x80000000u;

// The stock brushes: their index, colour, and whether they paint at all.
struct StockBrush {
  int index;
  COLORREF color;
  bool hollow;
};
const StockBrush* FindStockBrush(int index);

enum class Kind { DisplayDC, MemoryDC, MetafileDC, Brush, Bitmap, Metafile };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
};

struct Brush : Object {
  Brush(int index, COLORREF c, bool h) : Object(Kind::Brush), stockIndex(index), color(c), hollow(h) {}
  int stockIndex;
  COLORREF color;
  bool hollow;
};

// A 24-bit DIB: rows of blue, green, red bytes, each row padded to 4 bytes.
struct Bitmap : Object {
  Bitmap(LONG w, LONG h, bool up);
  LONG width;
  LONG height;
  bool bottomUp;
  size_t stride;
  std::vector<BYTE> pixels;
  int selections = 0;  // contexts holding it
  // The row of pixels at y (0 is the top of the picture).
  BYTE* Row(LONG y) { return pixels.data() + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y); }
};

struct DC : Object {
  explicit DC(Kind k) : Object(k) {}
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  std::shared_ptr<Brush> brush;  // the selected brush
  HGDIOBJ brushHandle = nullptr;
  // A logical point in device pixels (viewport origin 0, extents 1:1).
  POINT ToDevice(LONG x, LONG y) const { return {x - windowOrg.x, y - windowOrg.y}; }
};

struct DisplayDC : DC {
  DisplayDC() : DC(Kind::DisplayDC) {}
};

struct MemoryDC : DC {
  MemoryDC() : DC(Kind::MemoryDC) {}
  std::shared_ptr<Bitmap> bitmap;
  HGDIOBJ bitmapHandle = nullptr;
};

// A context recording an enhanced metafile: the records after the header,
// which is written when recording ends.
struct MetafileDC : DC {
  MetafileDC() : DC(Kind::MetafileDC) {}
  std::vector<BYTE> records;
  DWORD recordCount = 0;
  bool drawn = false;
  RECTL bounds{0, 0, -1, -1};  // device pixels, inclusive
  bool hasFrame = false;
  RECTL frame{};
  std::u16string description;
  std::string file;
  void AddBounds(const RECT& device);  // right and bottom excluded
};

struct Metafile : Object {
  explicit Metafile(std::vector<BYTE> b) : Object(Kind::Metafile), bytes(std::move(b)) {}
  std::vector<BYTE> bytes;  // a well-formed EMF
};

// The table of open handles. Handle values count up and are never reused,
// and stay within 32 bits (a device context travels as a 32-bit value
// through dispatch calls).
class Table {
 public:
  std::mutex mutex;
  HGDIOBJ Add(std::shared_ptr<Object> object);
  // The object of a handle when it is open and of the kind; else null with
  // ERROR_INVALID_HANDLE.
  std::shared_ptr<Object> Find(const void* handle);
  template <class T>
  std::shared_ptr<T> FindOf(const void* handle, std::initializer_list<Kind> kinds) {
    std::shared_ptr<Object> object = Find(handle);
    if (!object) return nullptr;
    for (Kind k : kinds)
      if (object->kind == k) return std::static_pointer_cast<T>(object);
    Invalid();
    return nullptr;
  }
  bool Remove(const void* handle);
  HGDIOBJ Stock(int index);      // null for an index that names no stock object
  HGDIOBJ DefaultBitmap();       // the 1 x 1 bitmap of a new memory context
  static void Invalid();

 private:
  std::map<ULONG_PTR, std::shared_ptr<Object>> objects_;
  std::map<int, HGDIOBJ> stock_;
  HGDIOBJ defaultBitmap_ = nullptr;
  ULONG_PTR next_ = 0x00010000;
};

Table& Objects();

// Little-endian writing into a byte vector.
class Writer {
 public:
  explicit Writer(std::vector<BYTE>& out) : out_(out) {}
  void U8(BYTE v) { out_.push_back(v); }
  void U16(WORD v) {
    U8(static_cast<BYTE>(v));
    U8(static_cast<BYTE>(v >> 8));
  }
  void U32(DWORD v) {
    U16(static_cast<WORD>(v));
    U16(static_cast<WORD>(v >> 16));
  }
  void I16(SHORT v) { U16(static_cast<WORD>(v)); }
  void I32(LONG v) { U32(static_cast<DWORD>(v)); }
  void F32(float v) {
    DWORD bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const BYTE*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void Rect(const RECTL& r) {
    I32(r.left);
    I32(r.top);
    I32(r.right);
    I32(r.bottom);
  }
  // Overwrites a 32-bit value written earlier.
  void PatchU32(size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<BYTE>(v >> (8 * i));
  }
  size_t Size() const { return out_.size(); }

 private:
  std::vector<BYTE>& out_;
};

// Little-endian reading with bounds checked: a read past the end gives 0
// and marks the reader failed.
class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
  DWORD U32(size_t at) {
    if (at > size_ || size_ - at < 4) return Fail();
    return static_cast<DWORD>(data_[at]) | static_cast<DWORD>(data_[at + 1]) << 8 |
           static_cast<DWORD>(data_[at + 2]) << 16 | static_cast<DWORD>(data_[at + 3]) << 24;
  }
  LONG I32(size_t at) { return static_cast<LONG>(U32(at)); }
  RECTL Rect(size_t at) { return {I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }
  bool Has(size_t at, size_t n) const { return at <= size_ && size_ - at >= n; }
  bool Failed() const { return failed_; }

 private:
  DWORD Fail() {
    failed_ = true;
    return 0;
  }
  const BYTE* data_;
  size_t size_;
  bool failed_ = false;
};

// Whether `bytes` is a well-formed EMF: a header record with the signature,
// records of sound sizes within the stated size, the last one EMR_EOF. The
// stated size, when smaller than the bytes, is where the metafile ends.
bool WellFormedMetafile(const std::vector<BYTE>& bytes);

// Writes the parts one after the other into a file, replacing it; false
// with the last error set when it cannot be written.
bool WriteFileBytes(const std::string& path, std::initializer_list<const std::vector<BYTE>*> parts);

// Copies bytes into a caller's buffer; with no buffer, the size needed; 0
// (ERROR_INSUFFICIENT_BUFFER) when the buffer is too small.
UINT CopyBytesOut(const std::vector<BYTE>& bytes, UINT size, BYTE* buffer);

// The 24-bit uncompressed bitmap formats served; the size of the pixel rows.
bool SupportedBitmapInfo(const BITMAPINFO* info);
size_t BitmapRowsSize(const BITMAPINFOHEADER& header);

}  // namespace vorm::win::gdi
