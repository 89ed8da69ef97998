// HTML values made safe: parse without network, drop what runs or loads,
// write the page back out.
#include "generator/output/htmlsanitizer.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/win/codepage.h"

namespace {

const char kEmptyPage[] = "<html><body></body></html>";

// Elements that run code, embed or fetch other content, or change how the
// page is read.
const char* const kDroppedElements[] = {"script", "noscript", "iframe", "frame", "frameset", "object", "embed",
                                        "applet", "link", "meta", "base", "style", "form", "input", "button",
                                        "select", "textarea", "svg", "math", "audio", "video", "source", "track",
                                        "img", "image", "param", "template", "portal"};

// Attributes whose value the reader would load.
const char* const kLoadingAttributes[] = {"src", "srcset", "background", "lowsrc", "dynsrc", "data", "codebase",
                                          "action", "formaction", "poster", "longdesc", "usemap", "ping", "xmlns"};

// Attributes that hold an address.
const char* const kAddressAttributes[] = {"href", "xlink:href", "cite"};

const char* const kSafeSchemes[] = {"http", "https", "ftp", "mailto"};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool OneOf(const std::string& name, const char* const* list, size_t count) {
  return std::any_of(list, list + count, [&](const char* item) { return name == item; });
}

template <size_t N>
bool OneOf(const std::string& name, const char* const (&list)[N]) {
  return OneOf(name, list, N);
}

// The address's scheme, with the blanks and control characters a browser
// would pass over taken out first ("java\tscript:" is javascript:); "" when
// it has none (a relative address or a fragment).
std::string SchemeOf(const std::string& address) {
  std::string compact;
  for (char c : address)
    if (static_cast<unsigned char>(c) > ' ') compact += c;
  const size_t colon = compact.find(':');
  if (colon == std::string::npos) return "";
  const std::string scheme = Lower(compact.substr(0, colon));
  const bool plain = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  // A colon after a path or query character belongs to a relative address.
  return plain ? scheme : "";
}

bool SafeAddress(const std::string& address) {
  const std::string scheme = SchemeOf(address);
  return scheme.empty() || OneOf(scheme, kSafeSchemes);
}

bool SafeStyle(const std::string& style) {
  std::string compact;
  for (char c : Lower(style))
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '\\') compact += c;
  return compact.find("url(") == std::string::npos && compact.find("expression(") == std::string::npos &&
         compact.find("@import") == std::string::npos && compact.find("behavior") == std::string::npos &&
         compact.find("-moz-binding") == std::string::npos;
}

bool KeepAttribute(const xmlAttr* attribute) {
  const std::string name = Lower(reinterpret_cast<const char*>(attribute->name));
  if (name.rfind("on", 0) == 0 || OneOf(name, kLoadingAttributes)) return false;
  xmlChar* raw = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
  const std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
  xmlFree(raw);
  if (OneOf(name, kAddressAttributes)) return SafeAddress(value);
  if (name == "style") return SafeStyle(value);
  return true;
}

void Clean(xmlNode* node) {
  for (xmlNode* child = node->children; child != nullptr;) {
    xmlNode* next = child->next;
    const bool element = child->type == XML_ELEMENT_NODE;
    const bool dropped = (element && OneOf(Lower(reinterpret_cast<const char*>(child->name)), kDroppedElements)) ||
                         child->type == XML_PI_NODE || child->type == XML_ENTITY_REF_NODE;
    if (dropped) {
      xmlUnlinkNode(child);
      xmlFreeNode(child);
    } else if (element) {
      for (xmlAttr* attribute = child->properties; attribute != nullptr;) {
        xmlAttr* nextAttribute = attribute->next;
        if (!KeepAttribute(attribute)) xmlRemoveProp(attribute);
        attribute = nextAttribute;
      }
      Clean(child);
    }
    child = next;
  }
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

void IgnoreParseMessage(void*, const xmlError*) {}

}  // namespace

std::string SafeHtmlPage(const std::string& value) {
  if (std::all_of(value.begin(), value.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }) ||
      value.size() > static_cast<size_t>(INT32_MAX))
    return kEmptyPage;
  // Bytes that are not UTF-8 become U+FFFD: the parser keeps them in its
  // tree, and the page written from it would end at the first of them,
  // without the rest of the value.
  const std::string html = vorm::win::FromUtf16(vorm::win::ToUtf16(value, CP_UTF8), CP_UTF8);
  if (html.size() > static_cast<size_t>(INT32_MAX)) return kEmptyPage;
  xmlStructuredErrorFunc oldHandler = xmlStructuredError;
  void* oldContext = xmlStructuredErrorContext;
  xmlSetStructuredErrorFunc(nullptr, reinterpret_cast<xmlStructuredErrorFunc>(&IgnoreParseMessage));
  std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                                      HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  xmlSetStructuredErrorFunc(oldContext, oldHandler);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (root == nullptr) return kEmptyPage;
  // Nothing outside the root element (a document type's internal subset,
  // processing instructions) is kept.
  xmlDtd* dtd = xmlGetIntSubset(doc.get());
  if (dtd != nullptr) {
    xmlUnlinkNode(reinterpret_cast<xmlNode*>(dtd));
    xmlFreeDtd(dtd);
  }
  Clean(reinterpret_cast<xmlNode*>(doc.get()));
  xmlChar* out = nullptr;
  int size = 0;
  htmlDocDumpMemoryFormat(doc.get(), &out, &size, 0);
  std::string page = out ? std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(size)) : "";
  xmlFree(out);
  if (page.find("<html") == std::string::npos) return kEmptyPage;
  return page;
}
