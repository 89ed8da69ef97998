/*
 * Reads and adds document properties through Office's DocumentProperties collection, which is
 * reached from a plain dispatch pointer. Properties makes that pointer a typed one for both the
 * custom and the built-in collection, and values become text through VariantText.
 * OpenDocumentSummaryFromWord looks a path up among the open documents and passes the index found
 * to ReadOpenDocumentSummary.
 */
#include "wordops/wordproperties.h"

#include "wordops/worddocuments.h"
#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/docprops.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kTextProperty = 4;

Office::DocumentPropertiesPtr Properties(IDispatchPtr collection) {
  // The conversion asks for the interface and leaves a null pointer when it is not supported, so
  // the test raises here instead of at a caller's first use.
  Office::DocumentPropertiesPtr properties(collection);
  if (!properties) _com_issue_error(E_NOINTERFACE);
  return properties;
}

Office::DocumentPropertiesPtr CustomProperties() {
  return Properties(CurrentWordApplication()->GetActiveDocument()->GetCustomDocumentProperties());
}

}  // namespace

VormString GetCustomDocumentProperty(const VormString& name) {
  Office::DocumentPropertiesPtr properties = CustomProperties();
  const LONG n = properties->GetCount();
  // Names are compared one by one, so an absent name simply ends the loop; the first match wins.
  for (LONG i = 1; i <= n; ++i) {
    Office::DocumentPropertyPtr property = properties->GetItem(Long(i));
    if (SameName(Text(property->GetName()), name)) return VariantText(property->GetValue());
  }
  return VormString();
}

void AddCustomDocumentProperty(const VormString& name, const VormString& value) {
  CustomProperties()->Add(_bstr_t(name.c_str()), VARIANT_FALSE, Long(kTextProperty), _variant_t(value.c_str()));
}

SummaryInfoRecord ReadOpenDocumentSummary(int index) {
  SummaryInfoRecord record;
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::_DocumentPtr doc;
  if (index != 0) {
    _variant_t at = Long(index);
    doc = app->GetDocuments()->Item(&at);
  } else {
    doc = app->GetActiveDocument();
  }
  Office::DocumentPropertiesPtr properties = Properties(doc->GetBuiltInDocumentProperties());
  // The order must follow Word's numbers for the built-in properties, 1 title to 5 comments: k = 3
  // fills fields[2], the author.
  VormString* fields[] = {&record.title, &record.subject, &record.author, &record.keywords, &record.comments};
  for (LONG k = 1; k <= 5; ++k) {
    // Guarded one at a time, so a property that Word refuses does not cost the ones after it.
    try {
      *fields[k - 1] = VariantText(properties->GetItem(Long(k))->GetValue());
    } catch (const _com_error&) {
      *fields[k - 1] = VormString();
    }
  }
  return record;
}

bool OpenDocumentSummaryFromWord(const VormString& path, SummaryInfoRecord& record) {
  Word::_ApplicationPtr app;
  GetApplicationPtr(app);
  if (!app) return false;
  int index = 0;
  if (!FindOpenDocument(path, index)) return false;
  // Assigned only once the whole record has been read: when the document is not found or reading
  // raises, the caller's record keeps what it held.
  record = ReadOpenDocumentSummary(index);
  return true;
}
