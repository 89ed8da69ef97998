// Comments and commands in text boxes and headers, as users write them, on
// every road (plain, optimised, master tables, Generate Batch three times
// with the records changed and restored, the web page, the remote report's
// page). A text box's comments are kept with it on every road, each copy of
// the box with comments of its own. A command in a text box or a header is
// not generated on any road: the template is refused before anything is
// written, naming the command and where it stands, and stays as it was.
// The refusal is on purpose: no road could generate such a command, whose
// placeholder would otherwise show as data in the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "addin/remotereport.h"
#include "addin/tests/shape_markup.h"
#include "addin/tests/shape_structure.h"
#include "addin/tests/shell_support.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"

// A namespace of its own: the test programs are built in unity batches.
namespace shelltest::textboxes {
namespace {

using vorm::word::Document;
using vorm::word::Story;

const std::vector<Record> kFirst = {
    {"K-1", "Anvil", "iron", "3"}, {"K-2", "Bell", "bronze", "7"}, {"K-3", "Chisel", "steel", "11"}};
const std::vector<Record> kSecond = {
    {"K-1", "Anvil", "iron", "3"}, {"K-3", "Chisel", "steel", "11"}, {"K-4", "Drill", "steel", "5"}};

// The shape grammar (shape_markup.h) and these markers of the saved file's
// own: "@(" ... "@)" go into a text box where "@(" stands, "@H(" ...
// "@H)" into the document's header; "@C@" is a reviewer's comment.

// A text box as a word processor writes it: its content once as a drawing
// and again as the older shape, both referring to the same comments.
std::string TextBox(const std::string& content) {
  return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"0\" distB=\"0\" "
         "distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" "
         "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
         "<wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0"
         "</wp:posOffset></wp:positionV><wp:extent cx=\"2743200\" cy=\"914400\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
         "<wp:docPr id=\"1\" name=\"Text Box 1\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/"
         "word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
         "<a:ext cx=\"2743200\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr>"
         "<wps:txbx><w:txbxContent>" + content + "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData>"
         "</a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape id=\"Text Box 1\" "
         "style=\"position:absolute;width:216pt;height:72pt\"><v:textbox><w:txbxContent>" + content +
         "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

// Splits the run around the marker at `at` of the saved markup: the marker
// then stands between two runs of the same properties.
void CutRunAt(std::string& xml, size_t at, const std::string& marker) {
  const size_t text = xml.rfind("<w:t", at);
  const size_t textEnd = xml.find('>', text) + 1;
  size_t run = xml.rfind("<w:r>", text);
  const size_t withAttributes = xml.rfind("<w:r ", text);
  if (run == std::string::npos || (withAttributes != std::string::npos && withAttributes > run)) run = withAttributes;
  xml.replace(at, marker.size(), "</w:t></w:r>" + marker + xml.substr(run, textEnd - run));
}

// What stands between `open` and `close` of the saved markup, taken out
// (the marker `open` is left where it stood) and as paragraphs.
std::string TakeOut(std::string& xml, const std::string& open, const std::string& close) {
  CutRunAt(xml, xml.find(open), open);
  CutRunAt(xml, xml.find(close), close);
  const size_t from = xml.find(open) + open.size(), to = xml.find(close);
  const std::string inner = xml.substr(from, to - from);
  xml.erase(from, to + close.size() - from);
  return "<w:p>" + inner + "</w:p>";
}

// Writes the text boxes and the header the markers ask for.
void WriteBoxes(const std::string& path) {
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  std::string xml = package.data("word/document.xml");
  while (xml.find("@(") != std::string::npos) {
    const std::string content = TakeOut(xml, "@(", "@)");
    xml.replace(xml.find("@("), 2, TextBox(content));
  }
  if (xml.find("@H(") != std::string::npos) {
    const std::string content = TakeOut(xml, "@H(", "@H)");
    xml.erase(xml.find("@H("), 3);
    package.set("word/header1.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr xmlns:w=\"http://schemas.openxmlformats.org/"
                "wordprocessingml/2006/main\">" + content + "</w:hdr>",
                "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
    std::vector<vorm::word::docx::Relationship> rels = package.relationships("word/document.xml");
    rels.push_back({"rIdHead", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header",
                    "header1.xml", false});
    package.setRelationships("word/document.xml", rels);
    const std::string reference = "<w:headerReference w:type=\"default\" r:id=\"rIdHead\"/>";
    const size_t sect = xml.find("<w:sectPr", xml.rfind("</w:p>"));
    if (sect == std::string::npos) xml.insert(xml.find("</w:body>"), "<w:sectPr>" + reference + "</w:sectPr>");
    else xml.insert(xml.find('>', sect) + 1, reference);
  }
  package.set("word/document.xml", xml);
  package.Write(path);
}

// The reviewer's comments the markup marks with "@C@".
void AddReviewComments(Document& doc) {
  for (;;) {
    const std::string text = doc.text(Story::Main, 0, doc.length(Story::Main));
    const size_t at = text.find("@C@");
    if (at == std::string::npos) return;
    doc.deleteRange(Story::Main, static_cast<int32_t>(at), static_cast<int32_t>(at) + 3);
    doc.addComment(static_cast<int32_t>(at), static_cast<int32_t>(at), "Boxed remark", "Ann Brook", "AB");
  }
}

// The values of the w:id attributes of the elements `element` in `xml`.
std::vector<std::string> Ids(const std::string& xml, const std::string& element) {
  std::vector<std::string> ids;
  const std::string tag = "<w:" + element + " ";
  for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
    const size_t value = xml.find("w:id=\"", at) + 6;
    ids.push_back(xml.substr(value, xml.find('"', value) - value));
  }
  return ids;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The comments of a saved document as its reader meets them: "N boxes,
// their remarks R" (a box written twice counts once; R the comments that
// say "Boxed remark"), then the faults: a mark without its comment, an id
// two comments share, a comment without a mark.
std::string Comments(const std::string& path) {
  if (!std::filesystem::exists(path)) return "<no " + path + ">";
  const vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  const std::string main = package.data("word/document.xml");
  const std::string comments = package.has("word/comments.xml") ? package.data("word/comments.xml") : "";
  std::map<std::string, std::string> texts;
  std::string faults;
  for (const std::string& id : Ids(comments, "comment")) {
    const size_t at = comments.find("<w:comment w:id=\"" + id + "\"");
    const size_t end = comments.find("</w:comment>", at);
    if (!texts.emplace(id, comments.substr(at, end - at)).second) faults += "; two comments " + id;
  }
  std::set<std::string> marked;
  for (const std::string& id : Ids(main, "commentReference")) {
    marked.insert(id);
    if (!texts.count(id)) faults += "; a mark without its comment " + id;
  }
  size_t remarks = 0;
  for (const auto& [id, text] : texts) {
    if (!marked.count(id)) faults += "; a comment without its mark " + id;
    if (text.find("Boxed remark") != std::string::npos) ++remarks;
  }
  return std::to_string(Count(main, "<wps:txbx>")) + " boxes, their remarks " + std::to_string(remarks) + faults;
}

struct BoxShape {
  const char* what;
  const char* markup;
  // What a run says as it refuses the template ("" for a shape every
  // road generates).
  const char* refused;
  // The boxes and their remarks of each road's result: a report; the
  // document after the first, second and third run (the REPEAT region and
  // the block of a record that left, kept hidden for the next run, hold a
  // box each too).
  const char* report;
  const char* within[3];
};

const BoxShape kShapes[] = {
    {"a reviewer's comment in a text box in a block",
     "Parts<O>\nList<M><R>Item {N}@(Boxed @C@note@)\n<r><m>End", "", "3 boxes, their remarks 3",
     {"4 boxes, their remarks 4", "5 boxes, their remarks 5", "5 boxes, their remarks 5"}},
    {"a section in a text box", "Parts<O>\nBox:@(Box list<M><R>Item {N}<r><m> box end@)\nEnd",
     "The command MASTER row over FileRecord along parts.Records stands in a text box"},
    {"a DISPLAY in a text box in a block", "Parts<O>\nList<M><R>Item {K}@(Name: {N}@)\n<r><m>End",
     "The command DISPLAY row.Field02 stands in a text box"},
    {"a DISPLAY in the header", "@H(Part {N}@H)Parts<O>\nList<M><R>Item {K}\n<r><m>End",
     "The command DISPLAY row.Field02 stands in a header"},
};

// How a road is taken and where its result is read.
enum class Result { kReport, kDocument, kPage };
struct Road {
  const char* what;
  const char* click;
  std::vector<std::pair<const char*, const char*>> settings;
  Result result;
};

const Road kRoads[] = {
    {"plain", "&Generate Report", {}, Result::kReport},
    {"optimised", "&Generate Report", {{"OptimizeReportGeneration", "TRUE"}, {"MaxNumRepeatBlocks", "2"}},
     Result::kReport},
    {"master tables",
     "&Generate Report",
     {{"OptimizeReportGeneration", "TRUE"}, {"OptimizeMasterTableGeneration", "TRUE"}, {"ParaReplacementChar", "~"}},
     Result::kReport},
    {"within the document", "Generate &Batch", {}, Result::kDocument},
    {"web page", "Generate &Web Page", {}, Result::kPage},
};

class TextBoxes : public ServedHomeTest<::testing::TestWithParam<size_t>> {
 protected:
  TextBoxes() : ServedHomeTest("textboxes", ServedHome::WebPage::kWith) {}

  // The shape's template in `folder`, as a user writes it, with the first
  // records in its data file; its path.
  std::string MakeShape(const BoxShape& shape, const std::string& folder) {
    std::filesystem::create_directories(folder + "/data");
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(kFirst));
    const std::string template_ = folder + "/shape.docx";
    MakeDocument(
        template_,
        [&](Document& doc) {
          BuildShape(doc, shape.markup, "data");
          AddReviewComments(doc);
        },
        root + "/home/vorm.dot");
    WriteBoxes(template_);
    return template_;
  }

  // Opens the template in the word processor with the add-in and clicks
  // the road's button.
  static vorm::testing::ProgramRun Click(const std::string& folder, const std::string& name, const Road& road) {
    const std::string steps = "addin ../../home/vormmacros.dot\nopen shape.docx\nclick \"&Vorm\" \"" +
                              std::string(road.click) + "\"\nquit nosave\n";
    vorm::testing::WriteFile(folder + "/" + name + ".script", steps);
    vorm::testing::WriteFile(folder + "/" + name + ".answers", "");
    return vorm::testing::RunBuildProgram("wordhost", "--answers " + name + ".answers --script " + name + ".script",
                                          folder);
  }
};

TEST_P(TextBoxes, KeepTheirCommentsOrAreRefusedOnTheRoad) {
  const Road& road = kRoads[GetParam()];
  SCOPED_TRACE(road.what);
  for (const auto& [name, value] : road.settings) setenv(name, value, 1);
  for (size_t i = 0; i < std::size(kShapes); ++i) {
    const BoxShape& shape = kShapes[i];
    SCOPED_TRACE(shape.what);
    const std::string folder = root + "/" + road.what + "/shape" + std::to_string(i);
    const std::string template_ = MakeShape(shape, folder);
    const std::string report = folder + "/shapeRpt.docx", page = folder + "/shape.htm";
    const std::string before = vorm::testing::ReadFile(template_);
    // Within the document three runs: the records changed for the second
    // and put back for the third.
    const std::vector<Record>* records[] = {&kFirst, &kSecond, &kFirst};
    const int runs = road.result == Result::kDocument ? 3 : 1;
    for (int run = 0; run < runs; ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1));
      vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(*records[run]));
      const vorm::testing::ProgramRun ran = Click(folder, "run" + std::to_string(run), road);
      if (*shape.refused) {
        // Refused before anything was written, naming the command.
        EXPECT_NE(ran.status, 0) << ran.output;
        EXPECT_NE(ran.output.find(shape.refused), std::string::npos) << ran.output;
        EXPECT_EQ(vorm::testing::ReadFile(template_), before) << "the template as it was";
        for (const std::string& made : {report, page, folder + "/shapePrev.docx", folder + "/shapeFailed.htm",
                                        folder + "/shapeRptFailed.docx"})
          EXPECT_FALSE(std::filesystem::exists(made)) << made;
        continue;
      }
      EXPECT_EQ(ran.status, 0) << ran.output << LogText();
      if (road.result == Result::kReport) {
        EXPECT_EQ(Comments(report), shape.report);
      } else if (road.result == Result::kDocument) {
        EXPECT_EQ(Comments(template_), shape.within[run]);
        // The copy kept before the run is the document the run before left.
        EXPECT_EQ(Comments(folder + "/shapePrev.docx"), run == 0 ? "1 boxes, their remarks 1" : shape.within[run - 1]);
      } else {
        const std::string shown = vorm::testing::PageStructure(page);
        EXPECT_EQ(Count(shown, "Boxed note"), 3u) << shown;
        EXPECT_EQ(Comments(template_), "1 boxes, their remarks 1") << "the template the page was made from";
      }
    }
  }
  for (const auto& [name, value] : road.settings) unsetenv(name);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, TextBoxes, ::testing::Range<size_t>(0, std::size(kRoads)));

// The remote report's page road refuses such a template as Generate Web
// Page does, before its page is saved or its generator asked.
using RemoteReportPage = ShellTest;

TEST_F(RemoteReportPage, RefusesATemplateWithACommandInAHeader) {
  FakeLindel::Register();
  const std::string pages = vorm::testing::NewFolder("pages");
  setenv("GeneratedRptDir", pages.c_str(), 1);
  const std::string chosen = SystemDocument("shape.docx", [](Document& doc) {
    BuildShape(doc, "@H(Part {N}@H)Parts<O>\nList<M><R>Item {K}\n<r><m>End", "data");
  });
  WriteBoxes(chosen);
  Answer("messagebox ok text \"The command DISPLAY row.Field02 stands in a header\"\n");
  const VormString reason = vorm::addin::RunRemoteReport("Shop", "Shop:Alpha:1", 1, chosen);
  unsetenv("GeneratedRptDir");
  FakeLindel::Unregister();
  EXPECT_NE(reason.str().find("stands in a header"), std::string::npos) << reason.str();
  EXPECT_TRUE(std::filesystem::is_empty(pages)) << "no page, no working folder";
  EXPECT_TRUE(FakeLindel::Calls().empty());
}

}  // namespace
}  // namespace shelltest::textboxes
