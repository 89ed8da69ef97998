// Device contexts and metafiles, as far as picture conversion uses them: the
// display's context, memory contexts drawing into a 24-bit DIB section,
// enhanced metafiles recorded in memory (or into a file when closed), read
// from and copied to files, and their conversion into Windows-metafile
// records. Beside them, the writer of placeable Windows metafiles that the
// picture export and the imaging control share.
//
// Nothing is shown on a screen: the display is a reference device of
// 1920 x 1080 pixels at 96 pixels per inch (508 x 286 millimetres), and
// drawing on its context changes nothing. Files are the public EMF and WMF
// formats (little-endian), so other programs read what is written here.
//
// Failures are the platform's: a handle that is not open, or not of the kind
// a call expects, fails the call with 0, FALSE or null and the last error
// ERROR_INVALID_HANDLE; a metafile file that is not a well-formed EMF is
// refused with ERROR_INVALID_DATA. Nothing crashes on a bad handle or a
// damaged file. Only the mapping modes MM_TEXT, MM_ISOTROPIC and
// MM_ANISOTROPIC are served, with the window and viewport extents 1:1 (no
// call here changes them), and only the stock brushes; other requests fail
// with ERROR_NOT_SUPPORTED.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/winerror.h"

struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
using HGDIOBJ = void*;

using RECTL = RECT;
using SIZEL = SIZE;
using POINTL = POINT;

// Mapping modes.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH

// GetDeviceCaps indexes.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Raster operations.
#define SRCCOPY 0x00CC0020u
#define PATCOPY 0x00F00021u

#define DIB_RGB_COLORS 0
#define BI_RGB 0

#define ENHMETA_SIGNATURE 0x464D4520u

#pragma pack(push, 2)
struct ENHMETAHEADER {
  DWORD iType;           // EMR_HEADER
  DWORD nSize;           // size of the header record in bytes
  RECTL rclBounds;       // what was drawn, device units, inclusive
  RECTL rclFrame;        // the picture's frame, hundredths of a millimetre, inclusive
  DWORD dSignature;      // ENHMETA_SIGNATURE
  DWORD nVersion;        // 0x10000
  DWORD nBytes;          // size of the metafile
  DWORD nRecords;
  WORD nHandles;         // object table size, index 0 included
  WORD sReserved;
  DWORD nDescription;    // characters of the description (UTF-16), 0 when none
  DWORD offDescription;  // its offset from the start of the record
  DWORD nPalEntries;
  SIZEL szlDevice;       // reference device, pixels
  SIZEL szlMillimeters;  // reference device, millimetres
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZEL szlMicrometers;  // reference device, micrometres
};
#pragma pack(pop)
static_assert(sizeof(ENHMETAHEADER) == 108, "the header record of the file format");

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows from the bottom up
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the bitmap header of the file formats");

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// The display's context: CreateDCA with the driver "DISPLAY", or GetDC with
// no window (a window's context is the display's as well). Other drivers
// fail with ERROR_NOT_SUPPORTED.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// A memory context, drawing into the bitmap selected into it (at first a
// 1 x 1 stock bitmap). The reference may be null (the display).
HDC CreateCompatibleDC(HDC reference);
// Deletes a display or memory context; a metafile's context ends with
// CloseEnhMetaFile instead.
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);

// A 24-bit, uncompressed DIB section (other formats: ERROR_NOT_SUPPORTED),
// white at first; *bits receives its pixel rows. It lives until
// DeleteObject, which refuses it while a context holds it selected.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Selects a stock brush or, into a memory context, a bitmap; returns the
// object it replaces, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);  // stock objects stay
HGDIOBJ GetStockObject(int index);  // the brushes above

int SetMapMode(HDC dc, int mode);  // the previous mode; 0 on failure
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
// Fills the rectangle (right and bottom edges excluded) with the brush; a
// recording context records it. Non-zero on success.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Draws a 24-bit DIB into the destination rectangle; only a recording
// context keeps it (a memory context refuses it with ERROR_NOT_SUPPORTED, the
// display draws nothing). Returns the number of rows drawn, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// Starts recording an enhanced metafile: `frame` in hundredths of a
// millimetre (null: the bounds of what is drawn), `file` null for a metafile
// in memory, else the file written when it is closed. The description, when
// given and not empty, is "application\0picture\0\0".
HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT* frame, LPCSTR description);
// Ends recording and gives the metafile (null when its file cannot be written).
HENHMETAFILE CloseEnhMetaFile(HDC dc);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// A copy in memory (`file` null) or in a file, which is replaced.
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, LPCSTR file);
// Opens a metafile file (a well-formed EMF; anything else fails).
HENHMETAFILE GetEnhMetaFileA(LPCSTR file);
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits);
// With a null buffer: the size needed; else the bytes copied, 0 on failure.
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE buffer);
// The metafile as Windows-metafile records for the mapping mode (MM_TEXT,
// MM_ISOTROPIC or MM_ANISOTROPIC) in the reference context's pixels: a
// window origin and extent that cover the frame, then the fills and
// bitmaps of the metafile. Records without a counterpart here are left out.
// A coordinate that does not fit the format's 16 bits fails the conversion
// (ERROR_INVALID_DATA) rather than being cut. With a null buffer: the
// size needed; else the bytes copied, 0 on failure.
UINT GetWinMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE buffer, INT mapMode, HDC reference);

#define CreateDC CreateDCA
#define CreateEnhMetaFile CreateEnhMetaFileA
#define CopyEnhMetaFile CopyEnhMetaFileA
#define GetEnhMetaFile GetEnhMetaFileA

namespace vorm::win {

// The key that opens a placeable metafile file, before its 22-byte header.
constexpr DWORD kPlaceableMetafileKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableHeaderSize = 22;

// A metafile frame (hundredths of a millimetre) in units of `unitsPerInch`:
// each coordinate converted through inches and truncated toward zero. False
// when a coordinate leaves the placeable header's signed 16 bits.
bool FrameInUnits(const RECTL& frame, WORD unitsPerInch, RECT* out);

// The placeable header for a frame in units of `unitsPerInch`, its last word
// the exclusive-or of the ten before it. Empty when a coordinate leaves the
// signed 16 bits (never wrapped).
std::vector<BYTE> PlaceableMetafileHeader(const RECT& frame, WORD unitsPerInch);

// Writes a placeable metafile: the header, then the Windows-metafile records
// (as GetWinMetaFileBits gives them). The file is replaced. False when the
// frame is out of range or the file cannot be written.
bool WritePlaceableMetafile(const std::string& path, const RECT& frame, WORD unitsPerInch,
                            const std::vector<BYTE>& records);

}  // namespace vorm::win
