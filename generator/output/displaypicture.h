// Pictures of DISPLAY commands: where the picture file of a value goes (its
// base name, the placeholder picture), which format and file the value's
// domain gets, the graphic flags a command's modifier asks for, the
// progress position, and writing the evaluated picture into the report.
// The generator's walk over the DISPLAY's entries (parse, evaluation,
// error markers) calls these with what they need of its state. Nothing
// here fails except the word processor, whose failures are raised, and the
// copy of a linked picture beside the report.
#pragma once

#include "base/status.h"
#include "base/vormstring.h"

class VormGraphic;
class VormReportDocument;
struct PictureFormatRecord;

// The picture base name: the document's path, cut before the generation
// suffix GenSuffix when the file's name holds it (letter case aside) after
// its first character, with ".doc" in place of what followed; then ".9987".
VormString PictureBaseName(const VormString& documentPath, const VormString& genSuffix);

// The placeholder picture of the home folder (the VORM_HOME setting).
VormString PlaceholderPicturePath();

// A picture text naming the placeholder ("PLACEHLD", letter case aside).
bool IsPlaceholderPicture(const VormString& text);

// What an error mark names a picture DISPLAY by: the message that it has no
// value, then the picture's text, or, for a picture the template shows as
// itself (the placeholder stands in for its text), the DISPLAY's source and
// attribute, since the placeholder's file has nothing to do with the fault.
// Not the command's stored text: that is the tagged form the user never
// wrote, while the picture's text is what the template shows between the
// marks, so the user finds the DISPLAY by it.
VormString PictureErrorName(const VormString& pictureText, const VormString& sourceName,
                            const VormString& attributeName);

// Kinds of domain that deliver pictures their own way.
enum class PictureDomain { Local, DataServices, Bridge };

// Format and file of the graphic for the domain: data services deliver the
// picture as it is (format 7; jpg where the platform reports version 5.2 or
// 6) and the bridge as jpg, both choosing the file themselves; any other
// domain keeps the format and writes to the base name.
void ChoosePictureFile(VormGraphic& graphic, PictureDomain domain, const VormString& baseName);

// The graphic flags of a modifier's graphic option: 0 and 1 as they are,
// anything else 2.
int GraphicFlagsOf(int graphicOption);

// The placement the template's picture gives the report's: the picture
// between the DISPLAY's marks [start, end) of the template (selected), its
// size and crops, and `border` (the DISPLAY end entry's picture border).
PictureFormatRecord TemplatePicturePlacement(int start, int end, bool border);

// The expansion's progress position: steps x 80 / entries + 20.
int DisplayProgressPosition(int steps, int entries);

// Writes an evaluated picture into the report at the report cursor and
// returns to the template. With SaveGraphics ("TRUE" in any letter case)
// the picture is stored in the report; without it the report links to a
// copy of the picture file in the folder beside it (reportpictures.h), and
// a copy that cannot be made is the failed status, the report unchanged.
// In in-place generation (`inPlace`) the report's copy of the DISPLAY
// region (regionLength characters from the cursor) is deleted first and a
// new paragraph started, and the paragraph break after the picture is
// removed again.
VormStatus WriteDisplayPicture(VormReportDocument& report, const VormString& pictureText, const VormGraphic& picture,
                               const PictureFormatRecord& placement, bool inPlace, int regionLength);
