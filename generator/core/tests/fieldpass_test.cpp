// The fields of a generated report: a template with a table of contents, a
// DATE field (holding an old date) and a SEQ field in a paragraph section
// is generated on every road, and the fields' results are read from the
// saved file: the date is today's, the blocks are numbered, the table of
// contents lists the blocks' headings. A run that does not finish leaves
// its fields as the template had them.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/settingstore.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/generator.h"
#include "generator/core/generatorseams.h"
#include "generator/core/tests/generatortest.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/range.h"
#include "wordops/worddocuments.h"

namespace gentest {
namespace {

using namespace vorm::generator;
using namespace shop;

constexpr const char* kOldDate = "1 January 2000";

// The template: a table of contents goes into the empty paragraph after
// "Contents", the DATE field after "Made on ", the SEQ field after "Item "
// in the section, whose first paragraph, a title, is a heading.
const std::string kLayout = "Stock of the store<OPEN|C:shop:Shop:Store:StoreName=^SMain>\rContents\r\rMade on \r" +
                            Section("r:Shop:Thing:shop:Shop:Store:N=Stock:",
                                    Display("F:r:Shop:Thing::Title:SUAA:") + "\rItem \r") +
                            "End of list\r";

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%d %B %Y", &local);
  return text[0] == '0' ? text + 1 : text;
}

// Each field of the main part of a saved document as "code=result", in
// document order (the file's complex fields, not nested); "/" ends each
// paragraph of a result but its last.
std::vector<std::string> SavedFields(const std::string& path) {
  const std::string xml = vorm::word::docx::Package::Read(path).data("word/document.xml");
  static const std::regex token(
      R"re(<w:fldChar [^>]*w:fldCharType="(\w+)"|<w:instrText[^>]*>([^<]*)</w:instrText>|<w:t(?: [^>]*)?>([^<]*)</w:t>|(</w:p>))re");
  std::vector<std::string> fields;
  std::string code, result;
  bool inField = false, inResult = false;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      const std::string kind = m[1];
      if (kind == "begin") {
        inField = true;
        inResult = false;
        code.clear();
        result.clear();
      } else if (kind == "separate") {
        inResult = true;
      } else if (kind == "end" && inField) {
        inField = false;
        const size_t first = code.find_first_not_of(' ');
        const size_t last = code.find_last_not_of(' ');
        fields.push_back((first == std::string::npos ? "" : code.substr(first, last - first + 1)) + "=" + result);
      }
    } else if (m[2].matched && inField && !inResult) {
      code += m[2];
    } else if (m[3].matched && inField && inResult) {
      result += m[3];
    } else if (m[4].matched && inField && inResult) {
      result += '/';
    }
  }
  return fields;
}

class FieldPassTest : public GeneratorTest {
 protected:
  void TearDown() override {
    SetProgressWindowFactory(nullptr);
    vorm::base::ResetSettingOverrides();
    GeneratorTest::TearDown();
  }

  // Builds the template with its three fields, the DATE holding an old
  // date, and saves it as Stock.docx in a new folder.
  void BuildTemplate() {
    Build(kLayout);
    Word::_DocumentPtr doc = app->GetActiveDocument();
    _variant_t title(PositionIn(kLayout, "<DISPLAY")), next(PositionIn(kLayout, "<DISPLAY") + 1),
        heading(Word::wdStyleHeading1);
    doc->Range(&title, &next)->PutStyle(&heading);
    // The later position first, so the earlier ones stay where they were.
    AddField(PositionIn(kLayout, "Item ") + 5, Word::wdFieldSequence, "Item");
    AddField(PositionIn(kLayout, "Made on ") + 8, Word::wdFieldDate, "\\@ \"d MMMM yyyy\"")->GetResult()->PutText(kOldDate);
    AddField(PositionIn(kLayout, "Contents\r") + 9, Word::wdFieldTOC, "\\o \"1-3\"");
    folder = vorm::testing::NewFolder("fields");
    ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  }
  Word::FieldPtr AddField(int position, int type, const char* text) {
    Word::_DocumentPtr doc = app->GetActiveDocument();
    _variant_t at(position), kind(type), arg(text);
    return doc->GetFields()->Add(doc->Range(&at, &at), &kind, &arg);
  }
  VormStatus Generate(int mode) {
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    VormDocumentGenerator generator(document, report);
    return generator.generate(mode, "");
  }

  std::string folder;
};

TEST_F(FieldPassTest, TheBlocksAreNumberedAndTheDateIsTodaysOnEveryRoad) {
  const std::vector<std::string> numbered = {"TOC \\o \"1-3\" \\* MERGEFORMAT=LAMP/ALPHA/BETA/GAMMA",
                                             "DATE \\@ \"d MMMM yyyy\" \\* MERGEFORMAT=" + Today(),
                                             "SEQ Item \\* MERGEFORMAT=1", "SEQ Item \\* MERGEFORMAT=2",
                                             "SEQ Item \\* MERGEFORMAT=3", "SEQ Item \\* MERGEFORMAT=4"};
  const struct Road {
    const char* name;
    int mode;
    std::vector<std::pair<const char*, const char*>> settings;
  } roads[] = {
      {"report", kModeReport, {}},
      {"report in two documents", kModeReport, {{"EnableVormImprove", "FALSE"}}},
      {"optimised report", kModeReport, {{"OptimizeReportGeneration", "TRUE"}}},
      {"optimised report with master tables",
       kModeReport,
       {{"OptimizeReportGeneration", "TRUE"}, {"OptimizeMasterTableGeneration", "TRUE"}}},
      {"remote report", kModeRemoteReport, {}},
      {"within the document", kModeDocument, {}},
      {"within the document in two documents", kModeDocument, {{"EnableVormImprove", "FALSE"}}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    BuildTemplate();
    for (const auto& [name, value] : road.settings) BindSettingOverride(name, value);
    if (road.mode == kModeRemoteReport) BindSettingOverride("GeneratedRptDir", folder.c_str());
    const VormStatus status = Generate(road.mode);
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(status.isOk()) << status.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    const std::string saved = folder + (road.mode == kModeDocument ? "/Stock.docx" : "/StockRpt.docx");
    std::vector<std::string> fields = SavedFields(saved);
    // Within the document the section stays behind its blocks, hidden, as
    // the template had it: its number is not counted again.
    if (road.mode == kModeDocument) {
      ASSERT_EQ(fields.size(), numbered.size() + 1) << MainText();
      EXPECT_EQ(fields.back(), "SEQ Item \\* MERGEFORMAT=1");
      fields.pop_back();
    }
    EXPECT_EQ(fields, numbered) << MainText();
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(FieldPassTest, ACancelledRunKeepsTheFieldsItCopied) {
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<CancellingProgress>(); });
  CancellingProgress::polls = 0;
  CancellingProgress::pollsBeforeCancel = 100000;
  BuildTemplate();
  Generate(kModeReport);
  const int needed = CancellingProgress::polls;
  app->GetActiveDocument()->Close();
  // Cancelled in the blocks: the report is kept as it stands.
  CancellingProgress::polls = 0;
  CancellingProgress::pollsBeforeCancel = needed * 3 / 4;
  BuildTemplate();
  Generate(kModeReport);
  const std::vector<std::string> fields = SavedFields(folder + "/StockRpt.docx");
  ASSERT_GT(fields.size(), 2u) << MainText();
  EXPECT_EQ(fields[0], "TOC \\o \"1-3\" \\* MERGEFORMAT=x");
  EXPECT_EQ(fields[1], std::string("DATE \\@ \"d MMMM yyyy\" \\* MERGEFORMAT=") + kOldDate);
  for (size_t i = 2; i < fields.size(); ++i) EXPECT_EQ(fields[i], "SEQ Item \\* MERGEFORMAT=1");
}

}  // namespace
}  // namespace gentest
