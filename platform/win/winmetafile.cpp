// Windows metafiles: the records of an enhanced metafile converted into the
// older 16-bit format, and placeable metafile files around them. The 16-bit
// format cannot hold larger coordinates: a value that does not fit fails the
// conversion or the header instead of being cut to a wrong picture.
#include <cmath>
#include <map>

#include "platform/win/gdi_internal.h"
#include "platform/win/lasterror.h"

using namespace vorm::win::gdi;

namespace {

// Windows-metafile record functions written here.
constexpr WORD kMetaEof = 0x0000;
constexpr WORD kMetaSetMapMode = 0x0103;
constexpr WORD kMetaSetWindowOrg = 0x020B;
constexpr WORD kMetaSetWindowExt = 0x020C;
constexpr WORD kMetaSelectObject = 0x012D;
constexpr WORD kMetaCreateBrushIndirect = 0x02FC;
constexpr WORD kMetaPatBlt = 0x061D;
constexpr WORD kMetaStretchDib = 0x0F43;
constexpr WORD kBrushSolid = 0;
constexpr WORD kHeaderWords = 9;

// Both ends count: 32767 passes and 32768 does not. Coordinates are tested here before they are
// cast to SHORT, because the cast would turn 32768 into -32768.
bool Fits16(long long v) { return v >= -32768 && v <= 32767; }

// The records of a Windows metafile as they are converted, without the header.
class WmfBuilder {
 public:
  // Turns false at the first value that does not fit, and no method sets it back. Record, PatBlt
  // and StretchDib then write nothing, and Convert leaves its loop and returns an empty result.
  bool ok = true;

  // A record of the function, with 16-bit parameters.
  void Record(WORD function, std::initializer_list<long long> params) {
    // All parameters are tested before Begin writes the record's size, so a refused value cannot
    // leave a record that is missing its words.
    for (long long p : params) ok = ok && Fits16(p);
    if (!ok) return;
    Begin(function, params.size());
    for (long long p : params) w_.I16(static_cast<SHORT>(p));
  }

  // Selects the solid brush of a colour, created on its first use.
  void SelectBrush(COLORREF color) {
    auto found = brushes_.find(color);
    WORD index;
    if (found == brushes_.end()) {
      // Playback puts a created object into the lowest free slot of its table. No record written
      // here deletes an object, so the slot equals the number of brushes made before: 0 for the
      // first colour, 1 for the second.
      index = static_cast<WORD>(brushes_.size());
      brushes_[color] = index;
      Begin(kMetaCreateBrushIndirect, 4);
      w_.U16(kBrushSolid);
      w_.U32(color);
      w_.U16(0);  // hatch
      } else {
      index = found->second;
    }
    // selected_ starts at -1, which equals no slot, so even the brush in slot 0 gets its select
    // record the first time.
    if (selected_ == index) return;
    selected_ = index;
    Record(kMetaSelectObject, {index});
  }

  void PatBlt(const RECT& device) {
    // Width and height are tested as well as the corner: edges at -20000 and 20000 both fit, but
    // the width of 40000 does not.
    for (long long v : {device.left, device.top, device.right - device.left, device.bottom - device.top})
      ok = ok && Fits16(v);
    if (!ok) return;
    Begin(kMetaPatBlt, 6);
    w_.U32(PATCOPY);
    // A metafile record holds its parameters in the reverse of the call's order, so height comes
    // first and left last.
    w_.I16(static_cast<SHORT>(device.bottom - device.top));
    w_.I16(static_cast<SHORT>(device.right - device.left));
    w_.I16(static_cast<SHORT>(device.top));
    w_.I16(static_cast<SHORT>(device.left));
  }

  // source: x, y, width, height; destination the same.
  void StretchDib(DWORD rop, const LONG (&source)[4], const LONG (&dest)[4], const BITMAPINFOHEADER& header,
                  const BYTE* bits, size_t bitsSize) {
    for (LONG v : source) ok = ok && Fits16(v);
    for (LONG v : dest) ok = ok && Fits16(v);
    if (!ok) return;
    // Counted in 16-bit words: two for the raster operation, one for the colour usage, eight
    // coordinates, then the bitmap. With 16 bytes of rows this is 11 + (40 + 16) / 2 = 39, and
    // Begin adds 3. An odd bitsSize would make the count wrong.
    Begin(kMetaStretchDib, 3 + 8 + (sizeof header + bitsSize) / 2);
    w_.U32(rop);
    w_.U16(DIB_RGB_COLORS);
    for (LONG v : {source[3], source[2], source[1], source[0], dest[3], dest[2], dest[1], dest[0]})
      w_.I16(static_cast<SHORT>(v));
    BITMAPINFOHEADER h = header;
    // The source may carry a longer header, of which only this structure is written, and its image
    // size may be zero, so both sizes are set to what really follows.
    h.biSize = sizeof h;
    h.biSizeImage = static_cast<DWORD>(bitsSize);
    w_.Bytes(&h, sizeof h);
    w_.Bytes(bits, bitsSize);
  }

  // The whole metafile: header, records, end record.
  std::vector<BYTE> Finish() {
    // The end record goes into the body before the sizes are taken, so they include it. A second
    // call would append another one.
    Begin(kMetaEof, 0);
    std::vector<BYTE> out;
    Writer w(out);
    w.U16(1);  // in memory
    w.U16(kHeaderWords);
    w.U16(0x0300);
    // The size in words, this header included. With only the three window records the body is 4 +
    // 5 + 5 + 3 = 17 words, which gives 26.
    w.U32(static_cast<DWORD>((body_.size()) / 2 + kHeaderWords));
    w.U16(static_cast<WORD>(brushes_.size()));
    w.U32(maxRecord_);
    w.U16(0);
    w.Bytes(body_.data(), body_.size());
    return out;
  }

 private:
  // Starts a record with its size in words, the three words of size and function included. The
  // caller must then write exactly paramWords words, because a reader finds the next record by
  // this size.
  void Begin(WORD function, size_t paramWords) {
    const DWORD words = static_cast<DWORD>(3 + paramWords);
    w_.U32(words);
    w_.U16(function);
    maxRecord_ = std::max(maxRecord_, words);
  }
  std::vector<BYTE> body_;
  Writer w_{body_};
  DWORD maxRecord_ = 0;
  std::map<COLORREF, WORD> brushes_;
  int selected_ = -1;
};

// For example 2540, one inch, on a device of 1024 pixels across 320 mm gives 81.28, rounded to 81.
// deviceMm must not be zero.
long long RoundPixels(LONG hundredthsMm, LONG devicePixels, LONG deviceMm) {
  return std::llround(static_cast<double>(hundredthsMm) * devicePixels / (deviceMm * 100.0));
}

// The pattern fill of an EMR_BITBLT record (other raster operations and
// fills from a source bitmap have no counterpart here).
void ConvertBitBlt(Reader& r, size_t at, DWORD size, POINT origin, const StockBrush* brush, WmfBuilder& out) {
  constexpr DWORD kBitBltSize = 100;
  // Offset 40 holds the raster operation and 84 the offset of a source bitmap, zero when there is
  // none. A record that fails a test is skipped without failing the conversion.
  if (size < kBitBltSize || r.U32(at + 40) != PATCOPY || r.U32(at + 84) != 0 || !brush || brush->hollow) return;
  const LONG x = r.I32(at + 24) - origin.x, y = r.I32(at + 28) - origin.y;
  out.SelectBrush(brush->color);
  out.PatBlt({x, y, x + r.I32(at + 32), y + r.I32(at + 36)});
}

void ConvertStretchDIBits(const std::vector<BYTE>& emf, Reader& r, size_t at, DWORD size, POINT origin,
                          WmfBuilder& out) {
  constexpr DWORD kFixedSize = 80;
  if (size < kFixedSize) return;
  const DWORD offBmi = r.U32(at + 48), cbBmi = r.U32(at + 52), offBits = r.U32(at + 56), cbBits = r.U32(at + 60);
  // Each offset is compared with the size before it is subtracted. Adding instead could wrap in 32
  // bits: 0xFFFFFFF0 + 0x28 is 0x18, which would pass as a small end.
  if (r.U32(at + 64) != DIB_RGB_COLORS || cbBmi < sizeof(BITMAPINFOHEADER) || offBmi > size ||
      size - offBmi < cbBmi || offBits > size || size - offBits < cbBits)
    return;
  BITMAPINFO info{};
  std::copy_n(emf.data() + at + offBmi, sizeof(BITMAPINFOHEADER), reinterpret_cast<BYTE*>(&info.bmiHeader));
  if (!SupportedBitmapInfo(&info) || cbBits < BitmapRowsSize(info.bmiHeader)) return;
  const LONG source[4] = {r.I32(at + 32), r.I32(at + 36), r.I32(at + 40), r.I32(at + 44)};
  const LONG dest[4] = {r.I32(at + 24) - origin.x, r.I32(at + 28) - origin.y, r.I32(at + 72), r.I32(at + 76)};
  out.StretchDib(r.U32(at + 68), source, dest, info.bmiHeader, emf.data() + at + offBits,
                 BitmapRowsSize(info.bmiHeader));
}

// The metafile's records in device pixels, after a window that covers its
// frame; empty when a value does not fit the format.
std::vector<BYTE> Convert(const std::vector<BYTE>& emf, int mapMode) {
  Reader r(emf.data(), emf.size());
  const RECTL frame = r.Rect(24);
  LONG devX = r.I32(72), devY = r.I32(76), mmX = r.I32(80), mmY = r.I32(84);
  // These are divisors in RoundPixels. All four are replaced together, so that pixels and
  // millimetres describe the same device.
  if (devX <= 0 || devY <= 0 || mmX <= 0 || mmY <= 0) {
    devX = kDisplayWidth, devY = kDisplayHeight, mmX = kDisplayWidthMm, mmY = kDisplayHeightMm;
  }
  WmfBuilder out;
  const long long left = RoundPixels(frame.left, devX, mmX), top = RoundPixels(frame.top, devY, mmY);
  // The extent is the distance between the rounded edges, at least 1, since a window without
  // extent cannot be scaled. A frame from 0 to 10 on 1024 pixels across 320 mm rounds to 0 and 0,
  // so it gets 1.
  const long long width = std::max(1LL, RoundPixels(frame.right, devX, mmX) - left);
  const long long height = std::max(1LL, RoundPixels(frame.bottom, devY, mmY) - top);
  out.Record(kMetaSetMapMode, {mapMode});
  out.Record(kMetaSetWindowOrg, {top, left});
  out.Record(kMetaSetWindowExt, {height, width});

  POINT origin{0, 0};
  const StockBrush* brush = FindStockBrush(WHITE_BRUSH);
  const DWORD total = r.U32(48);
  // Starts behind the header record, whose own size is at offset 4.
  for (DWORD at = r.U32(4); at < total && out.ok;) {
    const DWORD type = r.U32(at), size = r.U32(at + 4);
    switch (type) {
      // The origin is not written as a record but subtracted from later coordinates: with an
      // origin at x 100, a fill at 120 lands at 20.
      case kEmrSetWindowOrgEx: origin = {r.I32(at + 8), r.I32(at + 12)}; break;
      case kEmrSelectObject: {
        const DWORD index = r.U32(at + 8);
        // Objects the metafile created itself are not converted: fills with them are left out.
        brush = (index & kStockObjectFlag) ? FindStockBrush(static_cast<int>(index & ~kStockObjectFlag)) : nullptr;
        break;
      }
      case kEmrBitBlt: ConvertBitBlt(r, at, size, origin, brush, out); break;
      case kEmrStretchDIBits: ConvertStretchDIBits(emf, r, at, size, origin, out); break;
      default: break;
    }
    at += size;
  }
  if (!out.ok || r.Failed()) return {};
  return out.Finish();
}

}  // namespace

// The table stays locked throughout, as the conversion reads the metafile's bytes in place. The
// reference must be a device context, but its measurements are not used: Convert takes them from
// the metafile's header.
UINT GetWinMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE buffer, INT mapMode, HDC reference) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto source = table.FindOf<Metafile>(metafile, {Kind::Metafile});
  if (!source) return 0;
  if (!table.FindOf<DC>(reference, {Kind::DisplayDC, Kind::MemoryDC, Kind::MetafileDC})) return 0;
  if (mapMode != MM_TEXT && mapMode != MM_ISOTROPIC && mapMode != MM_ANISOTROPIC) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  std::vector<BYTE> wmf = Convert(source->bytes, mapMode);
  if (wmf.empty()) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  return CopyBytesOut(wmf, size, buffer);
}

namespace vorm::win {

// Converts towards zero: at 1440 units per inch, 1000 gives 566.93 and becomes 566, and -1000
// becomes -566. The output is written only when all four values fit.
bool FrameInUnits(const RECTL& frame, WORD unitsPerInch, RECT* out) {
  // Inches per hundredth of a millimetre.
  constexpr double kInchesPerUnit = 0.0003937007874015748;
  LONG converted[4];
  const LONG coordinates[4] = {frame.left, frame.top, frame.right, frame.bottom};
  for (int i = 0; i < 4; ++i) {
    const double v = std::trunc(coordinates[i] * kInchesPerUnit * unitsPerInch);
    if (!Fits16(static_cast<long long>(std::clamp(v, -1e9, 1e9)))) return false;
    converted[i] = static_cast<LONG>(v);
  }
  *out = {converted[0], converted[1], converted[2], converted[3]};
  return true;
}

std::vector<BYTE> PlaceableMetafileHeader(const RECT& frame, WORD unitsPerInch) {
  for (LONG v : {frame.left, frame.top, frame.right, frame.bottom})
    if (!Fits16(v)) return {};
  if (unitsPerInch == 0) return {};
  std::vector<BYTE> out;
  gdi::Writer w(out);
  w.U32(kPlaceableMetafileKey);
  w.U16(0);  // handle
  for (LONG v : {frame.left, frame.top, frame.right, frame.bottom}) w.I16(static_cast<SHORT>(v));
  w.U16(unitsPerInch);
  w.U32(0);  // reserved
  WORD checksum = 0;
  // The checksum is the exclusive or of the ten little-endian words before it, so it must be
  // computed before it is appended itself.
  for (size_t i = 0; i < out.size(); i += 2) checksum ^= static_cast<WORD>(out[i] | out[i + 1] << 8);
  w.U16(checksum);
  return out;
}

bool WritePlaceableMetafile(const std::string& path, const RECT& frame, WORD unitsPerInch,
                            const std::vector<BYTE>& records) {
  // The header is built first, so a refused frame returns before anything is written.
  const std::vector<BYTE> header = PlaceableMetafileHeader(frame, unitsPerInch);
  if (header.empty()) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return gdi::WriteFileBytes(path, {&header, &records});
}

}  // namespace vorm::win
