// Harness for the making safe of HTML values: the input is the value a
// data source gives. The page returned is read again with the HTML parser,
// as the word processor reads it, and must hold no script or other element
// that runs or embeds, no event handler (on...) and no address of a
// scheme that runs (javascript:, vbscript:, data:) in an attribute read as
// an address; and it must be a whole page, ending in </html>, that made
// safe again reads as the same tree (the same elements, attributes and
// texts, however a character is written), so that nothing else is found in
// it than what was checked. No style left may call a function that fetches
// (url(, image-set(, ...) or hold an escape that could spell one.
#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "generator/output/htmlsanitizer.h"
#include "platform/win/asciitext.h"

namespace {

// Elements that run code or bring in other content.
const char* const kActiveElements[] = {"script", "iframe", "frame",  "frameset", "object", "embed", "applet",
                                       "link",   "meta",   "base",   "style",    "form",   "svg",   "math"};
const char* const kRunningSchemes[] = {"javascript:", "vbscript:", "data:"};
// Attributes a browser reads as an address to follow or load; the value of
// any other attribute is only text to it.
const char* const kAddressAttributes[] = {"href",     "xlink:href", "cite",     "src",    "srcset",
                                          "background", "lowsrc",   "dynsrc",   "data",   "codebase",
                                          "action",   "formaction", "poster",   "longdesc", "usemap",
                                          "ping",     "xmlns"};

using vorm::win::AsciiLower;

// The value as a browser reads an address: blanks and control characters
// passed over, letters in either case.
std::string CompactAddress(const std::string& value) {
  std::string compact;
  for (char c : value)
    if (static_cast<unsigned char>(c) > ' ') compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return compact;
}

// Style functions that name something for the browser to fetch or run.
const char* const kFetchingFunctions[] = {"url(", "image-set(", "src(", "image(", "cross-fade(", "element(",
                                          "expression("};

void CheckStyle(const std::string& element, const std::string& style) {
  const std::string compact = CompactAddress(style);
  for (const char* function : kFetchingFunctions)
    if (compact.find(function) != std::string::npos)
      vorm::fuzz::Fail("a style calling " + std::string(function) + " is left on <" + element + ">: " + style);
  if (compact.find('\\') != std::string::npos) vorm::fuzz::Fail("a style with an escape is left on <" + element + ">");
}

void CheckAttribute(const std::string& element, xmlAttr* attribute) {
  const std::string name = AsciiLower(reinterpret_cast<const char*>(attribute->name));
  if (name.rfind("on", 0) == 0) vorm::fuzz::Fail("an event handler " + name + " is left on <" + element + ">");
  if (name == "style") {
    xmlChar* raw = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
    CheckStyle(element, raw ? reinterpret_cast<const char*>(raw) : "");
    xmlFree(raw);
    return;
  }
  bool address = false;
  for (const char* holder : kAddressAttributes) address = address || name == holder;
  if (!address) return;
  xmlChar* raw = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
  const std::string value = CompactAddress(raw ? reinterpret_cast<const char*>(raw) : "");
  xmlFree(raw);
  for (const char* scheme : kRunningSchemes)
    if (value.rfind(scheme, 0) == 0) vorm::fuzz::Fail("a " + std::string(scheme) + " address is left in " + name);
}

void CheckTree(xmlNode* node) {
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_PI_NODE) vorm::fuzz::Fail("a processing instruction is left in the page");
    if (child->type != XML_ELEMENT_NODE) continue;
    const std::string name = AsciiLower(reinterpret_cast<const char*>(child->name));
    for (const char* active : kActiveElements)
      if (name == active) vorm::fuzz::Fail("an element <" + name + "> is left in the page");
    for (xmlAttr* attribute = child->properties; attribute != nullptr; attribute = attribute->next)
      CheckAttribute(name, attribute);
    CheckTree(child);
  }
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

void Quiet(void*, xmlErrorPtr) {}

std::string WithoutFinalLineBreak(std::string page) {
  if (!page.empty() && page.back() == '\n') page.pop_back();
  return page;
}

std::unique_ptr<xmlDoc, DocFree> Read(const std::string& page) {
  xmlSetStructuredErrorFunc(nullptr, &Quiet);
  std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                                                      HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  if (!doc) vorm::fuzz::Fail("the page does not read as HTML: " + page);
  return doc;
}

// The tree below a node: elements with their attributes, texts, comments.
void Describe(xmlNode* node, std::string& out) {
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    xmlChar* content = xmlNodeGetContent(child);
    const std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    if (child->type != XML_ELEMENT_NODE) {
      out += "[" + std::to_string(child->type) + ":" + text + "]";
      continue;
    }
    out += "<" + std::string(reinterpret_cast<const char*>(child->name));
    for (xmlAttr* attribute = child->properties; attribute != nullptr; attribute = attribute->next) {
      xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
      out += " " + std::string(reinterpret_cast<const char*>(attribute->name)) + "=" +
             (value ? reinterpret_cast<const char*>(value) : "");
      xmlFree(value);
    }
    out += ">";
    Describe(child, out);
    out += "</>";
  }
}

std::string Tree(const std::string& page) {
  std::string tree;
  Describe(reinterpret_cast<xmlNode*>(Read(page).get()), tree);
  return tree;
}

void CheckPage(const std::string& page) {
  if (page.rfind("<html", 0) != 0) vorm::fuzz::Fail("the page does not begin with <html>: " + page.substr(0, 80));
  const std::string whole = WithoutFinalLineBreak(page);
  if (whole.size() < 7 || whole.compare(whole.size() - 7, 7, "</html>") != 0)
    vorm::fuzz::Fail("the page does not end with </html>: " + page);
  CheckTree(reinterpret_cast<xmlNode*>(Read(page).get()));
  const std::string again = SafeHtmlPage(page);
  if (Tree(again) != Tree(page)) vorm::fuzz::Fail("the page reads otherwise when made safe again: " + page + " -> " + again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  CheckPage(SafeHtmlPage(std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
