// The two writers behind the picture export (pictureexport.h): the placeable
// Windows metafile and the raster pictures. Each checks the metafile it is
// given and writes the plan's path, replacing it only when the whole picture
// could be made.
#pragma once

#include <vector>

#include "rtdomain/files/filestatus.h"
#include "rtdomain/files/pictureexport.h"

namespace vorm::rt {

FileStatus WriteMetafilePicture(const std::vector<unsigned char>& metafile, PicturePlan& plan);
FileStatus WriteRasterPicture(const std::vector<unsigned char>& metafile, PicturePlan& plan);

// The scale that fits a picture of w by h into the wanted box (both sides
// above 0; else 1, the natural size).
double FitScale(double w, double h, double wantedW, double wantedH);

}  // namespace vorm::rt
