// Character and list formatting of the selection: a font under which Word
// marks the selected text with a wanted language, the font name, a reset of
// size, colour and hidden text, list indentation that keeps hidden text,
// and removal of paragraph numbers. Every failure is raised as _com_error.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

// "System" when Word has a font of that name (any case); otherwise the first
// font (vertical fonts, named with "@", never tried) under which the
// selection, or one of its characters, reports `language` or 1024 (not to
// be proofed). The font found stays applied; without one the selection gets
// its own font back and the result is "". An empty font name at the
// selection gives "" at once.
VormString FindFontForLanguage(LONG language);
void SetSelectionFontName(const VormString& name);
// 10 points, automatic colour, not hidden.
void ResetSelectionFont();
// Indents the selection's list paragraphs; a paragraph that was hidden and
// lost its hidden formatting to the indent is hidden again.
void IndentListKeepHidden();
void RemoveParagraphNumbers();
