// The imaging control "LtServer.ltproxy.1": one picture, driven late-bound
// by dispatch id (or by the member names below), created by ProgID or in
// process as an embedded object (IOleObject, initialised through
// IPersistMemory::InitNew).
//
//   id  member            kind           arguments -> result
//   10  Width             get            -> float, inches
//   11  Height            get            -> float, inches
//   43  PictureFormat     get            -> 16-bit format code of the loaded picture
//   56  ResizeFilter      get, put       16-bit filter of a smooth resize (picture.h)
//   317 Save              method         file, format code, bits per pixel, quality factor, flags -> 16-bit
//   330 CreateBlank       method         width, height (pixels, floats), bits per pixel -> 16-bit
//   332 GetDrawingDC      method         -> 32-bit device context drawing into the picture
//   333 EndDrawing        method         -> 16-bit; the drawing lands in the picture
//   335 Resize            method         width, height (inches, floats), flags -> 16-bit
//   338 Load              method         file, bits per pixel, first page, page count -> 16-bit
//
// Methods answer 0 on success and a result code of picture.h otherwise.
// Inches convert through the picture's resolution (96 pixels per inch when
// it has none). Resize flag 2 resamples smoothly with the ResizeFilter;
// without it pixels are replicated. Save writes 24 bits per pixel, or 8, 4
// or 1 through a palette (8 is grey for JPEG); flags are not used. Load
// takes the first page only (first page 0, count 0 or 1) and as stored
// (bits per pixel 0).
//
// An enhanced metafile whose drawing is bitmaps (as the tools of this
// platform write them) is loaded as a picture the size of its bounds, its
// format EMF. Any other metafile (WMF or EMF, told by its content) is not
// loaded: Load raises the COM error 0x800A4EB2, by which a client knows to
// keep the file as it is. A file that cannot be read, or holds no picture,
// gives a result code.
#pragma once

#include "platform/com/guid.h"

namespace vorm::tools::imaging {

inline constexpr CLSID CLSID_ImagingControl = VORM_GUID("{EA4561DF-38A6-4DAE-AB6A-F9F665D6097F}");
constexpr const char* kImagingProgId = "LtServer.ltproxy.1";
// The error Load raises for a metafile.
constexpr HRESULT kMetafileNotLoaded = static_cast<HRESULT>(0x800A4EB2);

}  // namespace vorm::tools::imaging
