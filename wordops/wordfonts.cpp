/*
 * Changes the selection's font name, size, colour, hidden state and list formatting straight
 * through Word's object model. The font search works by trial: it applies one installed font after
 * another and reads back the language Word then reports. It therefore changes the document and
 * moves the selection while it looks, and only the name check for "System" at its start touches
 * nothing.
 */
#include "wordops/wordfonts.h"

#include "wordops/wordhelpers.h"
#include "wordops/wordselection.h"
#include "platform/word/om/application.h"
#include "platform/word/om/font.h"
#include "platform/word/om/listformat.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/system.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kEnglishUnitedStates = 1033;
constexpr LONG kNoProofing = 1024;
constexpr LONG kAutomaticColour = -16777216;

bool Wanted(LONG found, LONG language) { return found == language || found == kNoProofing; }

}  // namespace

VormString FindFontForLanguage(LONG language) {
  Word::FontNamesPtr fonts = CurrentWordApplication()->GetFontNames();
  const LONG n = fonts->GetCount();
  for (LONG i = 1; i <= n; ++i) {
    const VormString name = Text(fonts->Item(i));
    if (SameName(name, "System")) return name;
  }
  // Read before the first trial, since each trial overwrites the font name. Word gives an empty
  // name for a selection in mixed fonts, and then no trial is made.
  const VormString current = Text(Selection()->GetFont()->GetName());
  if (current.isEmpty()) return VormString();
  const LONG s0 = Selection()->GetStart(), e0 = Selection()->GetEnd();
  for (LONG i = 1; i <= n; ++i) {
    const VormString name = Text(fonts->Item(i));
    if (name.indexOf('@') >= 0) continue;
    SetSelectionFontName(name);
    LONG found = Selection()->GetLanguageID();
    // A font under which the whole selection reports 1033 is passed over without probing its
    // characters, also when 1033 is the language asked for.
    if (found == kEnglishUnitedStates) continue;
    if (Wanted(found, language)) return name;
    for (LONG p = s0; p < e0; ++p) {
      SetSelectionStartEnd(p, p + 1);
      found = Selection()->GetLanguageID();
      if (Wanted(found, language)) return name;
    }
  }
  SetSelectionFontName(current);
  return VormString();
}

void SetSelectionFontName(const VormString& name) { Selection()->GetFont()->PutName(_bstr_t(name.c_str())); }

void ResetSelectionFont() {
  Word::FontPtr font = Selection()->GetFont();
  font->PutSize(10.0f);
  font->PutColor(kAutomaticColour);
  font->PutHidden(0);
}

void IndentListKeepHidden() {
  Word::SelectionPtr sel = Selection();
  const LONG s0 = sel->GetStart(), e0 = sel->GetEnd();
  // A partly hidden selection reads as wdUndefined (9999999), not 0, so it counts as hidden here
  // too.
  const bool hidden = sel->GetFont()->GetHidden() != 0;
  sel->GetRange()->GetListFormat()->ListIndent();
  if (hidden && sel->GetFont()->GetHidden() == 0) {
    _variant_t paragraph = Long(4);
    sel->Expand(&paragraph);
    sel->GetFont()->PutHidden(-1);
    // Expand has widened the selection to whole paragraphs, so the bounds read before the indent
    // are put back.
    sel->PutStart(s0);
    sel->PutEnd(e0);
  }
}

void RemoveParagraphNumbers() {
  _variant_t numbers = Long(1);
  Selection()->GetRange()->GetListFormat()->RemoveNumbers(&numbers);
}
