/*
 * Edits web pages as XML trees held in memory and saves them. The error page and the merge both
 * work on the first division of the body, and both stop with a status when it is missing. COM
 * exceptions raised inside the try blocks become that status too. The status is written only on
 * failure, so a caller must pass in one that is already ok.
 */
#include "webgen/shell/pagedocument.h"

#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/com/errortext.h"
#include "webgen/shell/startup.h"

namespace vorm::webgen {
namespace {

constexpr const char* kBodyDivision = "body/div";

VormStatus FromComError(const _com_error& error) {
  return VormStatus(kStatusCommandFailed, vorm::com::ErrorText(error).c_str());
}

// The first division of the body below the document element; null when the
// page has none.
MSXML::IXMLDOMNodePtr BodyDivision(MSXML::IXMLDOMDocument* document) {
  MSXML::IXMLDOMElementPtr root = document->GetdocumentElement();
  // The path is relative to the document element, and a document that holds no content has none,
  // hence the test.
  return root ? root->selectSingleNode(kBodyDivision) : nullptr;
}

void AppendParagraph(MSXML::IXMLDOMDocument* document, MSXML::IXMLDOMNode* division, const VormString& text) {
  MSXML::IXMLDOMElementPtr paragraph = document->createElement("p");
  division->appendChild(paragraph);
  // Set as text, not parsed as markup: a "<" in a record shows up as a character on the page.
  paragraph->Puttext(_bstr_t(text.c_str()));
}

}  // namespace

void SavePageDocument(MSXML::IXMLDOMDocument* document, VormStatus& status) {
  try {
    document->save(_variant_t(document->Geturl()));
  } catch (const _com_error& error) {
    status = FromComError(error);
  }
}

void WriteErrorPage(const std::string& templatePath, const VormString& heading, const std::vector<VormString>& records,
                    const std::string& target, VormStatus& status) {
  MSXML::IXMLDOMDocumentPtr page = NewXmlDocument();
  if (!page) {
    status = VormStatus(kStatusNotAvailable, kMsgXmlDocumentNotCreated);
    return;
  }
  try {
    page->load(_variant_t(templatePath.c_str()));
    MSXML::IXMLDOMNodePtr division = BodyDivision(page);
    // Without a body division no page is written: the template's document
    // would be saved without the records, or empty when it did not load.
    if (!division) {
      status = VormStatus(kStatusUnreadableFile, VormString(templatePath.c_str()), VormString(": no body division"));
      return;
    }
    AppendParagraph(page, division, heading);
    for (const VormString& record : records) AppendParagraph(page, division, record);
    page->save(_variant_t(target.c_str()));
  } catch (const _com_error& error) {
    status = FromComError(error);
  }
}

void MergePageBodies(MSXML::IXMLDOMDocument* target, MSXML::IXMLDOMDocument* source, long index, VormStatus& status) {
  try {
    MSXML::IXMLDOMNodePtr into = BodyDivision(target);
    MSXML::IXMLDOMNodePtr from = BodyDivision(source);
    // Tested before the first move, so a page without a division leaves both documents unchanged.
    if (!into || !from) {
      status = VormStatus(kStatusUnreadableFile, "a page without a body division");
      return;
    }
    // The reference is fetched once and stays the same node while the list grows, which keeps the
    // source's order: a, b inserted at index 1 of x, y gives x, a, b, y.
    MSXML::IXMLDOMNodePtr reference = index >= 0 ? into->GetchildNodes()->Getitem(index) : nullptr;
    // An empty variant makes insertBefore append. Each insert also takes the child out of the
    // source, so the loop ends when the source's division is empty.
    const _variant_t before = reference ? _variant_t(static_cast<IDispatch*>(reference.GetInterfacePtr())) : _variant_t();
    while (MSXML::IXMLDOMNodePtr child = from->GetfirstChild()) into->insertBefore(child, before);
  } catch (const _com_error& error) {
    status = FromComError(error);
  }
}

}  // namespace vorm::webgen
