// Harness for the quick reader of plain XML parts, against libxml2: the
// input is a part. Where the quick reader reads it whole (given whole, and
// again a few bytes at a time), libxml2 must read it too, without an error,
// into the same nodes: every element's name, namespace, namespace
// declarations and attributes, and every text; and Parse (libxml2 behind
// the guard of the markup limits) must read it without an error. Where it
// stops (NotPlain), libxml2 reads the part instead, which is its own
// fuzzer's business. Where it refuses the part past a markup limit, Parse
// must refuse it too.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/word/docx/error.h"
#include "platform/word/docx/plain_xml.h"
#include "platform/word/docx/xml.h"

namespace {

using vorm::word::xml::NotPlain;
using vorm::word::xml::PastLimit;
using vorm::word::xml::PlainReader;

// Levels compared at most: deeper trees are the nesting check's concern.
constexpr size_t kMostLevels = 2000;

std::string Chars(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

bool SameText(const xmlChar* a, const xmlChar* b) { return xmlStrEqual(a, b) != 0; }

bool SameNs(const xmlNs* a, const xmlNs* b) {
  return (!a && !b) || (a && b && SameText(a->prefix, b->prefix) && SameText(a->href, b->href));
}

// Whether two nodes are alike on their own: type, name, namespace, text,
// namespace declarations, and attributes with their values' nodes.
bool SameNode(const xmlNode* a, const xmlNode* b) {
  if (a->type != b->type || !SameText(a->name, b->name) || !SameText(a->content, b->content) || !SameNs(a->ns, b->ns))
    return false;
  if (a->type != XML_ELEMENT_NODE) return true;
  const xmlNs *da = a->nsDef, *db = b->nsDef;
  for (; da && db; da = da->next, db = db->next)
    if (!SameNs(da, db)) return false;
  if (da || db) return false;
  const xmlAttr *pa = a->properties, *pb = b->properties;
  for (; pa && pb; pa = pa->next, pb = pb->next) {
    if (!SameText(pa->name, pb->name) || !SameNs(pa->ns, pb->ns)) return false;
    const xmlNode *va = pa->children, *vb = pb->children;
    for (; va && vb; va = va->next, vb = vb->next)
      if (va->type != vb->type || !SameText(va->content, vb->content)) return false;
    if (va || vb) return false;
  }
  return !pa && !pb;
}

// Whether the trees below two roots are alike node for node, walked side by
// side without recursion; the path of the first difference in `where`.
// Trees deeper than kMostLevels count as alike.
bool SameTree(const xmlNode* a, const xmlNode* b, std::string& where) {
  std::vector<std::pair<const xmlNode*, const xmlNode*>> path;
  for (;;) {
    if (!a || !b || !SameNode(a, b)) {
      where = a ? Chars(a->name) : b ? Chars(b->name) : "(end)";
      for (auto p = path.rbegin(); p != path.rend(); ++p) where = Chars(p->first->name) + "/" + where;
      return !a && !b && path.empty();
    }
    if (a->children || b->children) {
      if (path.size() >= kMostLevels) return true;
      path.emplace_back(a, b);
      a = a->children;
      b = b->children;
      continue;
    }
    // Up to the nearest level with a next sibling on either side.
    while (!a->next && !b->next && !path.empty()) {
      a = path.back().first;
      b = path.back().second;
      path.pop_back();
    }
    if (path.empty()) return true;
    a = a->next;
    b = b->next;
  }
}

// The quick reader's tree of the part: the root expanded whole, compared
// while the reader holds it.
bool QuickMatches(PlainReader& reader, const xmlNode* expected, std::string& where) {
  reader.start();
  if (!reader.next(0)) vorm::fuzz::Fail("a part read whole has no root");
  const xmlNode* root = reader.expand();
  if (!root) vorm::fuzz::Fail("the root read whole does not expand");
  const bool same = SameTree(root, expected, where);
  reader.finish();
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string part(reinterpret_cast<const char*>(data), size);
  // Whether the quick reader reads the part whole.
  try {
    PlainReader reader{std::string_view(part)};
    reader.start();
    if (!reader.next(0) || !reader.expand()) vorm::fuzz::Fail("a part read whole has no root");
    reader.finish();
  } catch (const NotPlain&) {
    return 0;
  } catch (const PastLimit&) {
    try {
      vorm::word::xml::Parse(part, "fuzz.docx", "part.xml");
    } catch (const vorm::word::WordError&) {
      return 0;
    }
    vorm::fuzz::Fail("a part the quick reader refused past a limit is read by libxml2's road");
  }
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, part.data(), static_cast<int>(size), "part.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  const bool parsed = doc && ctxt->wellFormed && ctxt->nsWellFormed && !doc->intSubset;
  xmlFreeParserCtxt(ctxt);
  if (!parsed) vorm::fuzz::Fail("a part the quick reader read whole is not well-formed to libxml2");
  // The guard of libxml2's bytes counts the markup as the quick reader does.
  try {
    vorm::word::xml::Parse(part, "fuzz.docx", "part.xml");
  } catch (const vorm::word::WordError& e) {
    vorm::fuzz::Fail(std::string("Parse refuses a part the quick reader reads whole: ") + e.what());
  }
  const xmlNode* expected = xmlDocGetRootElement(doc);
  std::string where;
  PlainReader whole{std::string_view(part)};
  if (!QuickMatches(whole, expected, where)) vorm::fuzz::Fail("the quick reader and libxml2 read the part apart at " + where);
  // Given a few bytes at a time, the same.
  std::size_t at = 0;
  const std::size_t step = 1 + (size > 0 ? data[0] % 7 : 0);
  PlainReader trickled([&](char* buffer, std::size_t room) {
    const std::size_t n = std::min({step, room, part.size() - at});
    std::copy_n(part.data() + at, n, buffer);
    at += n;
    return n;
  });
  try {
    if (!QuickMatches(trickled, expected, where)) vorm::fuzz::Fail("a part given a few bytes at a time reads apart at " + where);
  } catch (const NotPlain&) {
    vorm::fuzz::Fail("a part read whole is not plain when given a few bytes at a time");
  } catch (const PastLimit&) {
    vorm::fuzz::Fail("a part read whole is past a limit when given a few bytes at a time");
  }
  xmlFreeDoc(doc);
  return 0;
}
