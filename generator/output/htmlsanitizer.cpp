// HTML values made safe: parse without network, drop what runs or loads
// (base/htmlrules.h), write the page back out.
#include "generator/output/htmlsanitizer.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "base/htmlrules.h"
#include "platform/win/codepage.h"

namespace {

const char kEmptyPage[] = "<html><body></body></html>";

// The page is written without the control characters it has no place for
// (those below a blank but tab and line ends): a value is checked, and
// kept, as it is written, so that "u\x15rl(" does not pass the check and
// come out as "url(".
std::string AsWritten(const std::string& value) {
  std::string written;
  for (char c : value)
    if (static_cast<unsigned char>(c) >= ' ' || c == '\t' || c == '\n' || c == '\r') written += c;
  return written;
}

bool KeepAttribute(xmlAttr* attribute) {
  xmlChar* raw = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
  const std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
  xmlFree(raw);
  const std::optional<std::string> kept =
      vorm::base::SafeHtmlAttributeValue(reinterpret_cast<const char*>(attribute->name), AsWritten(value));
  if (!kept) return false;
  if (*kept != value) xmlSetProp(attribute->parent, attribute->name, reinterpret_cast<const xmlChar*>(kept->c_str()));
  return true;
}

// An element is read with its whole name here (below), but a reader that
// takes the text before a ":" for a prefix sees only what follows it: the
// element is dropped when any of these names is.
bool IsUnsafeElement(const std::string& name) {
  for (size_t from = 0;;) {
    if (vorm::base::IsUnsafeHtmlElement(name.substr(from))) return true;
    const size_t colon = name.find(':', from);
    if (colon == std::string::npos) return false;
    from = colon + 1;
  }
}

// Nodes that go whatever they hold: processing instructions, entity
// references, and comments and CDATA sections, which a browser may end
// elsewhere than this parser did ("--!>", "<!-->", a comment inside an
// element the browser reads as raw text), reading what follows as markup.
bool IsDroppedNode(const xmlNode* node) {
  return node->type == XML_PI_NODE || node->type == XML_ENTITY_REF_NODE || node->type == XML_COMMENT_NODE ||
         node->type == XML_CDATA_SECTION_NODE;
}

void Clean(xmlNode* node) {
  for (xmlNode* child = node->children; child != nullptr;) {
    xmlNode* next = child->next;
    const bool element = child->type == XML_ELEMENT_NODE;
    const bool dropped =
        (element && IsUnsafeElement(reinterpret_cast<const char*>(child->name))) || IsDroppedNode(child);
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

bool IsElementNamed(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The page's body: the root's first <body>, or a new one after its head.
xmlNode* BodyOf(xmlDoc* doc, xmlNode* root) {
  xmlNode* head = nullptr;
  for (xmlNode* child = root->children; child != nullptr; child = child->next) {
    if (IsElementNamed(child, "body")) return child;
    if (head == nullptr && IsElementNamed(child, "head")) head = child;
  }
  xmlNode* body = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("body"), nullptr);
  if (head != nullptr) return xmlAddNextSibling(head, body);
  return root->children != nullptr ? xmlAddPrevSibling(root->children, body) : xmlAddChild(root, body);
}

// Moves a node's children to the end of `to`, in their order.
void MoveChildren(xmlNode* from, xmlNode* to) {
  while (xmlNode* child = from->children) {
    xmlUnlinkNode(child);
    xmlAddChild(to, child);
  }
}

// A page's own elements (<html>, <head>, <body>) read inside its body give
// way to what they hold, which takes their place.
void UnwrapInnerPageElements(xmlNode* node) {
  for (xmlNode* child = node->children; child != nullptr;) {
    xmlNode* next = child->next;
    if (IsElementNamed(child, "html") || IsElementNamed(child, "head") || IsElementNamed(child, "body")) {
      // The moved children are looked at in turn, from the first of them (a
      // text merged into the node before them is that node's already).
      xmlNode* before = child->prev;
      while (xmlNode* inner = child->children) {
        xmlUnlinkNode(inner);
        xmlAddPrevSibling(child, inner);
      }
      xmlUnlinkNode(child);
      xmlFreeNode(child);
      child = before != nullptr ? before->next : node->children;
      continue;
    }
    UnwrapInnerPageElements(child);
    child = next;
  }
}

// The parser reads what follows a page's </html> as a second <html> beside
// the first, and keeps text or elements after the body directly under
// <html>; written out so, the page is read back as another tree (the second
// <html> inside the first). The page gets one root: its head, then one body
// holding everything else in the order it was read.
void KeepOneRoot(xmlDoc* doc, xmlNode* root) {
  if (!IsElementNamed(root, "html")) return;
  while (xmlNode* later = root->next) {
    xmlUnlinkNode(later);
    if (IsElementNamed(later, "html")) {
      MoveChildren(later, root);
      xmlFreeNode(later);
    } else {
      xmlAddChild(root, later);
    }
  }
  xmlNode* body = BodyOf(doc, root);
  xmlNode* bodyStart = body->children;
  xmlNode* head = nullptr;
  for (xmlNode* child = root->children; child != body && head == nullptr; child = child->next)
    if (IsElementNamed(child, "head")) head = child;
  bool beforeBody = true;
  auto place = [&](xmlNode* node) {
    if (beforeBody && bodyStart != nullptr)
      xmlAddPrevSibling(bodyStart, node);
    else
      xmlAddChild(body, node);
  };
  for (xmlNode* child = root->children; child != nullptr;) {
    xmlNode* next = child->next;
    if (child == body) {
      beforeBody = false;
    } else if (child != head) {
      // A further <body> or <head> is placed whole and gives way to what
      // it holds below.
      xmlUnlinkNode(child);
      place(child);
    }
    child = next;
  }
  UnwrapInnerPageElements(body);
  if (head != nullptr) UnwrapInnerPageElements(head);
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

void IgnoreParseMessage(void*, const xmlError*) {}

struct ParserFree {
  void operator()(htmlParserCtxt* parser) const { htmlFreeParserCtxt(parser); }
};

// The parser decides where an element ends by its whole name ("o:p" is
// an element it does not know) but names the element in the tree without
// the text before the first ":" ("p"). Written out so, the page would be
// read back as another tree ("p" ends an open "p"; ".d" is not a name at
// all), and made safe again would differ. The element keeps its whole name.
void StartElementWithWholeName(void* context, const xmlChar* name, const xmlChar** attributes) {
  xmlSAX2StartElement(context, name, attributes);
  auto* parser = static_cast<htmlParserCtxt*>(context);
  if (parser->node != nullptr && xmlStrchr(name, ':') != nullptr && !xmlStrEqual(parser->node->name, name))
    xmlNodeSetName(parser->node, name);
}

std::unique_ptr<xmlDoc, DocFree> Read(const std::string& html) {
  std::unique_ptr<htmlParserCtxt, ParserFree> parser(htmlNewParserCtxt());
  if (!parser || parser->sax == nullptr) return nullptr;
  parser->sax->startElement = &StartElementWithWholeName;
  return std::unique_ptr<xmlDoc, DocFree>(htmlCtxtReadMemory(parser.get(), html.data(), static_cast<int>(html.size()),
                                                             nullptr, "UTF-8",
                                                             HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
}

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
  std::unique_ptr<xmlDoc, DocFree> doc = Read(html);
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
  KeepOneRoot(doc.get(), root);
  Clean(reinterpret_cast<xmlNode*>(doc.get()));
  xmlChar* out = nullptr;
  int size = 0;
  htmlDocDumpMemoryFormat(doc.get(), &out, &size, 0);
  std::string page = out ? std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(size)) : "";
  xmlFree(out);
  if (page.find("<html") == std::string::npos) return kEmptyPage;
  return page;
}
