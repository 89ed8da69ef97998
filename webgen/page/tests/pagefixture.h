// The fixture of the page tests: templates written with the word-processor
// layer (text with command comments, as the add-in inserts them), saved as
// a web page, converted and loaded into MSXML.DOMDocument the way a
// generation request does, over the Shop and Folvan test domains; a report
// that keeps its records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webgen/page/pagedom.h"
#include "webgen/page/pagereport.h"

namespace vorm::word {
class Document;
}

namespace vorm::webgen::testing {

// Records and log lines kept for the test to read.
class RecordingReport : public PageReport {
 public:
  void addText(const VormString& text) override { records.push_back(text.str()); }
  void addStatus(const VormStatus& status, const VormString& context) override;
  void log(const VormString& text, int level) override { lines.push_back(text.str()); }

  std::vector<std::string> records;
  std::vector<std::string> lines;
};

// A template in a small markup: plain text (with "\r" for paragraph ends)
// and commands "{KEYWORD|stored text}", each a comment whose initials are
// the keyword (OPEN, DISPLAY, MASTER, REPEAT, ENDREP, ...), inserted where
// it stands; "{DATE|picture}" is a DATE field with that picture,
// "{PICTURE|file}" an inline picture of that file.
struct Template {
  std::string markup;
};

class PageTest : public ::testing::Test {
 public:
  // Inserts a template markup into the document at `at`; the positions inserted.
  static int32_t InsertMarkup(vorm::word::Document& doc, int32_t at, const std::string& markup);
  // The text a browser shows of a node: without what is hidden.
  static std::string VisibleText(const NodePtr& node);

 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes the template as a web page, converts and loads it; the path.
  std::string LoadTemplate(const std::string& markup, const std::string& name = "page.htm");
  // Saves the document as a web page, converts and loads it; the path.
  std::string LoadDocument(const vorm::word::Document& doc, const std::string& name = "page.htm");
  // Loads a page written by hand (XML), as a converted page is.
  std::string LoadXml(const std::string& xml, const std::string& name = "page.htm");
  // Command discovery; fails the test when it does not succeed.
  void BuildSpans();
  // The body pass over the loaded page, as a request runs it; saves.
  void Generate();
  // Discovery and generation in one.
  void BuildAndGenerate();
  // Reads the page's file again (a later request).
  void Reload();

  // Registers the Shop domain over data whose store holds `stock` (keys
  // joined by ","), replacing the Shop domain registered before.
  void SetStock(const std::string& stock, const std::string& extraRecords = "");

  NodePtr Root();
  NodePtr Body();
  std::vector<NodePtr> Nodes(const std::string& pattern);
  // The texts of the nodes selected, joined by "|".
  std::string Texts(const std::string& pattern);
  std::string Query(const NodePtr& node) { return QueryText(node).value_or("<none>"); }

  DocumentPtr document_;
  std::string path_;
  RecordingReport report_;
  VormStatus generation_;
  bool walked_ = false;  // what the body pass answered
};

// The Shop commands the tests use.
inline constexpr const char* kOpenStore = "C:shop:Shop:Store:StoreName=^SMain";
inline constexpr const char* kRepeatStock = "R:r:Shop:Thing:shop:Shop:Store:N=Stock:";
inline constexpr const char* kMasterStock = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:";
inline constexpr const char* kTitle = "F:r:Shop:Thing::Title:SAAA:";

// The markup of a repeated section over the store's stock: its content
// between the MASTER and REPEAT marks and their end marks.
std::string RepeatedSection(const std::string& content);

}  // namespace vorm::webgen::testing
