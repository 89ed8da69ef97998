/*
 * Wraps the selection's moves and deletion and reads text back from Word. Units and counts go into
 * local variants because Word takes these arguments by pointer. A failed move or deletion is
 * raised, while the two text readers answer a refusal with an empty text.
 */
#include "wordops/wordmoves.h"

#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/selection.h"

using namespace vorm::wordops;

void MoveSelectionLeftBy(LONG unit, LONG count, bool extend) {
  // 1 is Word's wdExtend; the omitted argument leaves Word's default, a plain move.
  _variant_t u = Long(unit), c = Long(count), e = extend ? Long(1) : Omitted();
  Selection()->MoveLeft(&u, &c, &e);
}

void MoveSelectionRightBy(LONG unit, LONG count, bool extend) {
  _variant_t u = Long(unit), c = Long(count), e = extend ? Long(1) : Omitted();
  Selection()->MoveRight(&u, &c, &e);
}

void SelectionEndKey(LONG unit) {
  _variant_t u = Long(unit);
  Selection()->EndKey(&u);
}

void MoveSelectionEndAndCollapse(LONG unit, LONG count) {
  Word::SelectionPtr sel = Selection();
  _variant_t u = Long(unit), c = Long(count);
  sel->MoveEnd(&u, &c);
  // The start follows the end Word really reached, which near the end of the story can be fewer
  // than `count` units away.
  sel->PutStart(sel->GetEnd());
}

void DeleteAtSelection(LONG unit, LONG count) {
  _variant_t u = Long(unit), c = Long(count);
  Selection()->Delete(&u, &c);
}

VormString GetSelectionText() {
  try {
    return Text(Selection()->GetText());
  } catch (const _com_error&) {
    return VormString();
  }
}

VormString GetDocumentRangeText(LONG start, LONG end) {
  Word::_DocumentPtr doc = CurrentWordApplication()->GetActiveDocument();
  try {
    _variant_t s = Long(start), e = Long(end);
    return Text(doc->Range(&s, &e)->GetText());
  } catch (const _com_error&) {
    return VormString();
  }
}
