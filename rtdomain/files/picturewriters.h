// The two writers behind the picture export (pictureexport.h): the placeable
// Windows metafile and the raster pictures. Each checks the metafile it is
// given and writes the plan's path, replacing it only when the whole picture
// could be made.
#pragma once

#include <memory>
#include <vector>

#include "platform/win/gdi.h"
#include "rtdomain/files/filestatus.h"
#include "rtdomain/files/pictureexport.h"

namespace vorm::rt {

FileStatus WriteMetafilePicture(const std::vector<unsigned char>& metafile, PicturePlan& plan);
FileStatus WriteRasterPicture(const std::vector<unsigned char>& metafile, PicturePlan& plan);

struct MetafileCloser {
  void operator()(HENHMETAFILE__* metafile) const { DeleteEnhMetaFile(metafile); }
};
struct DisplayReleaser {
  void operator()(HDC__* dc) const { ReleaseDC(nullptr, dc); }
};
using MetafileHandle = std::unique_ptr<HENHMETAFILE__, MetafileCloser>;
using DisplayContext = std::unique_ptr<HDC__, DisplayReleaser>;

// The metafile the bytes hold, with its header; null when they hold none.
MetafileHandle OpenMetafile(const std::vector<unsigned char>& bytes, ENHMETAHEADER& header);

// The scale that fits a picture of w by h into the wanted box (both sides
// above 0; else 1, the natural size).
double FitScale(double w, double h, double wantedW, double wantedH);

}  // namespace vorm::rt
