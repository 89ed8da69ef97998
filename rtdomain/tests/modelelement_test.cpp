// The model element level against the modelling tool of ours: the
// documentation and stereotype texts (a null text, a failing member), the
// external documents list (a null item, two documents of one path, no
// list), showing an element in the tool, and that no request builds one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "rtdomain/messages.h"
#include "rtdomain/registry.h"
#include "rtdomain/tool.h"
#include "rtdomain/tests/toolfixture.h"

namespace vorm::rt::testing {
namespace {

using RtModelElement = RtToolTest;

TEST_F(RtModelElement, DocumentationAndStereotypeAnswerTheToolsTexts) {
  const struct {
    const char* uid;
    const char* attribute;
    bool ok;
    std::string text;
  } cases[] = {
      {"C-0100", "Documentation", true, "Moves water from the well to the tank.\n"},
      {"C-0100", "Stereotype", true, "device\n"},
      {"C-0101", "Documentation", true, "\n"},  // a null text from the tool
      {"C-0101", "Stereotype", false,
       Message(kMsgToolCallFailed, "CModelElement") + "\nThe stereotype is locked\n"},
  };
  for (const auto& c : cases) {
    const std::string key = KeyFor("CModelElement", c.uid);
    ASSERT_FALSE(key.empty()) << c.uid;
    const Reply reply = Ask(std::string(c.attribute) + " " + key);
    EXPECT_EQ(reply.ok(), c.ok) << c.uid << " " << c.attribute;
    EXPECT_EQ(reply.text, c.text) << c.uid << " " << c.attribute;
  }
}

TEST_F(RtModelElement, ExternalDocumentsAreOneKeyPerDocumentAndSkipNullItems) {
  const std::string pump = KeyFor("CModelElement", "C-0100");
  ASSERT_EQ(pump, "CModelElement\\x3e" + Model() + "\\x3eC-0100");
  const Reply reply = Ask("ExternalDocuments " + pump);
  ASSERT_TRUE(reply.ok()) << reply.text;
  // The second and fourth documents are of one path: one element, two lines.
  const std::string file = "CExternalDocument\\x3e" + Model() + "\\x3e$ROOT/models/a.doc";
  const std::string url = "CExternalDocument\\x3e" + Model() + "\\x3e$SITE/docs/a.html";
  EXPECT_EQ(Lines(reply.text), (std::vector<std::string>{file, url, file}));
  EXPECT_TRUE(ElementCache::Contains("CExternalDocument>" + CachedModel() + ">$ROOT/models/a.doc"));

  for (const char* uid : {"C-0101", "C-0102"}) {  // an empty list, no list
    const Reply none = Ask("ExternalDocuments " + KeyFor("CModelElement", uid));
    EXPECT_TRUE(none.ok()) << uid << ": " << none.text;
    EXPECT_EQ(none.text, "\n") << uid;
  }
}

TEST_F(RtModelElement, DisplayOpensTheElementAndBringsTheToolUp) {
  ASSERT_FALSE(ApplicationFlag(rtkinds::application::Visible.id));
  const Reply shown = Ask("#Display# " + KeyFor("CModelElement", "C-0100"));
  EXPECT_TRUE(shown.ok()) << shown.text;
  EXPECT_EQ(shown.text, "\n");
  EXPECT_TRUE(ApplicationFlag(rtkinds::application::Visible.id));

  const Reply refused = Ask("#Display# " + KeyFor("CModelElement", "C-0101"));
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.text, Message(kMsgCannotShowInTool) + "\n");

  // Without the tool's application the request ends as an unexpected failure.
  const std::string pump = KeyFor("CModelElement", "C-0100");
  ToolObject application = std::move(ToolApplication());
  const Reply lost = Ask("#Display# " + pump);
  ToolApplication() = std::move(application);
  EXPECT_FALSE(lost.ok());
  EXPECT_EQ(lost.text, Message(kMsgUnexpectedFailure) + "\n");
}

TEST_F(RtModelElement, NoRequestBuildsAModelElement) {
  const Reply reply = Ask("#Construct# CModelElement " + Model() + " C-0100");
  EXPECT_FALSE(reply.ok());
  EXPECT_NE(reply.text.find(Message(kMsgCannotMakeElement) + " - CModelElement"), std::string::npos) << reply.text;
  EXPECT_FALSE(ElementCache::Contains("CModelElement>" + CachedModel() + ">C-0100"));
}

}  // namespace
}  // namespace vorm::rt::testing
