/*
 * Works on whole documents through Word's object model, in most functions on the active one.
 * Settings and properties are read from Word at each call and nothing is kept between calls. The
 * loops over documents, comments and fields use Word's numbering from 1, which shifts when an item
 * goes away.
 */
#include "wordops/worddocstate.h"

#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/collections.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/docprops.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/font.h"
#include "platform/word/om/range.h"
#include "platform/word/om/styles.h"
#include "platform/word/om/template.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kTimeLastSaved = 12;
// Word's field type numbers, compared with each field's type in `UpdateDateFields`.
constexpr LONG kCreateDate = 21, kPrintDate = 23, kSaveDate = 22;

}  // namespace

void AddBlankDocument() { CurrentWordApplication()->GetDocuments()->Add(); }

void SaveActiveDocument() { ActiveDocument()->Save(); }

void CloseActiveDocument(short saveOption) {
  _variant_t option = Short(saveOption), format = Short(0);
  ActiveDocument()->Close(&option, &format);
}

bool IsActiveDocumentDirty() { return ActiveDocument()->GetSaved() == VARIANT_FALSE; }

void SetActiveDocumentFlag(bool flag) { ActiveDocument()->PutTrackRevisions(WordBool(flag)); }

bool GetActiveDocumentFlag() { return ActiveDocument()->GetTrackRevisions() != VARIANT_FALSE; }

VormString GetDocumentLastSavedTime() {
  Office::DocumentPropertiesPtr properties(ActiveDocument()->GetBuiltInDocumentProperties());
  // The conversion leaves a null pointer when the object lacks the interface; raising here reports
  // that as a _com_error like other failures.
  if (!properties) _com_issue_error(E_NOINTERFACE);
  return VariantText(properties->GetItem(Long(kTimeLastSaved))->GetValue());
}

bool ActiveDocumentHasFile() { return !Text(ActiveDocument()->GetPath()).isEmpty(); }

bool DocumentTemplateIs(const VormString& templateName, Word::_Document* document) {
  // The smart pointer takes a reference of its own, so the caller keeps its own. This stands
  // outside the try: failing to get the active document is raised, not answered with false.
  Word::_DocumentPtr doc = document ? Word::_DocumentPtr(document) : ActiveDocument();
  try {
    Word::TemplatePtr attached(doc->GetAttachedTemplate());
    if (!attached) return false;
    return SameName(Text(attached->GetName()), templateName);
  } catch (const _com_error&) {
    return false;
  }
}

void CloseBlankDocuments() {
  Word::DocumentsPtr docs = CurrentWordApplication()->GetDocuments();
  LONG n = docs->GetCount();
  for (LONG i = 1; i >= 1 && i <= n;) {
    _variant_t at = Long(i);
    Word::_DocumentPtr doc = docs->Item(&at);
    const VormString name = Text(doc->GetName());
    const LONG characters = CountOrZero([&] { return doc->GetCharacters()->GetCount(); });
    // An empty document still has its final paragraph mark, hence 1. A count that fails comes back
    // as 0 and leaves the document open.
    if (name.str().rfind("Document", 0) == 0 && characters == 1) {
      _variant_t discard(false);
      doc->Close(&discard);
      n = CountOrZero([&] { return docs->GetCount(); });
      // Closing renumbers the documents that remain, so the scan starts over with the new count.
      // After closing the second of three, it looks at 1 and 2 again.
      i = 1;
    } else {
      ++i;
    }
  }
}

void RestyleAndHideCommentMarks() {
  Word::CommentsPtr comments = ActiveDocument()->GetComments();
  const LONG n = comments->GetCount();
  for (LONG i = 1; i <= n; ++i) {
    Word::RangePtr mark = comments->Item(i)->GetReference();
    Word::StylePtr style(mark->GetStyle());
    if (!style) _com_issue_error(E_NOINTERFACE);
    mark->PutFont(style->GetFont());
    // Hidden is set after the font, since assigning the style's font would replace the setting.
    mark->GetFont()->PutHidden(-1);
  }
}

void UpdateDateFields() {
  Word::FieldsPtr fields = ActiveDocument()->GetFields();
  const LONG n = fields->GetCount();
  for (LONG i = 1; i <= n; ++i) {
    Word::FieldPtr field = fields->Item(i);
    const LONG type = field->GetType();
    if (type == kCreateDate || type == kPrintDate || type == kSaveDate) {
      // Selecting moves the user's selection, and it is not put back here.
      field->Select();
      field->Update();
    }
  }
}
