#include "wordops/wordfields.h"

#include "wordops/wordhelpers.h"
#include "wordops/wordselection.h"
#include "platform/word/om/application.h"
#include "platform/word/om/collections.h"
#include "platform/word/om/document.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/font.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kFormText = 70, kIncludePicture = 67, kTableOfContents = 13, kSequence = 12;

// Where the rest of the document ends now: updates change the length of the
// text, so the end read before them would cut the walk short or lie past
// the text.
LONG DocumentEnd(const Word::SelectionPtr& sel) { return sel->GetDocument()->GetContent()->GetEnd(); }

}  // namespace

void UpdateDocumentFields(int mode) {
  Word::SelectionPtr sel;
  GetWordSelection(sel);
  sel->GetDocument()->Select();
  LONG n = 0;
  Word::FieldPtr f;
  try {
    Word::FieldsPtr fields = sel->GetFields();
    n = fields->GetCount();
    f = fields->Item(1);
  } catch (const _com_error&) {
    n = 0;
  }
  while (n != 0) {
    const LONG type = f->GetType();
    LONG pos = 0;
    if (type == kFormText || (type == kIncludePicture && mode == 0)) {
      f->Select();
      pos = sel->GetEnd();
    } else if (type == kTableOfContents) {
      f->Update();
      f->Select();
      pos = sel->GetEnd();
    } else if (type == kSequence && mode == 0) {
      f->Select();
      if (sel->GetFont()->GetHidden() == 0) f->Update();
      pos = sel->GetEnd();
    } else {
      f->Update();
      f = f->GetNext();
      if (!f) break;
      f->Select();
      pos = sel->GetStart();
    }
    sel->PutStart(pos);
    sel->PutEnd(DocumentEnd(sel));
    n = CountOrZero([&] { return sel->GetFields()->GetCount(); });
    if (n == 0) break;
    if (sel->GetStart() == pos) {
      f = sel->GetFields()->Item(1);
      continue;
    }
    // Word moved the start (pos lies inside a field): the next field is the
    // first one that starts at or after pos.
    Word::FieldPtr next;
    for (LONG i = 1; i <= n && !next; ++i) {
      sel->PutStart(pos);
      sel->PutEnd(DocumentEnd(sel));
      Word::FieldPtr g = sel->GetFields()->Item(i);
      g->Select();
      if (sel->GetStart() >= pos) next = g;
    }
    if (!next) break;
    f = next;
  }
}

std::vector<FieldExtent> FieldsBeginningIn(LONG start, LONG end) {
  std::vector<FieldExtent> found;
  if (start >= end) return found;
  _variant_t from = Long(start), to = Long(end);
  Word::FieldsPtr fields = CurrentWordApplication()->GetActiveDocument()->Range(&from, &to)->GetFields();
  const LONG n = fields->GetCount();
  for (LONG i = 1; i <= n; ++i) {
    Word::FieldPtr field = fields->Item(i);
    Word::RangePtr result = field->GetResult();
    FieldExtent extent;
    extent.type = field->GetType();
    // The begin character stands just before the code, the end character
    // just after the result.
    extent.start = field->GetCode()->GetStart() - 1;
    extent.resultStart = result->GetStart();
    extent.resultEnd = result->GetEnd();
    extent.end = extent.resultEnd + 1;
    found.push_back(extent);
  }
  return found;
}

void UpdateTablesOfContents() {
  Word::TablesOfContentsPtr tocs = CurrentWordApplication()->GetActiveDocument()->GetTablesOfContents();
  const LONG n = CountOrZero([&] { return tocs->GetCount(); });
  for (LONG i = 1; i <= n; ++i) tocs->Item(i)->Update();
}
