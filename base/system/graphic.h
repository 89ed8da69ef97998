// Pictures that domains deliver as attribute values and the generator places
// into documents: the file, its format, a sizing mode and its size.
#pragma once

#include "base/vormstring.h"

class VormStatus;

// A picture a domain draws into the user-data folder's temp folder for one
// run gets a file name beginning so, followed by the drawing process's
// number (platform/win/processfiles.h): the file goes when the run ends, and
// one a killed run left goes with a later run.
inline constexpr const char* kDrawnPicturePrefix = "drawn-";

// Units of a GraphicSize.
enum GraphicUnit { Inches = 0, Centimeters = 1, Millimeters = 2, Points = 3, Picas = 4 };

// "inches", "centimeters", "millimeters", "points", "picas"; "unknown" else.
VormString UnitName(int unit);

class GraphicSize {
 public:
  GraphicSize() = default;  // one inch by one inch
  GraphicSize(float width, float height, int unit) : width_(width), height_(height), unit_(unit) {}
  GraphicSize(const GraphicSize&) = default;
  GraphicSize& operator=(const GraphicSize&) = default;
  virtual ~GraphicSize();

  bool operator==(const GraphicSize& other) const;

  float getWidth() const { return width_; }
  float getHeight() const { return height_; }
  int getUnit() const { return unit_; }
  void setWidth(float width) { width_ = width; }
  void setHeight(float height) { height_ = height; }
  void setUnit(int unit) { unit_ = unit; }
  VormString unitName() const { return UnitName(unit_); }

  // The size in another unit, by the system's fixed table of factors (whose
  // inexact values, such as 2.53988 cm to the inch, stored sizes rely on). A
  // unit outside 0 to 4 on either side gives this size unchanged.
  GraphicSize convertTo(int unit) const;

 private:
  float width_ = 1.0f;
  float height_ = 1.0f;
  int unit_ = Inches;
};

class VormGraphic {
 public:
  // Format codes; 7 is not used and writes no format word.
  enum Format { Eps = 0, Mif = 1, Wmf = 2, Jpg = 3, Gif = 4, Bmp = 5, Png = 6, Undefined = 8 };

  VormGraphic() = default;
  // An empty file name becomes "<UNDEFINED>".
  VormGraphic(const VormString& filename, int format, const GraphicSize& size);
  // Reads an image text "name format width height unit[:...]" as a domain
  // replies it; failures set `status` to kStatusUnreadableForm
  // (kMsgPictureNameMissing, kMsgPictureFormatUnknown, kMsgPictureSizeMissing,
  // kMsgPictureUnitMissing) and keep what was read before.
  VormGraphic(VormStatus& status, const VormString& image);
  VormGraphic(const VormGraphic&) = default;
  VormGraphic& operator=(const VormGraphic&) = default;
  virtual ~VormGraphic();

  bool operator==(const VormGraphic& other) const;

  // " name format width height unit", the name with blanks and backslashes
  // escaped; the leading blank lets callers append it to a request.
  virtual VormString writeImage(VormStatus& status) const;

  VormString getFilename() const { return filename_; }
  void setFilename(const VormString& filename) { filename_ = filename; }
  int getFormat() const { return format_; }
  void setFormat(int format) { format_ = format; }
  int getFlags() const { return flags_; }
  void setFlags(int flags) { flags_ = flags; }
  GraphicSize getSize() const { return size_; }
  void setSize(const GraphicSize& size) { size_ = size; }

 private:
  VormString filename_;
  int format_ = Undefined;
  int flags_ = 0;
  GraphicSize size_;
};
