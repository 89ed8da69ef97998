/*
 * Reads and sets the selection's font, hidden state and outside border, and gives the size of its
 * first picture as text. Both picture texts take one path: the size is read in points,
 * MeasurementUnitText turns Word's unit setting into a short text, and PointsToUnit picks the
 * conversion by that same text. The two functions must therefore keep the same spellings, or a
 * length stays in points without any error.
 */
#include "wordops/wordformat.h"

#include <cstdio>
#include <cstring>

#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/borders.h"
#include "platform/word/om/font.h"
#include "platform/word/om/inlineshapes.h"
#include "platform/word/om/options.h"
#include "platform/word/om/selection.h"

using namespace vorm::wordops;

namespace {

VormString PictureSizeText(bool width) {
  float points = 0;
  try {
    Word::InlineShapePtr shape = Selection()->GetInlineShapes()->Item(1);
    points = width ? shape->GetWidth() : shape->GetHeight();
  } catch (const _com_error&) {  // no picture at the selection
    points = 0;
  }
  const VormString unit = MeasurementUnitText();
  Word::_ApplicationPtr app;
  GetApplicationPtr(app);
  const float value = PointsToUnit(app, points, unit);
  // 64 bytes hold the longest finite float under "%f": a sign, 39 digits, the point, six decimals
  // and the terminator make 48.
  char text[64];
  // Six decimals are written whatever the unit: 72 points become 1.000000 in inches and 72.000000
  // in points.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return VormString(text);
}

}  // namespace

Word::FontPtr GetSelectionFont() { return Selection()->GetFont(); }

void SetSelectionFont(Word::FontPtr font) { Selection()->PutFont(font); }

void SetSelectionHidden(bool hidden) { Selection()->GetFont()->PutHidden(hidden ? -1 : 0); }

// The result is not a plain boolean: besides -1 and 0, Word answers wdUndefined (9999999) for a
// selection that is only partly hidden.
LONG GetSelectionHidden() { return Selection()->GetFont()->GetHidden(); }

void SetSelectionOutsideBorder(bool on) {
  Word::_ApplicationPtr app = CurrentWordApplication();
  // Line style 0 is Word's "no line", so removing the box is a write to the same property as
  // drawing it.
  const LONG style = on ? app->GetOptions()->GetDefaultBorderLineStyle() : 0;
  app->GetSelection()->GetBorders()->PutOutsideLineStyle(style);
}

VormString MeasurementUnitText() {
  switch (CurrentWordApplication()->GetOptions()->GetMeasurementUnit()) {
    case 0: return VormString("\"");
    case 1: return VormString("cm");
    case 2: return VormString("mm");
    case 3: return VormString("pt");
    case 4: return VormString("pi");
    default: return VormString();
  }
}

float PointsToUnit(Word::_ApplicationPtr application, float points, const VormString& unit) {
  if (unit == "cm") return application->PointsToCentimeters(points);
  if (unit == "mm") return application->PointsToMillimeters(points);
  if (unit == "pt") return points;
  if (unit == "pi") return application->PointsToPicas(points);
  if (unit == "\"") return application->PointsToInches(points);
  return points;
}

VormString InlinePictureWidthText() { return PictureSizeText(true); }

VormString InlinePictureHeightText() { return PictureSizeText(false); }
