/*
 * Describes a picture by file name, format and size, and turns that description into one line of
 * blank-separated text and back. writeImage puts out name, format word, width, height and unit
 * number, and the reading constructor takes the pieces in the same order, so the two must change
 * together. Sizes stay in their own unit until convertTo multiplies them by a table factor.
 */
#include "base/system/graphic.h"

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"

namespace {

// Factor from unit (row) to unit (column). The values are the system's own,
// inexact ones (2.53988, not 2.54): keep them, stored sizes depend on them.
const float UnitFactors[5][5] = {
    {1.0f, 2.53988f, 25.399f, 72.0f, 6.0f},
    {0.39372f, 1.0f, 10.0f, 28.348f, 2.3623f},
    {0.03937f, 0.1f, 1.0f, 2.8348f, 0.2362f},
    {0.01389f, 0.03528f, 0.3528f, 1.0f, 0.0833f},
    {0.16667f, 0.42331f, 4.2331f, 12.0f, 1.0f},
};

bool ValidUnit(int unit) { return unit >= 0 && unit <= 4; }

// The format number is the index here, so the order of the words is fixed. Number 7 gives an empty
// word, as does a number outside 0 to 8.
const char* FormatWord(int format) {
  static const char* const words[] = {"eps", "mif", "wmf", "jpg", "gif", "bmp", "png", "", "undefined"};
  return format >= 0 && format <= 8 ? words[format] : "";
}

// Format words in the order they are matched when read.
int FormatOfWord(const VormString& word) {
  static const struct {
    const char* word;
    int format;
  } formats[] = {{"eps", 0}, {"mif", 1}, {"wmf", 2}, {"jpg", 3}, {"gif", 4}, {"png", 6}, {"bmp", 5}};
  // The number comes from the matched entry, not from its place in the table: "bmp" stands last
  // but gives 5.
  for (const auto& f : formats) {
    if (word == f.word) return f.format;
  }
  return -1;
}

}  // namespace

VormString UnitName(int unit) {
  static const char* const names[] = {"inches", "centimeters", "millimeters", "points", "picas"};
  return VormString(ValidUnit(unit) ? names[unit] : "unknown");
}

GraphicSize::~GraphicSize() { width_ = height_ = 0.0f; }

// Compares the stored numbers without converting, so 1 inch and 72 points are not equal.
bool GraphicSize::operator==(const GraphicSize& other) const {
  return width_ == other.width_ && height_ == other.height_ && unit_ == other.unit_;
}

// An unknown unit on either side returns the size unchanged, still in its old unit. Otherwise 2
// inches (unit 0) become 2 * 72 = 144 points (unit 3).
GraphicSize GraphicSize::convertTo(int unit) const {
  if (!ValidUnit(unit_) || !ValidUnit(unit)) return *this;
  float factor = UnitFactors[unit_][unit];
  return GraphicSize(width_ * factor, height_ * factor, unit);
}

VormGraphic::VormGraphic(const VormString& filename, int format, const GraphicSize& size)
    : filename_(filename.isEmpty() ? VormString("<UNDEFINED>") : filename), format_(format), size_(size) {}

// Members are filled as the pieces are read, so a failure leaves the earlier ones set: with the
// size missing, name and format are already stored. Callers must look at the status.
VormGraphic::VormGraphic(VormStatus& status, const VormString& image) {
  status = OkStatus();
  VormString rest = image;
  VormString piece;
  if (!SplitFirst(rest, piece, ' ')) {
    status = VormStatus(kStatusUnreadableForm, kMsgPictureNameMissing);
    return;
  }
  filename_ = UnescapeText(piece);
  if (!SplitFirst(rest, piece, ' ')) {
    status = VormStatus(kStatusUnreadableForm, kMsgPictureFormatUnknown);
    return;
  }
  int format = FormatOfWord(piece);
  if (format < 0) {
    format_ = Undefined;
    status = VormStatus(kStatusUnreadableForm, kMsgPictureFormatUnknown);
    return;
  }
  format_ = format;
  VormString width, height;
  if (!SplitFirst(rest, width, ' ') || !SplitFirst(rest, height, ' ')) {
    status = VormStatus(kStatusUnreadableForm, kMsgPictureSizeMissing);
    return;
  }
  VormString unit;
  // The result of the split is ignored; an empty piece alone counts as a missing unit.
  SplitFirst(rest, unit, ':');
  if (unit.isEmpty()) {
    status = VormStatus(kStatusUnreadableForm, kMsgPictureUnitMissing);
    return;
  }
  size_ = GraphicSize(StringToFloat(width), StringToFloat(height), StringToInt(unit));
}

VormGraphic::~VormGraphic() = default;

// flags_ counts here although writeImage does not write it.
bool VormGraphic::operator==(const VormGraphic& other) const {
  return filename_ == other.filename_ && format_ == other.format_ && flags_ == other.flags_ && size_ == other.size_;
}

VormString VormGraphic::writeImage(VormStatus& status) const {
  VormString image(" ");
  image.append(EscapeBlanks(filename_));
  image.append(' ');
  image.append(FormatWord(format_));
  image.append(' ');
  image.append(FloatToString(size_.getWidth()));
  image.append(' ');
  image.append(FloatToString(size_.getHeight()));
  image.append(' ');
  image.append(IntToString(size_.getUnit()));
  status = OkStatus();
  return image;
}
