// The passes over the whole page on pages written by hand: the selection of
// the elements that carry an attribute gives what the selection by a test
// on every element gave, with few and with many such elements; the list
// numbering passes over what is not shown, however far up it is hidden,
// and is left out only on a page it would not change;
// bookmarks are named apart only where a name repeats or was kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webgen/page/bookmarknames.h"
#include "webgen/page/hiddenmarking.h"
#include "webgen/page/tests/pagefixture.h"

namespace vorm::webgen::testing {
namespace {

using WholePageTest = PageTest;

std::string Page(const std::string& body) {
  return R"(<?xml version="1.0" encoding="utf-8"?><html><head><title>t</title></head><body>)" + body +
         "</body></html>";
}

// The "id" of each node, joined by "|".
std::string Ids(const std::vector<NodePtr>& nodes) {
  std::string ids;
  for (const NodePtr& node : nodes) ids += (ids.empty() ? "" : "|") + Attribute(node, "id").value_or("?");
  return ids;
}

// `count` elements named `name` carrying VormQuery, numbered from `first`,
// each holding one more of them.
std::string Carriers(const std::string& name, int first, int count) {
  std::string elements;
  for (int i = first; i < first + count; ++i)
    elements += "<" + name + " id='" + name + std::to_string(i) + "' VormQuery='F:" + std::to_string(i) + "'><" +
                name + " id='" + name + "in" + std::to_string(i) + "' VormQuery='F:x'/></" + name + ">";
  return elements;
}

TEST_F(WholePageTest, ElementsWithAnAttributeAreThoseTheTestOnEveryElementSelects) {
  const std::string nested =
      "<div id='outer' VormQuery='M:x'><p id='p1' VormQuery='F:a'>a<span id='s1' VormQuery='F:b'><span id='s2' "
      "VormQuery=''/></span></p><span id='plain'>text</span><b id='b1' VormQuery='F:c'/></div><span id='s3' "
      "VormQuery='F:d'/>";
  // Many carriers take the other road; both must agree with the patterns.
  const std::string many = Carriers("span", 0, 300) + Carriers("p", 0, 300);
  for (const std::string& body : {nested, many, std::string("<p id='none'>nothing</p>")}) {
    LoadXml(Page(body));
    for (const NodePtr& from : {Body(), SelectFirst(Root(), "//*[@VormQuery]")}) {
      if (!from) continue;
      EXPECT_EQ(Ids(ElementsWithAttribute(from, kQueryAttribute)), Ids(Select(from, ".//*[@VormQuery]")))
          << body.substr(0, 80);
      EXPECT_EQ(Ids(ElementsWithAttribute(from, kQueryAttribute, "span")), Ids(Select(from, ".//span[@VormQuery]")))
          << body.substr(0, 80);
    }
  }
  LoadXml(Page(nested));
  // The element it starts from is not below itself.
  EXPECT_EQ(Ids(ElementsWithAttribute(SelectFirst(Root(), "//div[@id='outer']"), kQueryAttribute)), "p1|s1|s2|b1");
}

TEST_F(WholePageTest, OnlyListsTwoCommandSpansBelowTheStartAreNumberedOn) {
  const std::string item = R"(<ol start="1" type="1"><li>x</li></ol>)";
  struct Case {
    std::string body;
    const char* within;  // the element numbered within, by id; the body when null
    std::string starts;
  };
  const Case cases[] = {
      // From the MASTER span its blocks' lists stand one span below: not numbered on.
      {"<span id='m' VormQuery='M'><span VormQuery='a'>" + item + "</span><span VormQuery='b'>" + item + "</span></span>",
       "m", "1|1"},
      // From the element above it they are.
      {"<div id='d'><span VormQuery='M'><span VormQuery='a'>" + item + "</span><span VormQuery='b'>" + item +
           "</span></span></div>",
       "d", "1|2"},
      // A list whose spans are no command spans, or not spans, is left alone.
      {"<span VormQuery='M'><span>" + item + "</span><span VormQuery='b'>" + item + "</span><span VormQuery='c'>" +
           item + "</span></span>",
       nullptr, "1|1|2"},
  };
  for (const Case& c : cases) {
    LoadXml(Page("<div>" + c.body + "</div>"));
    if (c.within)
      RenumberListsWithin(SelectFirst(Root(), std::string("//*[@id='") + c.within + "']"));
    else
      RenumberLists(Body());
    std::string starts;
    for (const NodePtr& list : Nodes("//ol")) starts += (starts.empty() ? "" : "|") + Attribute(list, "start").value_or("");
    EXPECT_EQ(starts, c.starts) << c.body;
  }
}

TEST_F(WholePageTest, ListsUnderAnythingHiddenAreLeftOutOfTheNumbering) {
  const std::string hidden = "display:none;mso-hide:all";
  struct Case {
    std::string body;
    std::string starts;
  };
  const Case cases[] = {
      // The hidden list takes no number: the last list goes on from the first.
      {"<ol start='1'><li>a</li><li>b</li></ol><div style='" + hidden + "'><ol start='5'><li>x</li></ol></div>"
       "<ol start='3'><li>c</li></ol>",
       "1|5|3"},
      // Hidden two elements above the list.
      {"<ol start='1'><li>a</li><li>b</li></ol><div><span style='" + hidden + "'><b><ol start='5'><li>x</li></ol></b>"
       "</span></div><ol start='3'><li>c</li></ol>",
       "1|5|3"},
      // A hidden item inside a shown list takes no number either.
      {"<ol start='1'><li>a</li><li style='" + hidden + "'>b</li></ol><p><i>between</i></p><ol start='3'><li>c</li></ol>",
       "1|2"},
      // A list after a hidden block's list, no number shown before it,
      // leaves out the hidden items its start counts; after shown blocks
      // and their hidden template it goes on from the blocks.
      {"<div style='" + hidden + "'><ol start='1'><li>x</li></ol></div><p>after</p><ol start='2'><li>c</li></ol>",
       "1|1"},
      {"<div style='" + hidden + "'><ol start='1'><li>x</li><li>y</li></ol></div><ol start='4'><li>c</li></ol>",
       "1|2"},
      {"<ol start='1'><li>a</li></ol><ol start='2'><li>b</li></ol><div style='" + hidden + "'><ol start='1'>"
       "<li>x</li></ol></div><ol start='2'><li>c</li></ol>",
       "1|2|1|3"},
      // Shown all the way down: numbered on.
      {"<ol start='1'><li>a</li><li>b</li></ol><div><span><b><ol start='5'><li>x</li></ol></b></span></div>"
       "<ol start='3'><li>c</li></ol>",
       "1|3|4"},
  };
  for (const Case& c : cases) {
    LoadXml(Page(c.body));
    ContinueLists(Body());
    std::string starts;
    for (const NodePtr& list : Nodes("//ol")) starts += (starts.empty() ? "" : "|") + Attribute(list, "start").value_or("");
    EXPECT_EQ(starts, c.starts) << c.body;
  }
}

// An attribute's value is read where it stands when it is ASCII and
// converted otherwise: both give the text as written.
TEST_F(WholePageTest, AttributeValuesReadAsWrittenWhateverTheirCharacters) {
  const std::string values[] = {"", "plain", "caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87 mixed", "a&amp;b"};
  std::string body;
  for (const std::string& value : values) body += "<p title='" + value + "'/>";
  LoadXml(Page(body + "<p/>"));
  const std::vector<NodePtr> paragraphs = Nodes("//p");
  ASSERT_EQ(paragraphs.size(), std::size(values) + 1);
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(Attribute(paragraphs[i], "title"), i == 4 ? std::string("a&b") : values[i]) << i;
  EXPECT_FALSE(Attribute(paragraphs.back(), "title"));
}

// NumberLists skips both passes on a page without a numbered list: on every
// page it leaves what the two passes leave, whatever the case of the names.
TEST_F(WholePageTest, NumberingTheListsGivesWhatBothNumberingPassesGive) {
  const std::string spans = "<span VormQuery='M'><span VormQuery='a'>{L}</span><span VormQuery='b'>{L}</span></span>";
  const auto with = [&spans](const std::string& list) {
    std::string body = spans;
    for (size_t at = body.find("{L}"); at != std::string::npos; at = body.find("{L}")) body.replace(at, 3, list);
    return "<div>" + body + "</div><p>after</p>";
  };
  const std::string bodies[] = {
      "<p>no list</p>",
      with("<ul><li>x</li></ul>"),
      with("<ol start='1' type='1'><li>x</li><li>y</li></ol>"),
      with("<OL start='1' type='1'><li>x</li><li> </li></OL>"),
      with("<Ol start='2'><LI>x</LI></Ol>"),
      with("<oL start='3'><li>x</li></oL>"),
      "<OL start='1'><li>a</li></OL><ol start='2'><li>b</li></ol>",
      "<ol start='3'><li>a</li></ol><OL start='1'><li>b</li></OL>",
      with("<x:ol xmlns:x='urn:x' start='2'><li>x</li></x:ol>"),
      "<div><p>" + with("<Ol start='4' type='1'><li>x</li></Ol>") + "</p></div>" + with("<ol start='2' type='1'><li>y</li></ol>"),
  };
  for (const std::string& body : bodies) {
    LoadXml(Page(body));
    RenumberLists(Body());
    ContinueLists(Body());
    const std::string both = Utf8(Root()->Getxml());
    LoadXml(Page(body));
    NumberLists(Body());
    EXPECT_EQ(Utf8(Root()->Getxml()), both) << body;
  }
}

TEST_F(WholePageTest, BookmarksAreNamedApartOnlyWhereANameRepeatsOrWasKept) {
  struct Case {
    std::string body;
    std::string names;  // the anchors' names after, "-" for none
    std::string kept;   // their kept bookmarks, "-" for none
  };
  const Case cases[] = {
      {"<p><a name='A'>x</a><a name='B'>y</a><a href='#A'>z</a></p>", "A|B|-", "-|-|-"},
      {"<p><a name='A'>x</a></p><p><a name='A'>y</a></p><p style='display:none'><a name='A'>z</a></p>", "A|A_2|-",
       "A|A|A"},
      // A name kept by an earlier generation is the bookmark, even alone.
      {"<p><a name='A_3' VormBookmark='A'>x</a><a name='B'>y</a></p>", "A|B", "A|-"},
      // Other elements of the same name are no anchors.
      {"<p name='A'><a name='A'>x</a></p>", "A", "-"},
      {"<p name='A'/><div name='A'/><a name='A'>x</a><a name='B'>y</a>", "A|B", "-|-"},
      // A kept bookmark on an element that is no anchor keeps nothing.
      {"<p VormBookmark='A'><a name='A'>x</a></p>", "A", "-"},
      {"<p VormBookmark='A'><a name='A'>x</a><a name='A'>y</a></p>", "A|A_2", "A|A"},
      // An element with a prefix, or in other case, is no anchor either.
      {"<o:a xmlns:o='urn:o' name='A' VormBookmark='B'/><A name='A'/><a name='A'>x</a>", "A", "-"},
      // Names that repeat only beside an anchor's: its own name stays.
      {"<p name='B'/><p name='B'/><a name='A'>x</a><a name='B'>y</a>", "A|B", "-|-"},
  };
  for (const Case& c : cases) {
    LoadXml(Page(c.body));
    NameBookmarksApart(Body());
    std::string names;
    std::string kept;
    for (const NodePtr& anchor : Nodes("//a")) {
      names += (names.empty() ? "" : "|") + Attribute(anchor, "name").value_or("-");
      kept += (kept.empty() ? "" : "|") + Attribute(anchor, "VormBookmark").value_or("-");
    }
    EXPECT_EQ(names, c.names) << c.body;
    EXPECT_EQ(kept, c.kept) << c.body;
  }
}

}  // namespace
}  // namespace vorm::webgen::testing
