// Border widths of the table at the selection, bookmarks on the selection
// and hyperlinks on it. Failures are raised as _com_error, except the count
// of the selection's tables, whose failure counts as no table.
#pragma once

#include "base/vormstring.h"

// Line widths (eighths of a point) of the first table of the selection:
// top, left, bottom, right, inside horizontal, inside vertical, and the
// colour index of the outside borders. A border whose style varies along
// its length is not read (its out keeps the caller's value); without a
// table nothing is written.
void GetTableBorderWidths(short& top, short& left, short& bottom, short& right, short& horizontal, short& vertical,
                          short& colour);
// Sets the four outside widths and the colour index; the inside values are
// not applied.
void SetTableBorderWidths(short top, short left, short bottom, short right, short horizontal, short vertical,
                          short colour);
// A bookmark of that name on the selection, unless the document has one.
void AddBookmarkAtSelection(const char* name);
// A hyperlink on the selection to `address` and `subAddress` (a bookmark).
void InsertHyperlinkAtSelection(const VormString& subAddress, const VormString& address);
