/*
 * Reads, places and resizes the inline picture of a command by moving the word processor's
 * selection onto it. The constructor only takes a file name out of the command text; the real size
 * is known once `graphic` asks the word processor for it. Reading, resizing and the picture test
 * run inside `WithFieldCodesHidden`, which restores the field-code view afterwards. Sizes travel
 * in the current measurement unit, and only `insertPlaceholder` converts them to points.
 */
#include "document/graphicobject.h"

#include <iostream>

#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordformat.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordmoves.h"
#include "wordops/wordpictures.h"
#include "wordops/wordselection.h"
#include "wordops/wordviews.h"
#include "base/settingstore.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "base/system/directorylisting.h"
#include "base/system/paths.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/windowsservices.h"

using vorm::wordops::UndoOnFailure;

namespace {

constexpr float kPointsPerCentimetre = 28.346457f;

// Runs a picture operation with field codes hidden (the picture shows then)
// and puts them back as they were, also when the operation fails: asking
// whether a DISPLAY holds a picture must not leave the field codes hidden
// for the rest of the operation, and a closing bracket that finds them as
// it left them would not put back the user's view.
template <class Work>
void WithFieldCodesHidden(Work&& work) {
  // With the codes already hidden there is no view to restore, so the work runs bare.
  if (!GetShowFieldCodes()) {
    work();
    return;
  }
  SetShowFieldCodes(false);
  // This undo covers only a failing operation; the line after it restores the view on success.
  UndoOnFailure(work, [] { SetShowFieldCodes(true); });
  SetShowFieldCodes(true);
}

// Millimetres convert at a tenth of the centimetre factor: read as inches,
// a placeholder asked for in millimetres would come out 25 times too large.
float PointsPerUnit(const VormString& unit) {
  // The factor turns a size into points: 2 cm and 20 mm both give about 56.69. A unit not listed
  // here counts as inches, as it does in `UnitCode`.
  if (unit == "cm") return kPointsPerCentimetre;
  if (unit == "mm") return kPointsPerCentimetre / 10;
  if (unit == "pt") return 1;
  if (unit == "pi") return 12;
  return 72;
}

int UnitCode(const VormString& unit) {
  if (unit == "mm") return Millimeters;
  if (unit == "cm") return Centimeters;
  if (unit == "pt") return Points;
  if (unit == "pi") return Picas;
  return Inches;
}

float Decimal(const VormString& text) {
  bool isNumber = false;
  const float value = ParseDecimal(text, &isNumber);
  // Text that is not a number gives 1.1 in the current unit, so a size is still reported.
  return isNumber ? value : 1.1f;
}

}  // namespace

VormWordRangeObject::~VormWordRangeObject() = default;

VormWordGraphicObject::VormWordGraphicObject() = default;

VormWordGraphicObject::VormWordGraphicObject(const VormString& documentFileName, const VormString& valueText,
                                             const WordSelectionRange& range) {
  // The range is stored before the early return, so an object without a quoted name still knows
  // its place.
  range_ = range;
  const int open = valueText.indexOf('"');
  const int close = open >= 0 ? valueText.indexOf('"', open + 1) : -1;
  // One test covers a missing first quote, a missing second quote and an empty name: both -1 and
  // open + 1 fail it. For a text starting with "a.bmp" in quotes, open is 0 and close is 6, so
  // positions 1 to 5 are kept.
  if (close <= open + 1) return;
  VormString name = valueText;
  name.retainRange(open + 1, close - 1);
  UndoubleBackslashes(name);
  const VormString documentFolder = DirectoryPart(documentFileName);
  // The name is moved to the document's folder only when its own folder cannot be opened and the
  // document's folder is known.
  if (!DirectoryListing(DirectoryPart(name)).isOpen() && !documentFolder.isEmpty())
    name = RelocatePath(name, documentFolder);
  picture_ = VormGraphic(name, VormGraphic::Wmf, GraphicSize());
  if (IsWindowsVersion52() || IsWindowsVersion6()) picture_.setFormat(VormGraphic::Jpg);
}

VormWordGraphicObject::~VormWordGraphicObject() = default;

UniqueId VormWordGraphicObject::staticClassId() {
  static const UniqueId id;
  // The id is made once, at the first call, so all objects of the class answer the same one.
  return id;
}

UniqueId VormWordGraphicObject::classId() const { return staticClassId(); }
VormString VormWordGraphicObject::doWriteImage(VormStatus&) { return "VormWordGraphicObject::doWriteImage"; }
VormString VormWordGraphicObject::doImage(VormStatus&) { return "VormWordGraphicObject::doImage"; }
VormString VormWordGraphicObject::doParaNumber(VormStatus&) { return "VormWordGraphicObject::doParaNumber"; }
VormString VormWordGraphicObject::doHeading(VormStatus&) { return "VormWordGraphicObject::doHeading"; }

// Only the file name goes; format, size and range stay.
void VormWordGraphicObject::reset() { picture_.setFilename(VormString()); }

bool VormWordGraphicObject::isDone() {
  std::cout << "# call made, in error, to VormWordGraphicObject::isDone()" << std::endl;
  // True ends a loop over parts at once; `first` and `next` do nothing and could not bring it to
  // an end.
  return true;
}

VormGraphic VormWordGraphicObject::graphic(VormStatus& status) {
  VormGraphic copy = picture_;
  // Comparing the upper-cased name without its folder recognises the placeholder in any folder and
  // any case.
  const VormString file = ToUpper(FileNamePart(picture_.getFilename()));
  if (file == "PLACEHLD.BMP" || file == "PLACEHLD.WMF") {
    VormString name = ActiveDocumentFullName();
    name.append(".930816");
    copy.setFilename(name);
  }
  if (picture_.getFilename().isEmpty()) copy.setFilename(VormString());
  // The selection must be taken before the cursor moves to the picture, so that it can be put back
  // below.
  const WordSelectionRange remembered = WordSelectionRange::current();
  VormString width, height;
  MoveCursorTo(status, range_.start());
  WithFieldCodesHidden([&] {
    // An inline picture takes one character position, so extending by one selects it.
    MoveSelectionRight(1, true);
    width = InlinePictureWidthText();
    height = InlinePictureHeightText();
  });
  remembered.select(status);
  const VormString unit = MeasurementUnitText();
  // Width, height and unit all come from the word processor's current setting: "2.5" with "cm"
  // becomes 2.5 in Centimeters.
  copy.setSize(GraphicSize(Decimal(width), Decimal(height), UnitCode(unit)));
  return copy;
}

void VormWordGraphicObject::insertPlaceholder(VormStatus& status, const GraphicSize& size,
                                              const WordSelectionRange& range) {
  VormString file = LookupSetting("VORM_HOME");
  file.append("\\placehld.wmf");
  // Into the range: what it held goes (deleting at a bare cursor would take
  // the character after it).
  SelectRange(status, range.start(), range.end());
  if (range.start() < range.end()) DeleteAtSelection(1, 1);
  InsertPictureAtSelection(file, true, true);
  // The cursor goes back to the range start and extends by one, so that the sizing below acts on
  // the new picture.
  MoveCursorTo(status, range.start());
  MoveSelectionRight(1, true);
  const float factor = PointsPerUnit(MeasurementUnitText());
  // Sizes go out in points: 5 by 3 with the unit "cm" becomes about 141.73 by 85.04.
  SizeInlinePicture(size.getWidth() * factor, size.getHeight() * factor, 0, 0, 0, 0, 0, 0, false, false);
  SetSelectionOutsideBorder(true);
}

void VormWordGraphicObject::setSize(VormStatus& status, const GraphicSize& size) {
  WithFieldCodesHidden([&] {
    MoveCursorTo(status, range_.start());
    MoveSelectionRight(1, true);
    // The numbers go out as text without conversion. The picture stays selected, since the earlier
    // selection is not remembered here.
    WordBasicCommand187(FloatToString(size.getWidth()), FloatToString(size.getHeight()));
  });
}

bool RangeHasPicture(int start, int end) {
  bool found = false;
  WithFieldCodesHidden([&] {
    SetSelectionRange(start, end);
    found = GetInlinePictureCount() > 0;
  });
  return found;
}
