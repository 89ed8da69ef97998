// The quick reader of plain XML parts against libxml2's parser: the same
// nodes for every part it reads, and libxml2's reading (or its error) for
// every part it leaves, from wherever it stopped.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/docx/deflate.h"
#include "platform/word/docx/error.h"
#include "platform/word/docx/package.h"
#include "platform/word/docx/plain_xml.h"
#include "platform/word/docx/xml.h"

using namespace vorm::word;

namespace {

std::string Chars(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

std::string NsShape(const xmlNs* ns) { return ns ? "{" + Chars(ns->prefix) + "|" + Chars(ns->href) + "}" : "{}"; }

// An element's start as the tree holds it: its namespace, its namespace
// declarations, and each attribute with its namespace and its children.
std::string StartShape(const xmlNode* n) {
  std::string s = "<" + NsShape(n->ns) + Chars(n->name);
  for (const xmlNs* d = n->nsDef; d; d = d->next) s += " xmlns" + NsShape(d);
  for (const xmlAttr* a = n->properties; a; a = a->next) {
    s += " " + NsShape(a->ns) + Chars(a->name) + "=[";
    for (const xmlNode* v = a->children; v; v = v->next) s += std::to_string(v->type) + ":" + Chars(v->content) + ";";
    s += "]";
  }
  return s + ">";
}

// The whole subtree as the tree holds it.
std::string Shape(const xmlNode* n) {
  if (n->type != XML_ELEMENT_NODE) return "(" + std::to_string(n->type) + ":" + Chars(n->content) + ")";
  std::string s = StartShape(n);
  for (const xmlNode* c = n->children; c; c = c->next) s += Shape(c);
  return s + "</>";
}

// Elements the walk reads child by child, as the model reads a body and its tables.
bool Descended(const xmlNode* n) {
  const std::string name = Chars(n->name);
  return name == "body" || name == "tbl" || name == "d";
}

// The walk of the model over libxml2's whole tree.
void TreeWalk(const xmlNode* parent, std::string& out) {
  for (const xmlNode* c = parent->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (!Descended(c)) {
      out += Shape(c) + "\n";
      continue;
    }
    out += StartShape(c) + "{\n";
    TreeWalk(c, out);
    out += "}\n";
  }
}

// libxml2's reading of a part; `parsed` tells whether it read it without an error.
std::string LibxmlWalk(const std::string& xml, bool* parsed) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  *parsed = doc && ctxt->wellFormed && ctxt->nsWellFormed && !doc->intSubset;
  xmlFreeParserCtxt(ctxt);
  std::string out;
  if (*parsed) {
    const xmlNode* root = xmlDocGetRootElement(doc);
    out = StartShape(root) + "{\n";
    TreeWalk(root, out);
    out += "}\n";
  }
  if (doc) xmlFreeDoc(doc);
  return out;
}

// The same walk over a stream (the quick reader or ElementStream).
template <typename Stream>
void StreamWalk(Stream& s, int depth, std::string& out) {
  for (xmlNode* c = s.next(depth); c; c = s.next(depth)) {
    if (!Descended(c)) {
      out += Shape(s.expand()) + "\n";
      continue;
    }
    out += StartShape(c) + "{\n";
    StreamWalk(s, depth + 1, out);
    out += "}\n";
  }
}

template <typename Stream>
std::string ReadWalk(Stream& s) {
  xmlNode* root = s.next(0);
  if (!root) return "(no root)";
  std::string out = StartShape(root) + "{\n";
  StreamWalk(s, 1, out);
  s.finish();
  return out + "}\n";
}

// Gives a part a few bytes at a time.
xml::PlainReader::Fill Trickle(const std::string& bytes, size_t step) {
  return [&bytes, step, at = size_t{0}](char* buffer, size_t size) mutable {
    const size_t n = std::min({step, size, bytes.size() - at});
    std::copy_n(bytes.data() + at, n, buffer);
    at += n;
    return n;
  };
}

const char* const kPlainParts[] = {
    "<r/>",
    "<r></r>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<r a=\"1\"><x/></r>\n",
    "<?xml version='1.0'?><r><x>t</x></r>",
    "<?xml version=\"1.0\" standalone=\"no\" ?>  <r><x/></r>  \n ",
    "<w:document xmlns:w=\"urn:w\" xmlns:r=\"urn:r\" xmlns=\"urn:d\"><w:body><w:p w:rsid=\"00A1\"><w:r><w:t "
    "xml:space=\"preserve\"> a b </w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><plain "
    "val=\"1\" w:val=\"2\" r:id=\"rId1\"/><w:sectPr/></w:body></w:document>",
    // A prefix declared again below, a default namespace inside, one written on the element itself.
    "<a:r xmlns:a=\"urn:1\"><a:x xmlns:a=\"urn:2\"><a:y a:v=\"1\"/></a:x><a:z/><q xmlns=\"urn:3\"><s/></q>"
    "<b:t xmlns:b=\"urn:4\" b:k=\"v\"/></a:r>",
    // References, characters of every length, line ends.
    "<r><x>&lt;&gt;&amp;&apos;&quot; &#65;&#x42;&#x1F600; caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</x>"
    "<x>one\r\ntwo\rthree\nfour\tfive ]] > ]></x><x>   </x><x>a&amp;</x></r>",
    // Attribute values: white space made spaces, references kept, either quote, a ">" inside.
    "<r><x a=\"tab\there\" b=\"cr\r\nlf\" c=\"&#10;&#9;&#13;\" d='it&apos;s \"q\"' e=\"a &gt; b > c\" f=\"\" "
    "g = \"sp\" h=\"&amp;&lt;\xC3\xA9\"/></r>",
    "<r><d><x>1</x>text<d><y/></d><z></z></d><x/></r>",
    "<r>\n  <x/>\n  <d>\n    <y/>\n  </d >\n</r>",
};

TEST(WordPlainXml, ReadsPlainPartsAsLibxml2Does) {
  for (const char* part : kPlainParts) {
    SCOPED_TRACE(part);
    const std::string xml = part;
    bool parsed = false;
    const std::string expected = LibxmlWalk(xml, &parsed);
    ASSERT_TRUE(parsed);
    xml::PlainReader whole{std::string_view(xml)};
    EXPECT_EQ(ReadWalk(whole), expected);
    // The bytes given a few at a time: every token cut somewhere.
    for (size_t step : {1, 2, 3, 7, 64}) {
      SCOPED_TRACE(step);
      xml::PlainReader trickled(Trickle(xml, step));
      EXPECT_EQ(ReadWalk(trickled), expected);
    }
  }
}

// Parts the quick reader leaves to libxml2: well-formed ones that hold more
// than plain markup, and ones libxml2 refuses. Each also after a plain
// element read first, for the take-over in the middle of the part.
const char* const kOtherParts[] = {
    "<r><x><!-- a comment --></x></r>",
    "<r><x><?pi data?></x></r>",
    "<r><x><![CDATA[<raw>]]></x></r>",
    "<!-- before --><r><x/></r>",
    "<r><x/></r><!-- after -->",
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><x>caf\xE9</x></r>",
    "\xEF\xBB\xBF<r><x/></r>",
    "<r><\xC3\xA9l\xC3\xA9ment/></r>",
    "<r><x xmlns:p=\"\"/></r>",
    "<r><x xmlns=\"\"/></r>",
    // A namespace name that is no URI.
    "<r><x xmlns:p=\"urn:a b{c\"/></r>",
    "<r><x xmlns=\"http://schem`as\"/></r>",
    "<r><p:x/></r>",
    "<r><x a=\"1\" a=\"2\"/></r>",
    "<r xmlns:p=\"urn:1\" xmlns:q=\"urn:1\"><x p:a=\"1\" q:a=\"2\"/></r>",
    "<r><x>\xFF</x></r>",
    "<r><x>\xC0\xAF</x></r>",
    "<r><x>\xED\xA0\x80</x></r>",
    "<r><x>\x01</x></r>",
    "<r><x>a]]>b</x></r>",
    "<r><x>&nbsp;</x></r>",
    "<r><x>&#0;</x></r>",
    "<r><x a=\"<\"/></r>",
    "<r><x></y></r>",
    "<r><x></xy></r>",
    "<r xmlns:w=\"urn:w\"><w:x></x></r>",
    "<r xmlns:w=\"urn:w\"><x></w:x></r>",
    "<r><x/></r><r/>",
    "<r><x/></r>text",
    "<r><x/>",
    "<r><x a=\"1\"b=\"2\"/></r>",
    "<r><x:y:z/></r>",
};

// A walk over ElementStream, or the error it gave.
std::string StreamWalkOrError(const std::string& xml) {
  try {
    xml::ElementStream stream(xml, "file.docx", "part.xml");
    return ReadWalk(stream);
  } catch (const WordError& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(WordPlainXml, LeavesOtherPartsToLibxml2FromWhereItStopped) {
  for (const char* body : kOtherParts) {
    for (const bool plainFirst : {false, true}) {
      std::string xml = body;
      // A plain element read before the part stops being plain.
      if (plainFirst && xml.rfind("<r>", 0) == 0) xml.insert(3, "<first a=\"1\"><y>text</y></first>");
      SCOPED_TRACE(xml);
      xml::PlainReader quick{std::string_view(xml)};
      EXPECT_THROW(ReadWalk(quick), xml::NotPlain);
      bool parsed = false;
      const std::string expected = LibxmlWalk(xml, &parsed);
      const std::string got = StreamWalkOrError(xml);
      if (parsed) EXPECT_EQ(got, expected);
      else EXPECT_EQ(got.rfind("error: ", 0), 0u) << got;
    }
  }
}

TEST(WordPlainXml, AStreamOverACompressedPartReadsAsLibxml2Does) {
  // Long enough to be read in several fills, with a part that is not plain far in.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r xmlns:w=\"urn:w\">";
  for (int i = 0; i < 20000; ++i) xml += "<w:p w:id=\"" + std::to_string(i) + "\"><w:t>line " + std::to_string(i) + "</w:t></w:p>";
  const std::string plain = xml + "</r>";
  const std::string other = xml + "<w:p><!-- late --></w:p></r>";
  for (const std::string* part : {&plain, &other}) {
    docx::DeflateStream z;
    z.write(*part);
    xml::ElementStream stream(z.finish(), "file.docx", "part.xml");
    bool parsed = false;
    EXPECT_EQ(ReadWalk(stream), LibxmlWalk(*part, &parsed));
  }
}

// Every XML part of the documents the tests read: the same nodes as libxml2
// gives, or its error.
TEST(WordPlainXml, TheTestDocumentsReadAsLibxml2ReadsThem) {
  namespace fs = std::filesystem;
  int parts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(VORM_WORD_TEST_DATA)) {
    if (entry.path().extension() != ".docx") continue;
    docx::Package pkg;
    try {
      pkg = docx::Package::Read(entry.path().string());
    } catch (const WordError&) {
      continue;  // not a package
    }
    for (const std::string& name : pkg.partNames()) {
      if (name.size() < 4 || (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels")) continue;
      SCOPED_TRACE(entry.path().string() + " " + name);
      const std::string& bytes = pkg.data(name);
      bool parsed = false;
      const std::string expected = LibxmlWalk(bytes, &parsed);
      const std::string got = StreamWalkOrError(bytes);
      if (parsed) EXPECT_EQ(got, expected);
      else EXPECT_EQ(got.rfind("error: ", 0), 0u) << got;
      ++parts;
    }
  }
  EXPECT_GT(parts, 20);
}

}  // namespace
