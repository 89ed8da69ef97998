/*
 * Looks up open documents by name, opens them, and saves the active one as a document or as a web
 * page. Lookups walk Word's collection and compare names, so an index is good only until a
 * document is opened or closed. Saving reports failure in three ways: as a status, as false, or as
 * a raised error, depending on the function. The web page road first derives the page's name, then
 * saves, and only then touches the comments.
 */
#include "wordops/worddocuments.h"

#include <iostream>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "wordops/wordcommentmarks.h"
#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/collections.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/template.h"

using namespace vorm::wordops;

namespace {

// Word's number for its HTML save format.
constexpr LONG kHtmlFormat = 8;

// Raises when the template cannot be read; `GetAttachedTemplateName` turns that into an empty
// name, `TemplateDocumentHasText` lets it through.
VormString TemplateName(const Word::_DocumentPtr& doc) {
  Word::TemplatePtr attached(doc->GetAttachedTemplate());
  if (!attached) _com_issue_error(E_NOINTERFACE);
  return Text(attached->GetName());
}

}  // namespace

VormString GetActiveDocumentFullName() { return Text(ActiveDocument()->GetFullName()); }

VormString GetActiveDocumentShortName() { return Text(ActiveDocument()->GetName()); }

VormString GetActiveDocumentName(bool full) {
  try {
    Word::_DocumentPtr doc = ActiveDocument();
    return Text(full ? doc->GetFullName() : doc->GetName());
  } catch (const _com_error&) {
    return VormString();
  }
}

bool FindOpenDocument(const char* fullName, int& index) {
  index = 0;
  Word::DocumentsPtr docs = CurrentWordApplication()->GetDocuments();
  // A count that cannot be read is taken as 0, so the document is then reported as not open.
  const LONG n = CountOrZero([&] { return docs->GetCount(); });
  for (LONG i = 1; i <= n; ++i) {
    _variant_t at = Long(i);
    if (SameName(Text(docs->Item(&at)->GetFullName()), fullName)) {
      index = i;
      return true;
    }
  }
  return false;
}

bool OpenDocumentHasChanges(const char* fullName) {
  int index = 0;
  if (!FindOpenDocument(fullName, index)) return false;
  _variant_t at = Long(index);
  // The index is used at once, before opening or closing a document could renumber the collection.
  return CurrentWordApplication()->GetDocuments()->Item(&at)->GetSaved() == VARIANT_FALSE;
}

void ListOpenDocuments(std::vector<VormString>& names) {
  Word::DocumentsPtr docs = CurrentWordApplication()->GetDocuments();
  const LONG n = CountOrZero([&] { return docs->GetCount(); });
  for (LONG i = 1; i <= n; ++i) {
    _variant_t at = Long(i);
    names.push_back(Text(docs->Item(&at)->GetFullName()));
  }
}

VormString GetAttachedTemplateName() {
  try {
    return TemplateName(ActiveDocument());
  } catch (const _com_error&) {
    return VormString();
  }
}

bool TemplateDocumentHasText(const VormString& templateName) {
  Word::DocumentsPtr docs = CurrentWordApplication()->GetDocuments();
  const LONG n = docs->GetCount();
  for (LONG i = 1; i <= n; ++i) {
    _variant_t at = Long(i);
    Word::_DocumentPtr doc = docs->Item(&at);
    // The final paragraph mark counts as one character, so text begins at a count of 2. Characters
    // are counted only for documents whose template matches.
    if (SameName(TemplateName(doc), templateName) && doc->GetCharacters()->GetCount() > 1) return true;
  }
  return false;
}

void OpenWordDocument(const VormString& file, bool readOnly) {
  // Word does not ask about converting the file, and the file joins the list of recently used
  // ones.
  _variant_t name(file.c_str()), confirm = Boolean(false), ro = Boolean(readOnly), recent = Boolean(true);
  CurrentWordApplication()->GetDocuments()->Open(&name, &confirm, &ro, &recent);
}

VormStatus SaveActiveDocumentAs(const VormString& file, int) {
  try {
    _variant_t name(file.c_str());
    ActiveDocument()->SaveAs(&name);
    return OkStatus();
  } catch (const _com_error& e) {
    return VormStatus(kStatusServerError, Text(e.Description()));
  }
}

VormStatus SaveFailure(SaveStep step, const VormString& file, const VormString& reason) {
  // Indexed by the number of the `SaveStep`, so the order must match the enum: `kReport` is 0 and
  // `kPage` is 3. A new step needs its message at the same place, or the lookup goes wrong or past
  // the end.
  static const unsigned kMessages[] = {kMsgReportNotSaved, kMsgTemplateNotSaved, kMsgPreviousCopyNotSaved,
                                       kMsgWebPageNotSaved};
  const VormString text = FormatResourceString(kMessages[static_cast<int>(step)], file,
                                               reason.isEmpty() ? LoadResourceString(kMsgSaveGaveNoReason) : reason);
  std::cerr << "*** " << text.str() << std::endl;
  return VormStatus(kStatusCommandFailed, text);
}

bool SaveActiveDocumentUnderItsName() {
  try {
    Word::_DocumentPtr doc = ActiveDocument();
    // An empty path means the document has no file yet, so there is no full name to save under and
    // Word's plain Save is used instead.
    if (!Text(doc->GetPath()).isEmpty()) {
      // A save that failed is a failure, not a saved document: answered as
      // done, it would let a report or a template be lost without a word.
      return SaveActiveDocumentAs(GetActiveDocumentFullName(), 0).isOk();
    }
    doc->Save();
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

VormString WebPageNameOf(const VormString& file) {
  VormString name = file;
  // The extension is that of the file name, not a dot in a folder's name.
  const std::string& text = name.str();
  const std::string::size_type slash = text.find_last_of("/\\");
  const std::string::size_type base = slash == std::string::npos ? 0 : slash + 1;
  const std::string::size_type dot = text.rfind('.');
  // Refused with the reason rather than passed over: the command that asked
  // would otherwise go on as if the page were saved.
  if (dot == std::string::npos || dot <= base) {
    const std::string why = "The web page \"" + text + "\" was not saved: its name has no extension to replace.";
    RaiseWordError(E_INVALIDARG, why.c_str());
  }
  name.truncateAt(static_cast<int>(dot));
  name.append(".htm");
  return name;
}

void SaveActiveDocumentAsWebPage(bool deleteComments, const VormString& file) {
  Word::_DocumentPtr doc = ActiveDocument();
  // The name is settled before anything is saved, so a refusal leaves the document as it was. With
  // `file` empty, a new document called "Document1" is refused, having no extension.
  const VormString name = WebPageNameOf(file.isEmpty() ? Text(doc->GetName()) : file);
  _variant_t page(name.c_str()), html = Long(kHtmlFormat);
  doc->SaveAs(&page, &html);
  if (deleteComments) {
    // The open document is the web page now: only it loses its comments.
    // Deleted before the save, they would be lost from the template when
    // the save failed.
    DeleteAllComments();
    // The first save wrote the page with its comments; this second one replaces it with the page
    // without them.
    ActiveDocument()->SaveAs(&page, &html);
  }
}

VormString GetDefaultSaveFormat() { return Text(CurrentWordApplication()->GetDefaultSaveFormat()); }

// A null format is passed to Word as an empty text.
void SetDefaultSaveFormat(const char* format) { CurrentWordApplication()->PutDefaultSaveFormat(_bstr_t(format ? format : "")); }
