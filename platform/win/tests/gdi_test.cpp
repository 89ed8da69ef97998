/*
 * Records drawing into enhanced metafiles, turns them into Windows metafiles and checks the
 * resulting bytes at fixed offsets, along with the placeable file header, memory contexts, stale
 * handles and damaged files. A recording context becomes a metafile when CloseEnhMetaFile ends it;
 * GetWinMetaFileBits then converts that metafile, and WmfRecords walks the bytes so tests can look
 * at single records. Metafile handles are deleted by the tests that made them, and the display
 * context is given back by whoever asked for it.
 */
#include "platform/win/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/win/lasterror.h"

namespace {

using Bytes = std::vector<BYTE>;

// Both bytes are read with at(), so an offset past the end throws and fails the test instead of
// reading other memory. The low byte comes first: D7 CD gives 0xCDD7.
unsigned U16(const Bytes& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
unsigned long U32(const Bytes& b, size_t at) { return U16(b, at) | static_cast<unsigned long>(U16(b, at + 2)) << 16; }
int I16(const Bytes& b, size_t at) { return static_cast<int16_t>(U16(b, at)); }

Bytes FileBytes(const std::string& path) {
  const std::string text = vorm::testing::ReadFile(path);
  return Bytes(text.begin(), text.end());
}

// A white picture recorded as the picture export records its blank one.
HENHMETAFILE RecordBlank(const RECT& frame) {
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateEnhMetaFileA(display, nullptr, &frame, "");
  EXPECT_TRUE(dc);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  EXPECT_TRUE(FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  EXPECT_TRUE(SetWindowOrgEx(dc, 0, 0, nullptr));
  // Closing ends the recording context, so only the display context is left to delete; the caller
  // deletes the metafile.
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  EXPECT_TRUE(DeleteDC(display));
  return metafile;
}

Bytes WinMetafileBits(HENHMETAFILE metafile) {
  HDC display = GetDC(nullptr);
  // Asked with no buffer for the size first, then for the bytes. Size 0 means that the conversion
  // failed, and the result stays empty.
  const UINT size = GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, display);
  Bytes bits(size);
  if (size) {
    EXPECT_EQ(GetWinMetaFileBits(metafile, size, bits.data(), MM_ANISOTROPIC, display), size);
  }
  ReleaseDC(nullptr, display);
  return bits;
}

// The records of a Windows metafile: function and offset of each.
std::vector<std::pair<unsigned, size_t>> WmfRecords(const Bytes& wmf) {
  std::vector<std::pair<unsigned, size_t>> records;
  // The header states its own length in 16-bit words, 9 in these files, so records start at byte
  // 18.
  for (size_t at = U16(wmf, 2) * 2; at < wmf.size();) {
    const size_t words = U32(wmf, at);
    records.emplace_back(U16(wmf, at + 4), at);
    // A record has at least 3 words, two for its size and one for its function. A smaller size
    // ends the walk, as 0 would keep it at the same place for good.
    if (words < 3) break;
    at += words * 2;
  }
  return records;
}

TEST(Gdi, RecordedMetafileHasTheFileFormatAndReadsBackFromItsFile) {
  HENHMETAFILE metafile = RecordBlank({0, 0, 1, 1});
  ASSERT_TRUE(metafile);
  ENHMETAHEADER header{};
  ASSERT_EQ(GetEnhMetaFileHeader(metafile, 0, nullptr), sizeof header);
  ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof header);
  EXPECT_EQ(header.iType, 1u);
  EXPECT_EQ(header.dSignature, ENHMETA_SIGNATURE);
  EXPECT_EQ(header.rclFrame.left, 0);
  EXPECT_EQ(header.rclFrame.right, 1);
  EXPECT_EQ(header.rclFrame.bottom, 1);
  EXPECT_EQ(header.nRecords, 5u);  // header, map mode, fill, window origin, end
  EXPECT_EQ(header.szlDevice.cx, 1920);
  EXPECT_EQ(header.szlMillimeters.cx, 508);

  const std::string path = vorm::testing::NewFolder("emf") + "/blank.emf";
  HENHMETAFILE copy = CopyEnhMetaFileA(metafile, path.c_str());
  ASSERT_TRUE(copy);
  const Bytes file = FileBytes(path);
  ASSERT_EQ(file.size(), header.nBytes);
  EXPECT_EQ(U32(file, 40), ENHMETA_SIGNATURE);
  // The end record takes 20 bytes, so its type is found that far from the end of the file.
  EXPECT_EQ(U32(file, file.size() - 20), 14u);  // EMR_EOF ends it
  Bytes inMemory(GetEnhMetaFileBits(metafile, 0, nullptr));
  GetEnhMetaFileBits(metafile, static_cast<UINT>(inMemory.size()), inMemory.data());
  EXPECT_EQ(file, inMemory);

  HENHMETAFILE reread = GetEnhMetaFileA(path.c_str());
  ASSERT_TRUE(reread);
  ENHMETAHEADER again{};
  GetEnhMetaFileHeader(reread, sizeof again, &again);
  EXPECT_EQ(std::memcmp(&again, &header, sizeof header), 0);
  for (HENHMETAFILE h : {metafile, copy, reread}) EXPECT_TRUE(DeleteEnhMetaFile(h));
}

TEST(Gdi, RecordsBecomeWindowsMetafileRecords) {
  // A picture of 96 x 48 pixels (one inch by half an inch) with a black fill
  // drawn through a moved window origin.
  const RECT frame{0, 0, 2540, 1270};
  HDC display = GetDC(nullptr);
  HDC dc = CreateEnhMetaFileA(display, nullptr, &frame, nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 10, 5, nullptr);
  // The origin (10, 5) is taken off when drawing, so the fill lands at x 20 - 10 = 10 and y 10 - 5
  // = 5, 20 wide and 20 high. The checks on function 0x061D read these numbers.
  const RECT black{20, 10, 40, 30};
  FillRect(dc, &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  ReleaseDC(nullptr, display);

  const Bytes wmf = WinMetafileBits(metafile);
  ASSERT_GE(wmf.size(), 18u);
  EXPECT_EQ(U16(wmf, 2), 9u);            // header words
  EXPECT_EQ(U16(wmf, 4), 0x0300u);       // version
  EXPECT_EQ(U32(wmf, 6) * 2, wmf.size());  // size in words
  EXPECT_EQ(U16(wmf, 10), 1u);           // one brush
  std::vector<unsigned> functions;
  for (auto [function, at] : WmfRecords(wmf)) {
    functions.push_back(function);
    if (function == 0x0103) {
      EXPECT_EQ(U16(wmf, at + 6), unsigned{MM_ANISOTROPIC});
    }
    if (function == 0x020C) {  // window extent: y, then x
      // The frame is in hundredths of a millimetre: 2540 is 25.4 mm, and at 1920 pixels for 508 mm
      // that is 96 pixels; 1270 gives 48.
      EXPECT_EQ(I16(wmf, at + 6), 48);
      EXPECT_EQ(I16(wmf, at + 8), 96);
    }
    if (function == 0x02FC) {
      EXPECT_EQ(U32(wmf, at + 8), 0u);  // black
    }
    if (function == 0x061D) {  // height, width, y, x
      EXPECT_EQ(I16(wmf, at + 10), 20);
      EXPECT_EQ(I16(wmf, at + 12), 20);
      EXPECT_EQ(I16(wmf, at + 14), 5);
      EXPECT_EQ(I16(wmf, at + 16), 10);
    }
  }
  // A whole comparison, so a missing, added or moved record fails even if the checks in the loop
  // pass.
  EXPECT_EQ(functions, (std::vector<unsigned>{0x0103, 0x020B, 0x020C, 0x02FC, 0x012D, 0x061D, 0x0000}));
  DeleteEnhMetaFile(metafile);
}

TEST(Gdi, BitmapDrawnIntoAMetafileTravelsIntoTheWindowsMetafile) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Two rows of two 3-byte pixels; 6 bytes are padded to 8, as bitmap rows fill whole 4-byte
  // units, which makes 16.
  const BYTE pixels[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  const RECT frame{0, 0, 53, 53};
  HDC display = GetDC(nullptr);
  HDC dc = CreateEnhMetaFileA(display, nullptr, &frame, nullptr);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  ReleaseDC(nullptr, display);

  const Bytes wmf = WinMetafileBits(metafile);
  bool found = false;
  for (auto [function, at] : WmfRecords(wmf)) {
    if (function != 0x0F43) continue;
    found = true;
    EXPECT_EQ(U32(wmf, at + 6), SRCCOPY);
    EXPECT_EQ(I16(wmf, at + 12), 2);  // source height
    // The bitmap header follows 28 bytes into the record, and the pixels follow its 40 bytes. They
    // have to arrive unchanged, padding included.
    const size_t dib = at + 28;
    EXPECT_EQ(U32(wmf, dib), 40u);
    EXPECT_EQ(U16(wmf, dib + 14), 24u);
    EXPECT_TRUE(std::equal(pixels, pixels + 16, wmf.begin() + static_cast<long>(dib) + 40));
  }
  EXPECT_TRUE(found);
  DeleteEnhMetaFile(metafile);
}

TEST(Gdi, PlaceableHeaderChecksAndKeepsTheFrameInSixteenBits) {
  const std::vector<BYTE> empty = vorm::win::PlaceableMetafileHeader({0, 0, 0, 0}, 1440);
  ASSERT_EQ(empty.size(), vorm::win::kPlaceableHeaderSize);
  EXPECT_EQ(U32(empty, 0), 0x9AC6CDD7u);
  EXPECT_EQ(U16(empty, 14), 1440u);
  // The last word is the exclusive or of the ten before it. The frame is zero, so what counts is
  // 0xCDD7, 0x9AC6 and 1440 (0x05A0), which give 0x52B1.
  EXPECT_EQ(U16(empty, 20), 0x52B1u);

  RECT twips{};
  ASSERT_TRUE(vorm::win::FrameInUnits({0, 0, 2540, 1270}, 1440, &twips));
  EXPECT_EQ(twips.right, 1440);
  EXPECT_EQ(twips.bottom, 720);
  // -1 x 1440 / 2540 is about -0.57; rounding down would give -1 instead of 0.
  ASSERT_TRUE(vorm::win::FrameInUnits({-1, 0, 1, 1}, 1440, &twips));
  EXPECT_EQ(twips.left, 0);  // truncated toward zero

  // 60 centimetres are more than 32767 twips: refused, never wrapped.
  EXPECT_FALSE(vorm::win::FrameInUnits({0, 0, 60000, 100}, 1440, &twips));
  EXPECT_TRUE(vorm::win::PlaceableMetafileHeader({0, 0, 40000, 10}, 1440).empty());
  const std::string path = vorm::testing::NewFolder("wmf") + "/big.wmf";
  EXPECT_FALSE(vorm::win::WritePlaceableMetafile(path, {0, 0, 40000, 10}, 1440, {}));

  HENHMETAFILE metafile = RecordBlank({0, 0, 1, 1});
  const Bytes records = WinMetafileBits(metafile);
  ASSERT_TRUE(vorm::win::WritePlaceableMetafile(path, {0, 0, 0, 0}, 1440, records));
  const Bytes file = FileBytes(path);
  // The 22 header bytes come first and the records follow as they are, so their version word sits
  // at 22 + 4.
  ASSERT_EQ(file.size(), 22 + records.size());
  EXPECT_EQ(U16(file, 20), 0x52B1u);
  EXPECT_EQ(U16(file, 22 + 4), 0x0300u);
  DeleteEnhMetaFile(metafile);
}

TEST(Gdi, CoordinatesBeyondSixteenBitsFailTheConversion) {
  HDC display = GetDC(nullptr);
  HDC dc = CreateEnhMetaFileA(display, nullptr, nullptr, nullptr);
  // 40000 fits the 32-bit coordinates of an enhanced metafile but not the 16 bits of a Windows
  // metafile, so the failure is expected at conversion, already when only the size is asked for.
  const RECT far{40000, 0, 40010, 10};
  FillRect(dc, &far, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  EXPECT_EQ(GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, display), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  DeleteEnhMetaFile(metafile);
  ReleaseDC(nullptr, display);
}

TEST(Gdi, MemoryContextFillsItsBitmapThroughTheWindowOrigin) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bitmap && bits);
  // Kept because the bitmap can be deleted only after the original is selected back.
  HGDIOBJ original = SelectObject(dc, bitmap);
  ASSERT_TRUE(original);
  SetWindowOrgEx(dc, 1, 1, nullptr);
  const RECT rect{1, 1, 3, 2};  // device (0,0)-(2,1): the top row's first two pixels
  EXPECT_TRUE(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  const auto* p = static_cast<const BYTE*>(bits);
  // Four pixels of 3 bytes make 12 bytes a row. The height is positive, so the top row is stored
  // last, at 36. Bytes 36 to 41 turn black; byte 42, where the third pixel starts, and the bottom
  // row are expected to stay at 255.
  const size_t stride = 12, top = 3 * stride;  // rows run from the bottom up
  EXPECT_EQ(p[top], 0);
  EXPECT_EQ(p[top + 5], 0);
  EXPECT_EQ(p[top + 6], 255);
  EXPECT_EQ(p[0], 255);

  EXPECT_FALSE(DeleteObject(bitmap));  // still selected
  EXPECT_EQ(SelectObject(dc, original), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(Gdi, BadHandlesFailLikeThePlatform) {
  HDC display = GetDC(nullptr);
  HDC recording = CreateEnhMetaFileA(display, nullptr, nullptr, nullptr);
  // recording is used again below as a handle that closing has ended, and closed as one already
  // deleted.
  HENHMETAFILE closed = CloseEnhMetaFile(recording);
  ASSERT_TRUE(DeleteEnhMetaFile(closed));
  auto bogus = reinterpret_cast<HDC>(static_cast<ULONG_PTR>(0x1234));
  const RECT r{0, 0, 1, 1};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  struct Case {
    const char* what;
    long long result;
  } cases[] = {
      {"DeleteDC of an unknown handle", DeleteDC(bogus)},
      {"DeleteDC of a recording context", DeleteDC(CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr))},
      {"CloseEnhMetaFile of the display", reinterpret_cast<long long>(CloseEnhMetaFile(display))},
      {"CloseEnhMetaFile twice", reinterpret_cast<long long>(CloseEnhMetaFile(recording))},
      {"DeleteEnhMetaFile twice", DeleteEnhMetaFile(closed)},
      {"header of a deleted metafile", GetEnhMetaFileHeader(closed, 0, nullptr)},
      {"copy of a deleted metafile", reinterpret_cast<long long>(CopyEnhMetaFileA(closed, nullptr))},
      {"conversion of a deleted metafile", GetWinMetaFileBits(closed, 0, nullptr, MM_ANISOTROPIC, display)},
      {"FillRect on an unknown context", FillRect(bogus, &r, white)},
      {"FillRect with a context as brush", FillRect(display, &r, reinterpret_cast<HBRUSH>(display))},
      {"SetMapMode on an unknown context", SetMapMode(bogus, MM_ANISOTROPIC)},
      {"SetWindowOrgEx on an unknown context", SetWindowOrgEx(bogus, 0, 0, nullptr)},
      {"DeleteObject of a context", DeleteObject(display)},
      {"metafile taken for a context", SetMapMode(reinterpret_cast<HDC>(closed), MM_TEXT)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, 0) << c.what;
  // The calls ran while the table was filled, in its order, so this sees the error left after the
  // last one, not one for each row.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(DeleteDC(display));
}

TEST(Gdi, DamagedOrForeignFilesAreNotOpenedAsMetafiles) {
  const std::string folder = vorm::testing::NewFolder("damaged");
  HENHMETAFILE metafile = RecordBlank({0, 0, 100, 100});
  Bytes good(GetEnhMetaFileBits(metafile, 0, nullptr));
  GetEnhMetaFileBits(metafile, static_cast<UINT>(good.size()), good.data());
  DeleteEnhMetaFile(metafile);

  Bytes truncated(good.begin(), good.end() - 8);
  Bytes zeroSizedRecord = good;
  // The size follows the 4-byte type. A reader that went by a size of 0 would never move past the
  // record.
  zeroSizedRecord[good.size() - 20 + 4] = 0;  // the end record's size
  Bytes statedTooLarge = good;
  // Raises the low byte of the stated file size, held at offset 48.
  statedTooLarge[48] = 0xFF;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"truncated", truncated},
      {"zero-sized record", zeroSizedRecord},
      {"size beyond the file", statedTooLarge},
  };
  for (const auto& c : cases) {
    const std::string path = folder + "/" + c.name + ".emf";
    vorm::testing::WriteFile(path, std::string(c.bytes.begin(), c.bytes.end()));
    EXPECT_FALSE(GetEnhMetaFileA(path.c_str())) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.name;
    EXPECT_FALSE(SetEnhMetaFileBits(static_cast<UINT>(c.bytes.size()), c.bytes.data())) << c.name;
  }
  EXPECT_FALSE(GetEnhMetaFileA((folder + "/missing.emf").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
