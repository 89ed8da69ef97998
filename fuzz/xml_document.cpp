// Harness for the load of the XML document object (MSXML.DOMDocument, whose
// server is compiled into the harness): the input is the file loaded, as
// the web-page generator loads a page. A file that does not load must say
// why in parseError, with a code; a file that loads is walked node by node
// (names, types, values, texts, attributes), and its markup must load again
// and be written the same way, from a text and from a saved file. Nothing
// may escape but the object's own COM errors, and none of those on a
// document that loaded.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"
#include "platform/msxml/msxml.h"

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

namespace {

using namespace MSXML;

// Nodes visited at most: a page of the fuzzer's size has far fewer.
constexpr long kMostNodes = 20000;

IXMLDOMDocumentPtr NewDocument() {
  IClassFactory* factory = nullptr;
  if (FAILED(DllGetClassObject(CLSID_DOMDocument, IClassFactory::iid, reinterpret_cast<void**>(&factory))))
    vorm::fuzz::Fail("the document class has no factory");
  IXMLDOMDocument* document = nullptr;
  const HRESULT made = factory->CreateInstance(nullptr, IXMLDOMDocument::iid, reinterpret_cast<void**>(&document));
  factory->Release();
  if (FAILED(made)) vorm::fuzz::Fail("no document can be made");
  return IXMLDOMDocumentPtr(document, false);
}

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

void Walk(const IXMLDOMNodePtr& node, long& visited) {
  if (++visited > kMostNodes) return;
  (void)node->GetnodeName();
  (void)node->GetnodeTypeString();
  (void)node->Gettext();
  const DOMNodeType type = node->GetnodeType();
  if (type != NODE_ELEMENT && type != NODE_DOCUMENT) (void)node->GetnodeValue();
  if (type == NODE_ELEMENT) {
    IXMLDOMNamedNodeMapPtr attributes = node->Getattributes();
    for (long i = 0; i < attributes->Getlength(); ++i) {
      IXMLDOMNodePtr attribute = attributes->Getitem(i);
      (void)attribute->GetnodeName();
      (void)attribute->GetnodeValue();
    }
  }
  IXMLDOMNodeListPtr children = node->GetchildNodes();
  for (long i = 0; children && i < children->Getlength(); ++i) Walk(children->Getitem(i), visited);
}

void CheckRefused(const IXMLDOMDocumentPtr& document) {
  IXMLDOMParseErrorPtr error = document->GetparseError();
  if (error->GeterrorCode() == 0) vorm::fuzz::Fail("a load that failed has no error code");
  (void)error->Getreason();
  (void)error->GetsrcText();
  if (document->GetdocumentElement()) vorm::fuzz::Fail("a load that failed leaves a document element");
}

void CheckLoaded(const IXMLDOMDocumentPtr& document) {
  if (document->GetparseError()->GeterrorCode() != 0) vorm::fuzz::Fail("a good load leaves an error code");
  long visited = 0;
  Walk(document, visited);
  const std::string markup = Text(document->Getxml());
  IXMLDOMDocumentPtr again = NewDocument();
  if (again->loadXML(markup.c_str()) != VARIANT_TRUE)
    vorm::fuzz::Fail("the markup of a loaded document does not load: " + Text(again->GetparseError()->Getreason()));
  if (Text(again->Getxml()) != markup)
    vorm::fuzz::Fail("the markup of a loaded document loads as other markup: " + markup + " -> " + Text(again->Getxml()));
  const std::string saved = vorm::fuzz::ScratchPath("saved.xml");
  document->save(saved.c_str());
  IXMLDOMDocumentPtr reopened = NewDocument();
  if (reopened->load(saved.c_str()) != VARIANT_TRUE)
    vorm::fuzz::Fail("a saved document does not load: " + Text(reopened->GetparseError()->Getreason()));
  if (Text(reopened->Getxml()) != markup) vorm::fuzz::Fail("a saved document loads as other markup");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  static const bool started = SUCCEEDED(CoInitialize(nullptr));
  if (!started) vorm::fuzz::Fail("COM does not start");
  const std::string path = vorm::fuzz::WriteScratch("page.xml", data, size);
  IXMLDOMDocumentPtr document = NewDocument();
  try {
    if (document->load(path.c_str()) == VARIANT_TRUE)
      CheckLoaded(document);
    else
      CheckRefused(document);
  } catch (const _com_error& error) {
    vorm::fuzz::Fail("the document fails: " + Text(error.Description()));
  }
  return 0;
}
