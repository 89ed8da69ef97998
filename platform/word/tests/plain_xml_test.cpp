// The quick reader of plain XML parts against libxml2's parser: the same
// nodes for every part it reads, and libxml2's reading (or its error) for
// every part it leaves, from wherever it stopped.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/docx/deflate.h"
#include "platform/word/docx/error.h"
#include "platform/word/docx/markup_guard.h"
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
    // A prefix hidden by another declaration and found again once it ends,
    // looked up in turn with others.
    "<a:r xmlns:a=\"urn:1\" xmlns:b=\"urn:b\"><a:x xmlns:a=\"urn:2\"><b:y/><a:y/><b:y xmlns:b=\"urn:b2\">"
    "<a:q b:k=\"1\"/></b:y><b:z/><a:z/></a:x><a:z/><b:z b:k=\"2\"/><q xmlns=\"urn:d\"><s xmlns=\"urn:e\"/><s/></q></a:r>",
    // More attributes than are checked against each other for one given
    // twice: one name in two namespaces, and without one.
    "<r xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"><x a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" "
    "p:a=\"9\" q:a=\"10\" i=\"11\" p:b=\"12\"/></r>",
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
    // The same among more attributes than are checked against each other.
    "<r><x a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\" j=\"10\" a=\"11\"/></r>",
    "<r xmlns:p=\"urn:1\" xmlns:q=\"urn:1\"><x a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" i=\"9\" p:a=\"10\" q:a=\"11\"/></r>",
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

// Markup of one shape made to a size, for the limits on a part's markup.
struct Shaped {
  const char* what;
  xml::Limit limit;
  size_t most;                            // the largest size a part may have
  std::function<std::string(size_t)> make;  // the part with the shape at that size
};

std::string Attributes(size_t n, size_t from = 0) {
  std::string s;
  for (size_t i = from; i < from + n; ++i) s += " a" + std::to_string(i) + "=\"1\"";
  return s;
}

std::string Declarations(size_t n, size_t from = 0) {
  std::string s;
  for (size_t i = from; i < from + n; ++i) s += " xmlns:p" + std::to_string(i) + "=\"urn:p" + std::to_string(i) + "\"";
  return s;
}

std::string Repeated(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

const std::vector<Shaped>& Shapes() {
  static const std::vector<Shaped> shapes = {
      {"levels of elements, each declaring a namespace", xml::Limit::Nesting, xml::kMaxNesting,
       [](size_t n) {
         return "<r>" + Repeated("<w:r xmlns:w=\"urn:w\" w:v=\"1\">", n - 1) + Repeated("</w:r>", n - 1) + "</r>";
       }},
      {"attributes on one element", xml::Limit::Attributes, xml::kMostAttributes,
       [](size_t n) { return "<r><x" + Attributes(n) + "/></r>"; }},
      {"namespace declarations on one element", xml::Limit::Attributes, xml::kMostAttributes,
       [](size_t n) { return "<r><x" + Declarations(n) + "/></r>"; }},
      {"declarations in scope over two levels", xml::Limit::Namespaces, xml::kMostNamespaces,
       [](size_t n) {
         return "<r" + Declarations(n / 2) + "><x" + Declarations(n - n / 2, n / 2) + "><p0:y p1:a=\"1\"/></x></r>";
       }},
      {"bytes of a start tag", xml::Limit::Markup, xml::kMostMarkupBytes,
       [](size_t n) { return "<r><x a=\"" + std::string(n - 9, 'v') + "\"/></r>"; }},
      {"bytes of an end tag", xml::Limit::Markup, xml::kMostMarkupBytes,
       [](size_t n) { return "<r><x></x" + std::string(n - 4, ' ') + "></r>"; }},
      {"bytes of a comment", xml::Limit::Markup, xml::kMostMarkupBytes,
       [](size_t n) { return "<r><!--" + std::string(n - 7, 'c') + "--></r>"; }},
  };
  return shapes;
}

// The part as libxml2 reads it from its start (a comment before the root),
// and from its middle (a comment first in the root), besides as it is.
std::vector<std::string> Roads(const std::string& part) {
  std::string middle = part;
  middle.insert(middle.find('>') + 1, "<!--c-->");
  return {part, "<!--c-->" + part, middle};
}

// A part at each limit reads on every road as libxml2 reads it, and one a
// step past it, or far past it (as the parts that kept the word processor
// busy for minutes were: 400,000 levels each declaring a namespace, 300,000
// attributes or declarations on one element), is refused with the limit
// named, on every road, whole or compressed, read element by element and
// parsed whole.
TEST(WordPlainXml, PartsPastTheMarkupLimitsAreRefusedOnEveryRoad) {
  for (const Shaped& shape : Shapes()) {
    SCOPED_TRACE(shape.what);
    std::vector<size_t> sizes = {shape.most, shape.most + 1};
    if (shape.limit == xml::Limit::Nesting) sizes.push_back(400'000);
    if (shape.limit == xml::Limit::Attributes) sizes.push_back(300'000);
    if (shape.limit == xml::Limit::Namespaces) sizes.push_back(shape.most * 2 - 2);  // each element within its own limit
    for (const size_t size : sizes) {
      SCOPED_TRACE(size);
      const std::string made = shape.make(size);
      for (const std::string& part : Roads(made)) {
        SCOPED_TRACE(part.substr(0, 40));
        bool parsed = false;
        const std::string read = size == shape.most ? LibxmlWalk(part, &parsed) : "";
        const std::string expected = size == shape.most ? read : "error: file.docx: part part.xml " + xml::LimitText(shape.limit);
        if (size == shape.most) ASSERT_TRUE(parsed);
        EXPECT_EQ(StreamWalkOrError(part), expected);
        docx::DeflateStream z;
        z.write(part);
        std::string packed;
        try {
          xml::ElementStream stream(z.finish(), "file.docx", "part.xml");
          packed = ReadWalk(stream);
        } catch (const WordError& e) {
          packed = std::string("error: ") + e.what();
        }
        EXPECT_EQ(packed, expected);
        std::string whole = read;
        try {
          xml::Parse(part, "file.docx", "part.xml");
        } catch (const WordError& e) {
          whole = std::string("error: ") + e.what();
        }
        EXPECT_EQ(whole, expected);
      }
    }
  }
}

// The guard of libxml2's bytes counts the markup libxml2 reads: not what
// only looks like markup inside comments, CDATA sections, processing
// instructions and attribute values, and markup in UTF-16, or written in an
// encoding that spells "<" otherwise (UTF-7's "+ADw-"), as libxml2 decodes it.
TEST(WordPlainXml, TheMarkupLimitsCountWhatLibxml2Reads) {
  auto utf16 = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  auto utf7 = [](const std::string& ascii) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";
    for (const char c : ascii) out += c == '<' ? "+ADw-" : c == '>' ? "+AD4-" : std::string(1, c);
    return out;
  };
  const std::string deep = "<r>" + Repeated("<x>", 300) + Repeated("</x>", 300) + "</r>";
  const std::string many = "<r><x" + Attributes(1100) + "/></r>";
  const struct {
    const char* what;
    std::string part;
    std::string refused;  // empty: read as libxml2 reads it
  } cases[] = {
      {"markup inside a comment", "<r><!--" + Repeated("<x a=\"1\">", 2000) + "--><y/></r>", ""},
      {"markup inside a CDATA section", "<r><x><![CDATA[" + Repeated("<x xmlns:q=\"u\">", 2000) + "]]></x></r>", ""},
      {"markup inside a processing instruction", "<r><?pi " + Repeated("<x>", 2000) + "?><y/></r>", ""},
      {"attributes inside an attribute value", "<r><x v=\"" + Repeated("a=1 xmlns:q=2 /> ", 2000) + "\" w='>\"'/></r>", ""},
      {"a document type declaration", "<!DOCTYPE r><r>" + Repeated("<x>", 200) + Repeated("</x>", 200) + "</r>",
       "document type declaration"},
      {"nesting in UTF-16", utf16(deep), xml::LimitText(xml::Limit::Nesting)},
      {"attributes in UTF-16", utf16(many), xml::LimitText(xml::Limit::Attributes)},
      {"nesting spelt in UTF-7", utf7(deep), xml::LimitText(xml::Limit::Nesting)},
      {"attributes spelt in UTF-7", utf7(many), xml::LimitText(xml::Limit::Attributes)},
      {"a part in UTF-16 within the limits", utf16("<r><x a=\"1\">t</x></r>"), ""},
      {"a part spelt in UTF-7 within the limits", utf7("<r><x a=\"1\">t</x></r>"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool parsed = false;
    const std::string read = LibxmlWalk(c.part, &parsed);
    const std::string got = StreamWalkOrError(c.part);
    if (c.refused.empty()) {
      EXPECT_TRUE(parsed);
      EXPECT_EQ(got, read);
    } else {
      EXPECT_EQ(got.rfind("error: file.docx: part part.xml ", 0), 0u) << got;
      EXPECT_NE(got.find(c.refused), std::string::npos) << got;
    }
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
