// Paragraph ends behind blocks, and stepping over prepared blocks.
#include "generator/output/blockend.h"

#include "generator/output/reportdocument.h"
#include "generator/output/wordsteps.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordfonts.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordtableinfo.h"

using namespace vorm::generator;

namespace {

constexpr char kParagraphMark = '\r';
constexpr char kPageBreak = '\f';

bool CellEndAt(int position) {
  _variant_t s(position), e(position + 1);
  const VormString text =
      vorm::wordops::Text(CurrentWordApplication()->GetActiveDocument()->Range(&s, &e)->GetText());
  return text == "\r\a";
}

void RemoveNumbersAt(int position) {
  MoveTo(position);
  RemoveParagraphNumbers();
}

// A nested section's last paragraph joins the paragraph end just written.
void JoinNestedParagraph(int m) {
  MoveTo(m);
  WordBasicMove49158(1, 0);
  const int before = Cursor();
  MoveSelectionRight(1, false);
  if (Cursor() == before) RemoveNumbersAt(m - 1);
}

void TidyParagraphEnd(const BlockEnd& block, bool pageBreak) {
  const int m = Cursor();
  if (!block.nestedSection) {
    if (CharacterAt(m - 2) == kParagraphMark) {
      if (!pageBreak) {
        SetHiddenAt(m - 1, true);
        RemoveNumbersAt(m - 1);
      }
    } else if (HiddenAt(m - 1)) {
      SetHiddenAt(m - 1, false);
    }
  } else if (CharacterAt(m - block.copied - 1) == kParagraphMark) {
    if (block.nestedLevel >= 1)
      JoinNestedParagraph(m);
    else
      RemoveNumbersAt(m - block.copied - 1);
  }
  MoveTo(m);
}

}  // namespace

void WriteBlockParagraphEnd(VormReportDocument& report, const BlockEnd& block) {
  MoveTo(block.end);
  const bool inTable = SelectionIsInTable();
  MoveSelectionDown(1, false);
  MoveSelectionLeft(1, true);
  bool pageBreak = false;
  const bool nothing = Cursor() == SelectionEnd();
  if (nothing || (inTable && CellEndAt(Cursor()))) {
    report.enterNamedReport();
    TypeParagraph();
  } else {
    const char c = CharacterAt(Cursor());
    if (c != kParagraphMark) {
      MoveSelectionRight(1, false);
      MoveSelectionRight(1, true);
    }
    if (c == kPageBreak) {
      // A page break is not carried into the report; the report becomes
      // current all the same, so nothing below touches the template.
      pageBreak = true;
      report.enterNamedReport();
    } else {
      CopySelection();
      report.enterNamedReport();
      VormStatus pasted;  // a paste the word processor refuses is raised, never told here
      report.pasteAtReport(pasted);
    }
  }
  TidyParagraphEnd(block, pageBreak);
}

int StepOverPreparedBlock(VormReportDocument& report, const BlockEnd& block, int copyPosition,
                          bool paraMarkerAfterRepeat, bool tableSection, bool tableMaster) {
  // The insertion range moves over the prepared block while the template is
  // current; the report's cursor then stands behind it.
  const bool reached = block.end >= copyPosition;
  const int d = reached ? block.end - copyPosition : 0;
  if (reached) {
    copyPosition = block.end;
    report.shiftReportRange(tableSection ? d : d + (paraMarkerAfterRepeat ? 1 : 0));
  }
  report.enterNamedReport();
  if (tableSection) {
    if (reached) MoveSelectionRight(tableMaster ? 1 : 2, false);
    return copyPosition;
  }
  if (!paraMarkerAfterRepeat) return copyPosition;
  const int m = Cursor();
  if (!block.nestedSection) {
    if (HiddenAt(m - 1)) SetHiddenAt(m - 1, false);
  } else if (CharacterAt(m - d - 1) == kParagraphMark) {
    if (block.nestedLevel >= 1)
      JoinNestedParagraph(m);
    else
      RemoveNumbersAt(m - d - 1);
  }
  MoveTo(m);
  return copyPosition;
}
