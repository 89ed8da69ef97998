// Character format of the selection (its font object, hidden text, an
// outside border), the size of the selection's picture in the user's unit,
// and the text of that unit. Failures are raised as _com_error unless a
// function says otherwise.
#pragma once

#include "base/vormstring.h"
#include "platform/word/om/wordom.h"

// The selection's font; the caller holds the reference.
Word::FontPtr GetSelectionFont();
// Selection.Font = font; the font is let go on return, also when Word
// refuses it.
void SetSelectionFont(Word::FontPtr font);
void SetSelectionHidden(bool hidden);
LONG GetSelectionHidden();
// A box in Word's default border style around the selection, or none.
void SetSelectionOutsideBorder(bool on);
// The text of Word's measurement unit: the inch sign ("), "cm", "mm", "pt",
// "pi", or "" for any other value.
VormString MeasurementUnitText();
// A length in points in the unit its text names (compared case-sensitively);
// "pt" and any other text give the length unchanged. `application` is held
// for the call only.
float PointsToUnit(Word::_ApplicationPtr application, float points, const VormString& unit);
// The width (height) of the selection's first picture in the user's unit,
// formatted "%f"; 0 when there is none.
VormString InlinePictureWidthText();
VormString InlinePictureHeightText();
