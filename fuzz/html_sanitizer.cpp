// Harness for the making safe of HTML values: the input is the value a
// data source gives. The page returned is read as a browser reads it, by an
// HTML5 parser (platform/testsupport/browser_html.h), not by the parser
// that made it safe, which may end a comment or an element elsewhere: it
// must hold no element a browser does more with than show it (scripts,
// embedding elements, those read as raw text, SVG and MathML), no comment,
// no event handler (on...), no address of a scheme that runs
// (javascript:, vbscript:, data:) in an attribute read as an address, and
// no style that calls a function that fetches (url(, image-set(, ...) or
// holds an escape that could spell one. It must be a whole page, ending in
// </html>, that made safe again reads as the same tree (the same elements,
// attributes and texts, however a character is written).
#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "generator/output/htmlsanitizer.h"
#include "platform/testsupport/browser_html.h"

namespace {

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
  const vorm::testing::BrowserJudgement judgement = vorm::testing::JudgeAsBrowser(page);
  if (!judgement.safe()) vorm::fuzz::Fail("a browser finds in the page: " + judgement.text() + page);
  const std::string again = SafeHtmlPage(page);
  if (Tree(again) != Tree(page)) vorm::fuzz::Fail("the page reads otherwise when made safe again: " + page + " -> " + again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  CheckPage(SafeHtmlPage(std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
