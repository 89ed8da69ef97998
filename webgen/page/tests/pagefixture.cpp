// The page tests' fixture (see pagefixture.h).
#include "webgen/page/tests/pagefixture.h"

#include <fstream>

#include "base/resources.h"
#include "domains/tests/testdomains.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/word/html/web_page.h"
#include "platform/word/model/document.h"
#include "webgen/page/pagewalk.h"
#include "webgen/page/queryspanbuilder.h"
#include "webgen/wordhtml/wordhtml.h"

namespace vorm::webgen::testing {

using vorm::word::Document;
using vorm::word::Story;

// A record reads "context: code message: text"; with an empty context it starts at the code
// message, with no leading colon.
void RecordingReport::addStatus(const VormStatus& status, const VormString& context) {
  std::string record = context.str();
  if (!record.empty()) record += ": ";
  record += status.getCodeMessage().str() + ": " + status.getText().str();
  records.push_back(record);
}

std::string RepeatedSection(const std::string& content) {
  // The end marks carry the same stored text as their opening marks, closed in reverse order:
  // REPEAT nests inside MASTER, so ENDREP comes before ENDMAST.
  return std::string("{MASTER|") + kMasterStock + "}{REPEAT|" + kRepeatStock + "}" + content + "{ENDREP|" +
         kRepeatStock + "}{ENDMAST|" + kMasterStock + "}";
}

void PageTest::SetUpTestSuite() { ASSERT_TRUE(vorm::testing::RegisterBuildServer("libMSXML.so")); }

void PageTest::SetUp() {
  // COM must be running before Reload creates the MSXML document.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  vorm::testing::ResetDomains();
  // The shipped message texts, so that records read as users see them.
  ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
  // ResetDomains has left no current Shop domain, so SetStock skips its own re-registration of
  // Folvan, which is done just below.
  SetStock("T1,B1,N1,B2");
  VormStatus status;
  new vorm::testing::FolvanDomain(status);
}

void PageTest::TearDown() {
  // The document goes before CoUninitialize: as a member it would otherwise be released only when
  // the fixture is destroyed, after COM has closed.
  document_ = nullptr;
  vorm::testing::ResetDomains();
  CoUninitialize();
}

void PageTest::SetStock(const std::string& stock, const std::string& extraRecords) {
  std::string data = vorm::testing::ShopData();
  const size_t store = data.find("Store|S1");
  // Everything from the store's record on is replaced. The extra records go before it and must end
  // with a newline, or the store's record would run on in their last line.
  data = data.substr(0, store) + extraRecords + "Store|S1|StoreName=Main|Code=S1|Stock=" + stock + "\n";
  // The counter outlives a single test, so each call in the process writes to a folder name of its
  // own.
  static int version = 0;
  const std::string file = vorm::testing::NewFolder("shop" + std::to_string(++version)) + "/shop.dat";
  // The temporary stream closes at the end of this statement, so the data is on disk before
  // ShopDomain is given the file.
  std::ofstream(file) << data;
  // A later data file replaces the registered Shop domain: the domain list
  // keeps one domain of a name, so the old one goes with the others and
  // Folvan comes back.
  if (vorm::testing::ShopDomain::current()) {
    vorm::testing::ResetDomains();
    VormStatus status;
    new vorm::testing::FolvanDomain(status);
  }
  VormStatus status;
  new vorm::testing::ShopDomain(status, file);
  ASSERT_TRUE(status.isOk()) << status.getText();
}

int32_t PageTest::InsertMarkup(Document& doc, int32_t at, const std::string& markup) {
  const int32_t first = at;
  size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] != '{') {
      const size_t next = markup.find('{', i);
      const std::string text = markup.substr(i, next == std::string::npos ? std::string::npos : next - i);
      at += doc.insertText(Story::Main, at, text);
      i = next == std::string::npos ? markup.size() : next;
      continue;
    }
    // The first "|" ends the keyword and the next "}" ends the stored text. So "{REPEAT|a|b}"
    // gives REPEAT and "a|b", as chained repeats need, but a stored text cannot hold "}". Each
    // command needs both marks.
    const size_t bar = markup.find('|', i);
    const size_t close = markup.find('}', bar);
    const std::string keyword = markup.substr(i + 1, bar - i - 1);
    const std::string text = markup.substr(bar + 1, close - bar - 1);
    if (keyword == "PICTURE") {
      doc.addPicture(Story::Main, at, text, false, true);
      ++at;
    } else if (keyword == "DATE") {
      const int32_t before = doc.length(Story::Main);
      at += doc.insertText(Story::Main, at, "x");
      doc.addField(Story::Main, at - 1, at, "DATE \\@ \"" + text + "\"", "1/1/2000");
      // The placeholder "x" is already counted, so only the rest of the growth is added: if the
      // length goes from 10 to 31, `at` moves by 1 and then by 20.
      at += doc.length(Story::Main) - before - 1;
    } else {
      // The comment covers an empty range, yet its reference mark takes one position in the text,
      // hence the step after it.
      doc.addComment(at, at, text, "Vorm", keyword);
      ++at;
    }
    i = close + 1;
  }
  return at - first;
}

std::string PageTest::LoadTemplate(const std::string& markup, const std::string& name) {
  const std::unique_ptr<Document> doc = Document::New();
  InsertMarkup(*doc, 0, markup);
  return LoadDocument(*doc, name);
}

std::string PageTest::LoadDocument(const Document& doc, const std::string& name) {
  path_ = vorm::testing::NewFolder("web") + "/" + name;
  vorm::word::SaveAsWebPage(doc, path_);
  VormStatus status;
  // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot stand
  // in a function that returns a string.
  EXPECT_TRUE(ConvertWordHtml(path_, status)) << status.getText();
  Reload();
  return path_;
}

std::string PageTest::LoadXml(const std::string& xml, const std::string& name) {
  path_ = vorm::testing::WriteFile(vorm::testing::NewFolder("xml") + "/" + name, xml);
  Reload();
  return path_;
}

void PageTest::Reload() {
  // Nodes a test took earlier still belong to the old document and must be selected again.
  document_ = nullptr;
  EXPECT_EQ(document_.CreateInstance(MSXML::kDOMDocumentProgId), S_OK);
  std::string error;
  ASSERT_TRUE(LoadTemplateDocument(document_, path_, error)) << error;
}

void PageTest::BuildSpans() {
  VormStatus status;
  QuerySpanBuilder builder(document_);
  ASSERT_TRUE(builder.BuildQuerySpans(status)) << status.getText();
}

void PageTest::Generate() {
  PageWalk walk(document_, report_, nullptr);
  walk.setPagePath(path_);
  walk.RewriteHeadLinks();
  walk.DeleteTemporaryImages();
  SetCurrentDocumentPath(VormString(path_));
  walked_ = walk.ProcessBody();
  // The walk is local, so its status is copied to the fixture once the body pass is over.
  generation_ = walk.generationStatus();
  document_->save(_variant_t(document_->Geturl()));
}

void PageTest::BuildAndGenerate() {
  // A failed ASSERT in BuildSpans leaves only that method, so Generate still runs.
  BuildSpans();
  Generate();
}

std::string PageTest::VisibleText(const NodePtr& node) {
  if (IsTextNode(node)) return NodeText(node);
  if (!IsElement(node)) return "";
  const std::string style = Attribute(node, "style").value_or("");
  // A hidden element drops its whole subtree, whatever styles its descendants have. The match is
  // literal, so it covers both Word's own hiding and the generator's marker.
  if (style.find("display:none") != std::string::npos) return "";
  std::string text;
  for (const NodePtr& child : Children(node)) text += VisibleText(child);
  return text;
}

NodePtr PageTest::Root() { return DocumentRoot(document_); }
NodePtr PageTest::Body() { return SelectFirst(Root(), "body"); }
std::vector<NodePtr> PageTest::Nodes(const std::string& pattern) { return Select(Root(), pattern); }

std::string PageTest::Texts(const std::string& pattern) {
  std::string texts;
  for (const NodePtr& node : Nodes(pattern)) texts += (texts.empty() ? "" : "|") + NodeText(node);
  return texts;
}

}  // namespace vorm::webgen::testing
