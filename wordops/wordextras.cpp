/*
 * Thin calls into Word's selection, options, windows and story bounds. The application, selection
 * or document is fetched anew in each function, so no pointer is kept between calls.
 */
#include "wordops/wordextras.h"

#include "wordops/wordcommentmarks.h"
#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/options.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/windows.h"

using namespace vorm::wordops;

void SelectWholeStory() { Selection()->WholeStory(); }
void CutSelection() { Selection()->Cut(); }
void PasteIntoSelection() { Selection()->Paste(); }

bool GetWordOption93() { return CurrentWordApplication()->GetOptions()->GetPositionedFlag() != VARIANT_FALSE; }

void SetWordOption94(bool value) { CurrentWordApplication()->GetOptions()->PutPositionedFlag(WordBool(value)); }

void CloseActiveDocumentWindow() {
  // Word counts its windows from 1 and takes the index through a VARIANT pointer, so the value
  // needs a local that lives through the call.
  _variant_t first = Long(1);
  CurrentWordApplication()->GetActiveDocument()->GetWindows()->Item(&first)->Close();
}

LONG StoryEndPosition() {
  try {
    LONG end = 0;
    GetUnitEnd(6, 0, end);
    return end;
  } catch (const _com_error&) {
    return 0;
  }
}
