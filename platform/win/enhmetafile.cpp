// Enhanced metafiles: ending a recording (the header record is written
// then), metafiles in memory and in files, their header and bytes. A file
// that is not a well-formed EMF is refused (ERROR_INVALID_DATA), so what a
// handle holds can always be walked record by record.
#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/win/files.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/lasterror.h"

using namespace vorm::win::gdi;

namespace {

// Metafiles larger than this are not read from files.
constexpr std::streamoff kLargestMetafile = std::streamoff{1} << 30;

// The 0.01-millimetre frame of what was drawn, for a recording without one.
RECTL FrameOfBounds(const MetafileDC& dc) {
  // With nothing drawn there are no bounds to convert, so the frame is empty.
  if (!dc.drawn) return {0, 0, 0, 0};
  auto mm = [](LONG pixels, LONG devicePixels, LONG deviceMm) {
    // Widened before multiplying so the product cannot overflow a LONG. On a display 1000 pixels
    // and 250 mm wide, pixel 100 becomes 100 * 250 * 100 / 1000 = 2500, or 25 mm.
    return static_cast<LONG>(static_cast<long long>(pixels) * deviceMm * 100 / devicePixels);
  };
  // The bounds include their last pixel, so 1 is added at right and bottom to put the frame on
  // that pixel's far edge.
  return {mm(dc.bounds.left, kDisplayWidth, kDisplayWidthMm), mm(dc.bounds.top, kDisplayHeight, kDisplayHeightMm),
          mm(dc.bounds.right + 1, kDisplayWidth, kDisplayWidthMm),
          mm(dc.bounds.bottom + 1, kDisplayHeight, kDisplayHeightMm)};
}

// Lays out header, description, recorded records and end record in that order. The sizes are
// worked out first because the header states the total before the rest is written.
std::vector<BYTE> Assemble(const MetafileDC& dc) {
  std::vector<BYTE> out;
  Writer w(out);
  const DWORD descriptionBytes = static_cast<DWORD>(dc.description.size() * 2);
  // The description takes two bytes a character, rounded up to a multiple of 4 as records require:
  // 5 characters are 10 bytes and occupy 12. The padding loop below must agree with this.
  const DWORD headerSize = sizeof(ENHMETAHEADER) + ((descriptionBytes + 3) & ~DWORD{3});
  constexpr DWORD kEofSize = 20;
  const DWORD total = headerSize + static_cast<DWORD>(dc.records.size()) + kEofSize;
  w.U32(kEmrHeader);
  w.U32(headerSize);
  w.Rect(dc.bounds);
  w.Rect(dc.hasFrame ? dc.frame : FrameOfBounds(dc));
  w.U32(ENHMETA_SIGNATURE);
  w.U32(0x10000);  // version
  w.U32(total);
  w.U32(dc.recordCount + 2);  // with the header and the end
  w.U16(1);                   // object table: index 0 only, stock objects are not counted
  w.U16(0);
  w.U32(static_cast<DWORD>(dc.description.size()));
  // The description directly follows the fixed header, so its offset is the structure's size, or 0
  // when there is none.
  w.U32(descriptionBytes ? sizeof(ENHMETAHEADER) : 0);
  w.U32(0);  // palette entries
  w.I32(kDisplayWidth);
  w.I32(kDisplayHeight);
  w.I32(kDisplayWidthMm);
  w.I32(kDisplayHeightMm);
  w.U32(0);  // no pixel format
  w.U32(0);
  w.U32(0);  // no OpenGL records
  // The display size again, in micrometres.
  w.I32(kDisplayWidthMm * 1000);
  w.I32(kDisplayHeightMm * 1000);
  for (char16_t c : dc.description) w.U16(c);
  while (w.Size() % 4) w.U8(0);
  w.Bytes(dc.records.data(), dc.records.size());
  // Five 32-bit fields make up the 20 bytes of kEofSize; the size is repeated at the end of the
  // record.
  w.U32(kEmrEof);
  w.U32(kEofSize);
  w.U32(0);     // palette entries
  w.U32(0x10);  // their offset
  w.U32(kEofSize);
  return out;
}

// Does not check the bytes: callers pass assembled, already held or validated data.
HENHMETAFILE AddMetafile(Table& table, std::vector<BYTE> bytes) {
  return static_cast<HENHMETAFILE>(table.Add(std::make_shared<Metafile>(std::move(bytes))));
}

// A metafile from outside: well-formed, cut to the size it states.
HENHMETAFILE AddForeignMetafile(Table& table, std::vector<BYTE> bytes) {
  if (!WellFormedMetafile(bytes)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // Offset 48 holds the stated total. The check above has shown it is no larger than the buffer,
  // so this only cuts trailing bytes.
  bytes.resize(Reader(bytes.data(), bytes.size()).U32(48));
  return AddMetafile(table, std::move(bytes));
}

// Callers hold the table's mutex. The shared pointer keeps the object alive even if its handle is
// removed meanwhile.
std::shared_ptr<Metafile> FindMetafile(Table& table, HENHMETAFILE metafile) {
  return table.FindOf<Metafile>(metafile, {Kind::Metafile});
}

// Copies `bytes` into the caller's buffer: with no buffer, the size needed.
UINT CopyOut(const BYTE* bytes, size_t size, UINT bufferSize, BYTE* buffer) {
  if (!buffer) return static_cast<UINT>(size);
  // A buffer that is too small gets nothing, not a truncated copy.
  if (bufferSize < size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(bytes, bytes + size, buffer);
  return static_cast<UINT>(size);
}

}  // namespace

namespace vorm::win::gdi {

// Replaces an existing file and writes the parts one after another.
bool WriteFileBytes(const std::string& path, std::initializer_list<const std::vector<BYTE>*> parts) {
  std::ofstream out(vorm::win::ToLinuxPath(path), std::ios::binary | std::ios::trunc);
  if (!out) {
    vorm::win::SetFileError(errno, path);
    return false;
  }
  for (const std::vector<BYTE>* part : parts)
    out.write(reinterpret_cast<const char*>(part->data()), static_cast<std::streamsize>(part->size()));
  // Closing flushes buffered data, so a full disk may show only here. A stream stays failed after
  // an error, so one test afterwards covers the writes as well.
  out.close();
  if (!out) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

// Walks the records by their stated sizes up to the stated total; bytes beyond the total are
// allowed.
bool WellFormedMetafile(const std::vector<BYTE>& bytes) {
  Reader r(bytes.data(), bytes.size());
  if (r.U32(0) != kEmrHeader || r.U32(40) != ENHMETA_SIGNATURE || r.Failed()) return false;
  const DWORD headerSize = r.U32(4);
  const DWORD total = r.U32(48);
  // 88 bytes reach through the display size in millimetres, so shorter headers without the later
  // fields pass. GetEnhMetaFileHeader relies on the header lying within the bytes.
  if (headerSize < 88 || total > bytes.size() || headerSize > total) return false;
  DWORD at = 0;
  DWORD last = 0;
  while (at < total) {
    const DWORD type = r.U32(at);
    const DWORD size = r.U32(at + 4);
    // The minimum of 8 covers type and size and guarantees progress, as a size of 0 would loop
    // forever. Comparing with `total - at` avoids overflow in `at + size`: at 100 of 120, a size
    // of 24 is refused.
    if (size < 8 || size % 4 || size > total - at) return false;
    last = type;
    at += size;
  }
  return last == kEmrEof;
}

}  // namespace vorm::win::gdi

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto recorder = table.FindOf<MetafileDC>(dc, {Kind::MetafileDC});
  if (!recorder) return nullptr;
  // The recording handle ends here, even if writing the file fails below. `recorder` still owns
  // the data, so assembling it afterwards works.
  table.Remove(dc);
  std::vector<BYTE> bytes = Assemble(*recorder);
  if (!recorder->file.empty() && !WriteFileBytes(recorder->file, {&bytes})) return nullptr;
  return AddMetafile(table, std::move(bytes));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  // Looking it up by kind first keeps handles of other object types from being removed.
  if (!FindMetafile(table, metafile)) return FALSE;
  table.Remove(metafile);
  return TRUE;
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, LPCSTR file) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto source = FindMetafile(table, metafile);
  if (!source) return nullptr;
  if (file && !WriteFileBytes(file, {&source->bytes})) return nullptr;
  // The bytes are copied, so either handle can be deleted without affecting the other. A null file
  // name makes a copy in memory only.
  return AddMetafile(table, source->bytes);
}

HENHMETAFILE GetEnhMetaFileA(LPCSTR file) {
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::ifstream in(vorm::win::ToLinuxPath(file), std::ios::binary);
  if (!in) {
    vorm::win::SetFileError(errno, file);
    return nullptr;
  }
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure, which the test below refuses together with oversized files, before
  // any memory is allocated.
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kLargestMetafile) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  in.seekg(0);
  std::vector<BYTE> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (!in) {
    SetLastError(ERROR_READ_FAULT);
    return nullptr;
  }
  // The table is locked only now, so reading a slow file does not hold up other users of the
  // table.
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  return AddForeignMetafile(table, std::move(bytes));
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits) {
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  // Copies the data, so the caller keeps its own buffer; `size` bytes must be readable there.
  return AddForeignMetafile(table, std::vector<BYTE>(bits, bits + size));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto source = FindMetafile(table, metafile);
  if (!source) return 0;
  // A header record of an older, shorter form reads with the later fields 0.
  ENHMETAHEADER full{};
  const size_t recordSize = Reader(source->bytes.data(), source->bytes.size()).U32(4);
  // The first record also holds the description, so it can exceed the structure: a record of 120
  // bytes is limited to the 108 of the structure.
  const size_t known = std::min(recordSize, sizeof full);
  std::copy_n(source->bytes.data(), known, reinterpret_cast<BYTE*>(&full));
  // Without a buffer the result is the size available, whatever `size` says.
  if (!header) return static_cast<UINT>(known);
  const size_t copied = std::min<size_t>(size, known);
  std::copy_n(reinterpret_cast<const BYTE*>(&full), copied, reinterpret_cast<BYTE*>(header));
  return static_cast<UINT>(copied);
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE buffer) {
  Table& table = Objects();
  std::lock_guard lock(table.mutex);
  auto source = FindMetafile(table, metafile);
  if (!source) return 0;
  return CopyOut(source->bytes.data(), source->bytes.size(), size, buffer);
}

namespace vorm::win::gdi {

// Makes the file-local CopyOut usable from other sources, with the same results for a null or
// short buffer.
UINT CopyBytesOut(const std::vector<BYTE>& bytes, UINT size, BYTE* buffer) {
  return CopyOut(bytes.data(), bytes.size(), size, buffer);
}

}  // namespace vorm::win::gdi
