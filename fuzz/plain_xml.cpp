// Harness for the quick reader of plain XML parts, against libxml2: the
// input is a part. Where the quick reader reads it whole (given whole, and
// again a few bytes at a time), libxml2 must read it too, without an error,
// into the same nodes: every element's name, namespace, namespace
// declarations and attributes, and every text. Where it stops (NotPlain),
// libxml2 reads the part instead, which is its own fuzzer's business.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/word/docx/plain_xml.h"

namespace {

using vorm::word::xml::NotPlain;
using vorm::word::xml::PlainReader;

// Levels compared at most: the shapes are compared without recursion, but
// libxml2's own freeing of a deeper tree is not this harness's concern.
constexpr size_t kMostLevels = 2000;

std::string Chars(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

std::string NsShape(const xmlNs* ns) { return ns ? "{" + Chars(ns->prefix) + "|" + Chars(ns->href) + "}" : "{}"; }

// One node as the tree holds it: an element's start with its namespace,
// declarations and attributes (each with its children), or a text.
std::string NodeShape(const xmlNode* n) {
  if (n->type != XML_ELEMENT_NODE) return "(" + std::to_string(n->type) + ":" + Chars(n->content) + ")";
  std::string s = "<" + NsShape(n->ns) + Chars(n->name);
  for (const xmlNs* d = n->nsDef; d; d = d->next) s += " xmlns" + NsShape(d);
  for (const xmlAttr* a = n->properties; a; a = a->next) {
    s += " " + NsShape(a->ns) + Chars(a->name) + "=[";
    for (const xmlNode* v = a->children; v; v = v->next) s += std::to_string(v->type) + ":" + Chars(v->content) + ";";
    s += "]";
  }
  return s + ">";
}

// The tree below `root` in document order, each node with its level;
// false when it is deeper than kMostLevels.
bool TreeShape(const xmlNode* root, std::string& out) {
  std::vector<const xmlNode*> path{root};
  out += NodeShape(root) + "\n";
  const xmlNode* n = root->children;
  while (!path.empty()) {
    if (!n) {
      n = path.back()->next;
      path.pop_back();
      if (path.empty()) break;
      out += "</>\n";
      continue;
    }
    out += std::to_string(path.size()) + NodeShape(n) + "\n";
    if (n->type == XML_ELEMENT_NODE && n->children) {
      if (path.size() >= kMostLevels) return false;
      path.push_back(n);
      n = n->children;
    } else {
      n = n->next;
    }
  }
  return true;
}

// The quick reader's tree of the part: the root expanded whole.
bool QuickShape(PlainReader& reader, std::string& out) {
  reader.start();
  if (!reader.next(0)) vorm::fuzz::Fail("a part read whole has no root");
  xmlNode* root = reader.expand();
  if (!root) vorm::fuzz::Fail("the root read whole does not expand");
  const bool shaped = TreeShape(root, out);
  reader.finish();
  return shaped;
}

// libxml2's tree of the part, as the part's reader asks for it; false when
// it does not read the part without an error.
bool LibxmlShape(const uint8_t* data, size_t size, std::string& out) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, reinterpret_cast<const char*>(data), static_cast<int>(size), "part.xml",
                                  nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  const bool parsed = doc && ctxt->wellFormed && ctxt->nsWellFormed && !doc->intSubset;
  xmlFreeParserCtxt(ctxt);
  bool shaped = false;
  if (parsed) shaped = TreeShape(xmlDocGetRootElement(doc), out);
  if (doc) xmlFreeDoc(doc);
  return parsed && shaped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string part(reinterpret_cast<const char*>(data), size);
  std::string quick;
  try {
    PlainReader reader{std::string_view(part)};
    if (!QuickShape(reader, quick)) return 0;
  } catch (const NotPlain&) {
    return 0;
  }
  std::string libxml;
  if (!LibxmlShape(data, size, libxml)) vorm::fuzz::Fail("a part the quick reader read whole is not well-formed:\n" + quick);
  if (quick != libxml) vorm::fuzz::Fail("the quick reader and libxml2 read the part apart:\n" + quick + "\n---\n" + libxml);
  // Given a few bytes at a time, the same.
  std::size_t at = 0;
  const std::size_t step = 1 + (size > 0 ? data[0] % 7 : 0);
  PlainReader trickled([&](char* buffer, std::size_t room) {
    const std::size_t n = std::min({step, room, part.size() - at});
    std::copy_n(part.data() + at, n, buffer);
    at += n;
    return n;
  });
  std::string again;
  try {
    QuickShape(trickled, again);
  } catch (const NotPlain&) {
    vorm::fuzz::Fail("a part read whole is not plain when given a few bytes at a time");
  }
  if (again != quick) vorm::fuzz::Fail("a part given a few bytes at a time reads apart:\n" + again + "\n---\n" + quick);
  return 0;
}
