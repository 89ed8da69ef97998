// The reader's short way for run and paragraph properties that are a style
// alone: wherever it answers, it gives the format the full reading gives.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <cstddef>
#include <optional>
#include <string>

#include "platform/word/docx/xml.h"
#include "platform/word/model/formats.h"

namespace vorm::word::model {
namespace {

namespace x = vorm::word::xml;

struct StyleCase {
  const char* props;  // the properties element, inside a root that declares w:
  bool alone;         // StyleAlone answers
  // Empty when there is no style element, but an empty string when the element has no w:val. It is
  // compared only where alone is true.
  std::optional<std::string> style;
};

// Whitespace, XML comments and further attributes do not prevent an answer. A second element does,
// on either side of the style and even if it is another style, and so does an rStyle from another
// namespace.
const StyleCase kRunCases[] = {
    {"<w:rPr/>", true, std::nullopt},
    {"<w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr>", true, "CommentReference"},
    {"<w:rPr>\n  <!-- kept --><w:rStyle w:val=\"Emphasis\"/>\n</w:rPr>", true, "Emphasis"},
    {"<w:rPr><w:rStyle/></w:rPr>", true, ""},
    {"<w:rPr><w:rStyle w:val=\"Strong\" w:other=\"1\"/></w:rPr>", true, "Strong"},
    {"<w:rPr><w:rStyle w:val=\"Strong\"/><w:b/></w:rPr>", false, std::nullopt},
    {"<w:rPr><w:b/><w:rStyle w:val=\"Strong\"/></w:rPr>", false, std::nullopt},
    {"<w:rPr><w:rStyle w:val=\"A\"/><w:rStyle w:val=\"B\"/></w:rPr>", false, std::nullopt},
    {"<w:rPr><o:rStyle xmlns:o=\"urn:other\" w:val=\"A\"/></w:rPr>", false, std::nullopt},
    {"<w:rPr><w:vanish/></w:rPr>", false, std::nullopt},
};

// Even an empty rPr beside the style prevents an answer, and so does an rStyle here, since pStyle
// is the element asked for.
const StyleCase kParagraphCases[] = {
    {"<w:pPr/>", true, std::nullopt},
    {"<w:pPr><w:pStyle w:val=\"CommentText\"/></w:pPr>", true, "CommentText"},
    {"<w:pPr> <w:pStyle w:val=\"Heading1\"/> </w:pPr>", true, "Heading1"},
    {"<w:pPr><w:pStyle/></w:pPr>", true, ""},
    {"<w:pPr><w:pStyle w:val=\"A\"/><w:rPr/></w:pPr>", false, std::nullopt},
    {"<w:pPr><w:pStyle w:val=\"A\"/><w:bidi/></w:pPr>", false, std::nullopt},
    {"<w:pPr><w:rStyle w:val=\"A\"/></w:pPr>", false, std::nullopt},
    {"<w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>", false, std::nullopt},
};

// The root declares the w: prefix, without which the fragments' names would not resolve to that
// namespace.
x::DocPtr PropertiesDocument(const std::string& props) {
  return x::Parse("<w:root xmlns:w=\"" + std::string(x::kW) + "\">" + props + "</w:root>", "test", "props");
}

// Reads each case's properties with StyleAlone for `element`; where it
// answers, `sameAsFullReading` holds the full reading to its answer.
template <size_t N, class Check>
void ForEachCase(const StyleCase (&cases)[N], const char* element, Check sameAsFullReading) {
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.props);
    // Owns the nodes that props points into, so it has to live until the callback has returned.
    const x::DocPtr doc = PropertiesDocument(c.props);
    xmlNode* props = xmlFirstElementChild(xmlDocGetRootElement(doc.get()));
    // Starts with a value so that properties without a style show whether StyleAlone clears it; an
    // untouched variable would fail the comparison with an empty style.
    std::optional<std::string> style = "left over";
    // A failure here leaves this function, so the remaining cases of the table are not tried.
    ASSERT_EQ(StyleAlone(props, element, &style), c.alone);
    if (!c.alone) continue;
    EXPECT_EQ(style, c.style);
    sameAsFullReading(doc.get(), props, style);
  }
}

TEST(StyleAlone, RunPropertiesItAnswersReadAsTheirStyleAlone) {
  ForEachCase(kRunCases, "rStyle", [](xmlDoc* doc, xmlNode* rPr, const std::optional<std::string>& style) {
    // A default format with only the style set: equality then also requires that the full reading
    // found no other property.
    RunFormat alone;
    alone.style = style;
    EXPECT_TRUE(ReadRunFormat(doc, rPr) == alone);
  });
}

TEST(StyleAlone, ParagraphPropertiesItAnswersReadAsTheirStyleAloneWithAnEmptyMark) {
  ForEachCase(kParagraphCases, "pStyle", [](xmlDoc* doc, xmlNode* pPr, const std::optional<std::string>& style) {
    ParaFormat alone;
    alone.style = style;
    RunFormat mark;
    // If the reading left the mark alone, bold would remain and the comparison with a default
    // RunFormat would fail.
    mark.bold = true;  // replaced by the reading
    EXPECT_TRUE(ReadParaFormat(doc, pPr, &mark) == alone);
    EXPECT_TRUE(mark == RunFormat{});
  });
}

TEST(StyleAlone, NoPropertiesAreTheEmptyFormat) {
  std::optional<std::string> style = "left over";
  // A null node counts as properties with nothing in them: the answer is true and the old style is
  // cleared, matching the default format the full reading gives for null.
  EXPECT_TRUE(StyleAlone(nullptr, "rStyle", &style));
  EXPECT_FALSE(style);
  EXPECT_TRUE(ReadRunFormat(nullptr, nullptr) == RunFormat{});
}

}  // namespace
}  // namespace vorm::word::model
