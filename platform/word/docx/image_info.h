// The natural size of a picture file, read from its header, so inline
// pictures can report their scale against it.
#pragma once

#include <string>

namespace vorm::word::docx {

struct ImageInfo {
  bool known = false;
  double widthPt = 0;   // natural size in points
  double heightPt = 0;
  std::string extension;  // "png", "jpeg", "gif", "bmp", "wmf", "emf", "tiff"; "" when unknown
};

// Understands PNG, JPEG, GIF, BMP, placeable WMF and EMF headers.
ImageInfo ReadImageInfo(const std::string& bytes);

}  // namespace vorm::word::docx
