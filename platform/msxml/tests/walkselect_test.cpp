// The selections answered by a walk of the tree against XPath's answers to
// the same patterns, on trees where the two could part: namespaces with and
// without prefixes, prefixed attributes, attributes of the node the
// selection starts from, texts and comments, entity references whose
// entities hold elements, and documents with nothing below the root.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/msxml/pattern.h"
#include "platform/msxml/walkselect.h"

namespace {

using vorm::msxml::DefaultNamespace;
using vorm::msxml::SelectByWalk;
using vorm::msxml::TranslatePattern;

using Doc = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

const char* const kDocuments[] = {
    // Attributes on the root, texts, comments, nesting, elements named alike.
    "<r q=\"0\">a<!--c--><span q=\"1\">t<span q=\"2\"/><b/></span><b q=\"3\"><span/><span q=\"4\">x</span></b>"
    "<?pi q?><span q=\"5\"/></r>",
    // Namespaces: a default one, prefixed elements and attributes, an
    // undeclared prefix, the same local name in several forms.
    "<r xmlns:v=\"urn:v\" xmlns:o=\"urn:o\"><span o:q=\"1\" q=\"2\"/><v:span q=\"3\"/>"
    "<d xmlns=\"urn:d\" q=\"4\"><span q=\"5\"/><o:span q=\"6\"/></d><x:span x:q=\"7\" q=\"8\"/><b v:q=\"9\"/></r>",
    // Entity references whose entity holds elements with the attribute.
    "<!DOCTYPE r [<!ENTITY e \"<span q='1'>in</span>\"><!ATTLIST b q CDATA #IMPLIED>]>"
    "<r><p>&e;<span q=\"2\"/></p>&e;<b q=\"3\"/></r>",
    // Nothing below the root, and a root alone with comments around it.
    "<r q=\"1\"/>",
    "<!--before--><r/><!--after-->",
    // Comments in the document type, around the root, in it and deeper.
    "<!DOCTYPE r [<!--in the type-->]><!--before--><r><!--c--><a>t<!--d--><b/></a><!--e--></r><!--after-->",
};

const char* const kPatterns[] = {
    "descendant::*/@q", ".//@q", ".//*[@q]", ".//span[@q]", ".//b[@q]", "descendant::*/@none", ".//*[@none]",
    "descendant::span", ".//b", ".//none", "descendant::b|.//span", "descendant::none|descendant::B|descendant::b",
    ".//b|descendant::b", "descendant::span/@q", "descendant::b/@q", "descendant::none/@q",
    ".//v:span", ".//x:span[@q]", ".//v:span[@q]", "descendant::o:span/@q", ".//v:span|.//span", ".//v:none",
    ".//d:span", ".//comment()", "descendant::comment()",
};

Doc Parse(const char* text) {
  return Doc(xmlReadMemory(text, static_cast<int>(std::string(text).size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
             xmlFreeDoc);
}

std::vector<xmlNodePtr> ByXPath(xmlDocPtr doc, xmlNodePtr context, const std::string& pattern, bool defaults) {
  const std::string xpath = TranslatePattern(pattern, defaults ? DefaultNamespace::MayBeUsed : DefaultNamespace::Unused);
  std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> path(xmlXPathNewContext(doc), xmlXPathFreeContext);
  path->node = context;
  std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> result(
      xmlXPathEvalExpression(BAD_CAST xpath.c_str(), path.get()), xmlXPathFreeObject);
  std::vector<xmlNodePtr> nodes;
  if (result && result->nodesetval)
    nodes.assign(result->nodesetval->nodeTab, result->nodesetval->nodeTab + result->nodesetval->nodeNr);
  return nodes;
}

// The nodes as "name=value" (attributes) or "name" (elements), for the failure text.
std::string Shown(const std::vector<xmlNodePtr>& nodes) {
  std::string shown;
  for (xmlNodePtr node : nodes) {
    shown += std::string(reinterpret_cast<const char*>(node->name));
    if (node->type == XML_ATTRIBUTE_NODE && node->parent) {
      xmlChar* value = xmlNodeGetContent(node);
      shown += "=" + std::string(reinterpret_cast<const char*>(value));
      xmlFree(value);
    }
    shown += " ";
  }
  return shown;
}

// The nodes a selection may start from: the document, the root, and each
// element below it.
std::vector<xmlNodePtr> Contexts(xmlDocPtr doc) {
  std::vector<xmlNodePtr> contexts{reinterpret_cast<xmlNodePtr>(doc)};
  std::vector<xmlNodePtr> pending{xmlDocGetRootElement(doc)};
  while (!pending.empty()) {
    xmlNodePtr at = pending.back();
    pending.pop_back();
    contexts.push_back(at);
    for (xmlNodePtr child = at->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) pending.push_back(child);
  }
  return contexts;
}

// One pattern from one start: the walk's nodes, all and the first, are XPath's.
void ExpectXPathsAnswer(xmlDocPtr doc, xmlNodePtr context, const char* pattern, bool defaults, xmlDictPtr names,
                        const std::string& what) {
  const std::vector<xmlNodePtr> expected = ByXPath(doc, context, pattern, defaults);
  std::vector<xmlNodePtr> all, first;
  ASSERT_TRUE(SelectByWalk(pattern, context, names, defaults, false, all));
  ASSERT_TRUE(SelectByWalk(pattern, context, names, defaults, true, first));
  const char* start = context->name ? reinterpret_cast<const char*>(context->name) : "#document";
  const std::string where = what + " from " + start + ": " + pattern + (defaults ? " (default namespace)" : "") +
                            (names ? " (dictionary)" : "");
  EXPECT_EQ(Shown(all), Shown(expected)) << where;
  EXPECT_TRUE(all == expected) << where;
  const std::vector<xmlNodePtr> expectedFirst(expected.begin(), expected.begin() + (expected.empty() ? 0 : 1));
  EXPECT_EQ(first, expectedFirst) << where;
}

// Every pattern from every start, with names compared by letters and by
// the document's dictionary.
void ExpectXPathsAnswers(xmlDocPtr doc, const std::string& what) {
  for (xmlNodePtr context : Contexts(doc))
    for (const char* pattern : kPatterns)
      for (bool defaults : {true, false}) {
        if (context->type == XML_DOCUMENT_NODE && std::string(pattern).find("comment()") != std::string::npos)
          continue;  // left to XPath

        ExpectXPathsAnswer(doc, context, pattern, defaults, nullptr, what);
        ExpectXPathsAnswer(doc, context, pattern, defaults, doc->dict, what);
      }
}

TEST(WalkSelectTest, FindsWhatXPathFinds) {
  for (const char* text : kDocuments) {
    Doc doc = Parse(text);
    ASSERT_TRUE(doc) << text;
    ASSERT_TRUE(doc->dict) << text;
    ExpectXPathsAnswers(doc.get(), text);
  }
}

// Nodes and attributes the object model makes in a parsed document (new,
// set, copied) take their names from its dictionary, where the walk looks
// for them.
TEST(WalkSelectTest, FindsNodesMadeInAParsedDocument) {
  Doc doc = Parse(kDocuments[0]);
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  xmlNodePtr made = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "b", nullptr);
  xmlNewProp(made, BAD_CAST "none", BAD_CAST "new");
  xmlAddChild(root, made);
  xmlNodePtr span = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "span", nullptr);
  xmlAttrPtr attribute = xmlNewDocProp(doc.get(), BAD_CAST "q", BAD_CAST "made");
  attribute->parent = span;
  span->properties = attribute;
  xmlAddChild(made, span);
  xmlAddChild(root, xmlDocCopyNode(root->children->next->next, doc.get(), 1));
  ExpectXPathsAnswers(doc.get(), "made nodes");
}

// The walk answers the plain shapes only; every other pattern, and every
// start that is not an element or a document (for comments, not an
// element), is left to XPath.
TEST(WalkSelectTest, LeavesOtherPatternsAndStartsToXPath) {
  Doc doc = Parse("<r q=\"1\">t<s q=\"2\"/></r>");
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  const char* const others[] = {
      "descendant::*/@v:q", ".//@*",         ".// @q",        ".//span[@q='1']", ".//*[@q][0]",
      "descendant::v:s/@o:q", ".//@q|.//@r", ".//v:span[@o:q]", ".//*[@q ]",       "descendant::*/@",
      ".//[@q]",             ".//*[@]",     "//@q",          "descendant::*/@q/..", ".//*[@q]/b",
      "descendant::*",       ".//s/b",      "descendant::v:", ".//s|",          "|.//s",
      ".//v:s:t",            ".//:s",       ".//v:*",        ".//*:s[@q]",      ".//comment()[0]",
      ".//comment() ",       "comment()",   ".//comment()|.//s",
      ".//s|@q",             "descendant::s | .//b", "descendant-or-self::s", ".//s|//s", "",
      "descendant::s/@",     "descendant::/@q",      "descendant::s/b/@q",    "descendant::s/@q|.//b",
  };
  for (const char* pattern : others) {
    std::vector<xmlNodePtr> found;
    EXPECT_FALSE(SelectByWalk(pattern, root, doc->dict, false, false, found)) << pattern;
    EXPECT_TRUE(found.empty()) << pattern;
  }
  std::vector<xmlNodePtr> found;
  EXPECT_FALSE(SelectByWalk(".//@q", root->children, doc->dict, false, false, found));  // a text
  EXPECT_FALSE(SelectByWalk(".//@q", reinterpret_cast<xmlNodePtr>(root->properties), doc->dict, false, false, found));
  EXPECT_FALSE(SelectByWalk(".//comment()", reinterpret_cast<xmlNodePtr>(doc.get()), doc->dict, false, false, found));
  EXPECT_TRUE(found.empty());
}

}  // namespace
