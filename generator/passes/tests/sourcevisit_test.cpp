// Visiting the source at the cursor over the Shop test domain: which object
// each kind of command shows, the regions and commands that have none, and
// the road through the comment mark before a cursor in plain text.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "commands/remoteschema.h"
#include "domains/tests/testdomains.h"

#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/wordoperation.h"
#include "generator/core/tests/generatortest.h"
#include "domains/object.h"
#include "generator/passes/sourcevisit.h"
#include "generator/process/tests/processsupport.h"

namespace gentest {
namespace {

using vorm::testing::ShopDomain;

constexpr const char* kOpen = "<OPEN|C:shop:Shop:Store:StoreName=^SMain>";
constexpr const char* kRepeat = "R:r:Shop:Thing:shop:Shop:Store:N=Stock:";
constexpr const char* kMaster = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:";
constexpr const char* kTitle = "F:r:Shop:Thing::Title:SUAA:";
constexpr const char* kStoreName = "F:shop:Shop:Store::StoreName:SUAA:";

// "Stock" OPEN; a MASTER with a LINK section over B1 and its REPEAT; the
// store's name; a LIMIT; plain text at the end.
std::string Layout() {
  return std::string("Stock") + kOpen + "\r<MASTER|" + kMaster + "><LINK|Shop:Book:Code=B1>Item <DISPLAY|" + kTitle +
         ">ALPHA<ENDDISP|" + kTitle + ">\r<ENDLINK|Shop:Book:Code=B1><REPEAT|" + kRepeat + ">Item\r<ENDREP|" +
         kRepeat + "><ENDMAST|" + kMaster + ">Store <DISPLAY|" + kStoreName + ">MAIN<ENDDISP|" + kStoreName +
         "> and <DISPLAY|F:other:Shop:Store::StoreName:SUAA:>x<ENDDISP|F:other:Shop:Store::StoreName:SUAA:>\r"
         "<LIMIT|S:l:Shop:Store:shop:Shop:Store::>cheap<ENDLIM|S:l:Shop:Store:shop:Shop:Store::>End\r";
}

class VisitTest : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    LoadGeneratorMessageTexts();
    ShopDomain::displayed().clear();
  }
  // Visits from a bare cursor at `position` of the document built from the layout.
  VormStatus VisitAt(const std::string& layout, int position, const char* dialogs = "") {
    if (layout != built) {
      Build(layout);
      const std::string folder = vorm::testing::NewFolder("visit");
      _variant_t name((folder + "/Stock.docx").c_str());
      app->GetActiveDocument()->SaveAs(&name);
      built = layout;
    }
    ResetDocumentMap();
    Select(position, position);
    auto driver = doctest::ScriptDialogs(dialogs);
    WordOperation operation(false, false);
    VormStatus status;
    vorm::generator::VisitSourceAtCursor(status);
    return status;
  }
  std::string built;
};

TEST_F(VisitTest, EachKindOfCommandShowsItsObjectOrSaysWhyItHasNone) {
  struct Case {
    const char* what;
    int position;
    std::string result;  // "code:text"
    std::vector<std::string> shown;
  } cases[] = {
      {"a DISPLAY in a LINK section: the section's object", 16, "0:", {"B1"}},
      {"a DISPLAY of the OPEN's object", 39, "0:", {"S1"}},
      {"a DISPLAY whose source name is bound by nothing", 49, "42:M40222", {}},
      {"the LINK section itself", 10, "0:", {"B1"}},
      {"the REPEAT", 25, "63:M40340", {}},
      {"the LIMIT", 54, "63:M40238", {}},
      // The command whose mark the cursor touches, as one character later.
      {"just before the OPEN's mark: its first object", 5, "0:", {"S1"}},
      {"just before a LINK's mark: its object", 8, "0:", {"B1"}},
      // Deliberate: nothing is there, and the user is told so rather than
      // answered with a success that shows nothing.
      {"plain text that no command encloses", 2, "63:M61204", {}},
  };
  for (const Case& c : cases) {
    ShopDomain::displayed().clear();
    EXPECT_EQ(doctest::Describe(VisitAt(Layout(), c.position)), c.result) << c.what;
    EXPECT_EQ(ShopDomain::displayed(), c.shown) << c.what;
  }
  EXPECT_EQ(GetCurrentDocumentPath(), "");
  // A MASTER section that no LINK encloses, with text of its own before its
  // REPEAT: the walk up finds nothing, and says so (deliberate, as above).
  const std::string master = std::string("Stock") + kOpen + "\r<MASTER|" + kMaster + ">Head <REPEAT|" + kRepeat +
                             ">Item\r<ENDREP|" + kRepeat + "><ENDMAST|" + kMaster + ">End\r";
  ShopDomain::displayed().clear();
  EXPECT_EQ(doctest::Describe(VisitAt(master, 9)), "63:M61204");
  EXPECT_TRUE(ShopDomain::displayed().empty());
}

// Deliberate: the reason the commands around it cannot be bound, not "no
// binding for its source".
TEST_F(VisitTest, ADisplayInATemplatesRepeatSaysToChooseItInAGeneratedSection) {
  const std::string layout = std::string("Stock") + kOpen + "\r<MASTER|" + kMaster + "><REPEAT|" + kRepeat +
                             ">Item <DISPLAY|" + kTitle + ">T<ENDDISP|" + kTitle + ">\r<ENDREP|" + kRepeat +
                             "><ENDMAST|" + kMaster + ">End\r";
  EXPECT_EQ(doctest::Describe(VisitAt(layout, 15)), std::to_string(kStatusInvalidCommandContext) + ":M40326");
  EXPECT_TRUE(ShopDomain::displayed().empty());
}

// Deliberate: the visit ends at the cancelled log-in, as cancelled.
TEST_F(VisitTest, ACancelledLogInIsWhatTheVisitSays) {
  // A domain whose schema loading asks for a log-in, which the user cancels.
  VormStatus made;
  new vorm::testing::FlaggedDomain(made, "Data", true, false, false);
  RemoteSchemaServices services;
  services.loadLegacySchema = [](const VormClass&, const KQ_TCollection<VormAttributeValue>&, int, VormStatus& s) {
    s = VormStatus(kStatusRemoteReportNotPrepared, kMsgLoginCancelled);
  };
  SetRemoteSchemaServices(services);
  const std::string layout =
      "Data<OPEN|C:d:Data:Root:Filename=^S.>\rLabel <DISPLAY|F:d:Data:Root::Label:SAAA:>x<ENDDISP|F:d:Data:Root::Label:SAAA:>\r";
  EXPECT_EQ(doctest::Describe(VisitAt(layout, 13)), std::to_string(kStatusCancelled) + ":M55303");
  SetRemoteSchemaServices(RemoteSchemaServices());
}

TEST_F(VisitTest, PlainTextAfterAREPEATMarkShowsTheObjectTheMarkRecords) {
  // A generated block: the REPEAT mark's comment names the block's object.
  const std::string layout = "Head\r<REPEAT|Shop:Novel:Code=N1>Item Beta\rEnd\r";
  EXPECT_EQ(doctest::Describe(VisitAt(layout, 9)), "0:");
  EXPECT_EQ(ShopDomain::displayed(), (std::vector<std::string>{"N1"}));
  EXPECT_EQ(Selected(), (std::pair<long, long>{5, 5}));
}

TEST_F(VisitTest, AnOpenShowsItsFirstObject) {
  Build(Layout());
  ResetDocumentMap();
  Select(5, 6);
  WordOperation operation(false, false);
  VormStatus status;
  VormElement open;
  int mode = 0;
  GetElementAtCursor(open, status, 0, false, true, mode);
  ASSERT_TRUE(open.isConnectorElement()) << doctest::Describe(status);
  vorm::generator::VisitElementSource(status, open);
  EXPECT_EQ(doctest::Describe(status), "0:");
  EXPECT_EQ(ShopDomain::displayed(), (std::vector<std::string>{"S1"}));
}

TEST_F(VisitTest, AREPEATMarkWhoseCommentNamesNoObjectSaysNothingCanBeShown) {
  const VormStatus result =
      VisitAt("Head\r<REPEAT|Shop:Gadget:Code=G1>Item\rEnd\r", 9, "messagebox ok text M40181\n");
  EXPECT_EQ(result.getCode(), kStatusNotAvailable) << doctest::Describe(result);
  EXPECT_TRUE(ShopDomain::displayed().empty());
}

}  // namespace
}  // namespace gentest
