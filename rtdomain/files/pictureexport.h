// The export of a diagram's picture. The modelling tool hands the picture
// over as the bytes of an enhanced metafile; it is written into the picture
// folder the request names, as a placeable Windows metafile ("wmf") or a
// raster picture ("jpg", "png", "bmp"), and the reply tells the document
// generator where it is and how large it is, in the request's unit.
//
// The request's arguments 2 to 6 are the picture folder, the kind, the
// wanted width and height (a picture is fitted into that box keeping its
// proportions when both are above 0) and the unit code. A folder whose name
// ends in a numbered extension ("report.001") stands for the sibling folder
// "report.dia". Only the picture folder itself is ever made, and the file's
// name is made of the element's identifier with the characters that could
// lead elsewhere replaced, so nothing is written outside that folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rtdomain/files/filestatus.h"

namespace vorm::rt {

// Inches per unit of the unit codes 0 to 5 (inches, centimetres,
// millimetres, points, picas, and the code 5 of the library's table).
inline constexpr double kPictureUnitFactors[] = {1.0, 0.39372, 0.03937, 0.01389, 0.16667, 1440.0};
inline constexpr const char* kDefaultPictureKind = "wmf";

struct PicturePlan {
  std::string folder;
  std::string path;
  std::string kind;
  // The wanted size, and after the export the picture's size, in the unit.
  double width = 0;
  double height = 0;
  int unit = 0;
};

// The plan from the request's decoded arguments (null: there is no request)
// and the element's identifier; the picture folder is made when missing.
FileStatus PlanPicture(const std::vector<std::string>* arguments, std::string_view defaultKind,
                       std::string_view elementId, PicturePlan& plan);

// Writes the metafile's picture as the plan says; on success the plan's
// width and height hold the picture's size in its unit.
FileStatus ExportPicture(const std::vector<unsigned char>& metafile, PicturePlan& plan);

// "<path> <kind> <width> <height> <unit argument>", the path escaped by the
// caller as reply values are.
std::string PictureReplyText(const std::string& escapedPath, const PicturePlan& plan,
                             const std::string& unitArgument);

// The identifier as a file's base name of the picture folder: "/", "\", ":",
// wildcards, control characters and leading dots become "_", and the name
// is cut to 200 bytes. The identifier comes from the model file, and a
// picture must never be written outside the folder the request names.
std::string SafePictureName(std::string_view elementId);

}  // namespace vorm::rt
