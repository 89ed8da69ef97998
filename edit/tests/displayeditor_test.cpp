// The DISPLAY-command editor over a real template and the test domain Shop:
// Add and Modify through the launcher with the dialog answered from a
// script, the format page of each attribute type, what is refused and why,
// the link options of dashboard templates, and Cancel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "base/messageids.h"
#include "base/settingstore.h"
#include "edit/context/commandtextstore.h"
#include "edit/display/displaydialog.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/tests/edit_support.h"
#include "domains/domain.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/inlineshapes.h"
#include "platform/word/om/options.h"
#include "platform/word/om/range.h"

namespace edittest {
namespace {

constexpr const char* kStore = "<OPEN|C:shop:Shop:Store:StoreName=^SMain>";
// A REPEAT over the store's stock: its things are in scope inside it.
constexpr const char* kStockStart = "<REPEAT|R:r:Shop:Thing:shop:Shop:Store:N=Stock:>";
constexpr const char* kStockEnd = "<ENDREP|R:r:Shop:Thing:shop:Shop:Store:N=Stock:>";
constexpr const char* kStockMaster = "<MASTER|M:r:Shop:Thing:shop:Shop:Store:N=Stock:>";
constexpr const char* kStockMasterEnd = "<ENDMAST|M:r:Shop:Thing:shop:Shop:Store:N=Stock:>";

// The placeholder picture a new picture DISPLAY shows, in a home folder
// made once for the process.
class PlaceholderHome {
 public:
  PlaceholderHome() : folder_(std::filesystem::temp_directory_path() / ("vorm-display-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    doctest::PictureFile(folder_.string() + "/placehld.wmf");
  }
  // Each test starts with a fresh setting store.
  void bind() const { BindSettingOverride(VormString("VORM_HOME"), VormString(folder_.string())); }
  ~PlaceholderHome() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path folder_;
};

void UsePlaceholderPicture() {
  static PlaceholderHome home;
  home.bind();
}

// Chain: links that each lead to the next, so attribute paths can be as
// deep as a test wants.
class ChainDomain : public VormStandardDomain {
 public:
  explicit ChainDomain(VormStatus& status) : VormStandardDomain(status, "Chain") {}
  void makeSchema(VormStatus& status) override {
    status = OkStatus();
    KQ_TUnboundedCollection<VormAttribute> arguments;
    arguments.Append(VormAttribute("Name", 2, VormClass::undefinedClass()));
    KQ_TUnboundedCollection<VormClass> none;
    VormClass link = addClass("Link", arguments, none, nullptr);
    addAttribute("Name", link, 2, nullptr);
    addUnaryRelation(link, "Next", link, nullptr);
  }
};

struct Snapshot {
  std::string text, comments;
  bool operator==(const Snapshot&) const = default;
};

class DisplayEditorTest : public EditorTest {
 protected:
  // A control of the DISPLAY dialog as it showed when it opened.
  static vorm::win::ControlState Control(const vorm::win::ScriptedDriver& driver, int id) {
    for (const auto& entry : driver.Transcript())
      if (entry.kind == "dialog" && entry.templateId == kDisplayDialogTemplate)
        for (const auto& control : entry.controls)
          if (control.id == id) return control;
    ADD_FAILURE() << "no control " << id;
    return {};
  }
  Snapshot Now() { return Snapshot{MainText(), Comments()}; }
  // The store, then "Report" with a DISPLAY of the store's name in it.
  void StoreReport(const std::string& stored) {
    Build(std::string(kStore) + "Report <DISPLAY|" + stored + ">x<ENDDISP|" + stored + "> end\r");
  }
  // Changes the DISPLAY at the cursor; the editor's result.
  int Modify(const std::string& script, std::shared_ptr<vorm::win::ScriptedDriver>* driver = nullptr) {
    EditorLauncher launcher;
    int result = -1;
    auto ran = Edit(kEditorModeChanging, script, [&] { result = launcher.runFieldEditor(nullptr); });
    if (driver) *driver = ran;
    return result;
  }
  int Add(const std::string& script, std::shared_ptr<vorm::win::ScriptedDriver>* driver = nullptr) {
    EditorLauncher launcher;
    int result = -1;
    auto ran = Edit(kEditorModeAdding, script, [&] { result = launcher.addDisplayCommand(nullptr); });
    if (driver) *driver = ran;
    return result;
  }
  void AttachTemplate(const std::string& name) {
    auto model = vorm::word::Document::New();
    const std::string path = vorm::testing::NewFolder("templates") + "/" + name;
    model->saveAs(path);
    app->GetActiveDocument()->PutAttachedTemplate(_variant_t(path.c_str()));
  }
};

TEST_F(DisplayEditorTest, AddCommandWritesTheChosenAttributeAndFormatAndAParagraphMarkOutsideTables) {
  Build(std::string(kStore) + "Report\r");
  Select(7, 7);
  EditorLauncher launcher;
  int result = -1;
  Edit(kEditorModeAdding,
       "dialog 415\n  radio 1204\n  click ok\n"
       "dialog 404\n"
       "  tree 1608 shop StoreName\n"
       "  radio 1603\n"
       "  check 1605 on\n"
       "  click ok\n",
       [&] { result = launcher.addCommand(); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Comments(),
            "[OPEN1]=C:shop:Shop:Store:StoreName=^SMain [DISPLAY2]=F:shop:Shop:Store::StoreName:SUNA: "
            "[ENDDISP3]=F:shop:Shop:Store::StoreName:SUNA:");
  EXPECT_EQ(MainText(), "{C}Report{C}<shop.StoreName>{C}///");
}

TEST_F(DisplayEditorTest, ADisplayInOneTableColumnStaysOnItsLine) {
  BuildTable("", 1, 2, "after\r");
  // An OPEN before the table, so its store is in scope in the cells.
  Select(0, 0);
  EditorLauncher launcher;
  Edit(kEditorModeAdding,
       "dialog 415\n  radio 1649\n  click ok\n"
       "dialog 408\n  tree 1626 Shop Store\n  set 1665 shop\n  cell 1030 0 2 Main\n  click ok\n",
       [&] { launcher.addCommand(); });
  const std::string before = MainText();
  ASSERT_EQ(before.rfind("{C}/r1c1#", 0), 0u) << before;
  // Inside the first cell, after "r1": the OPEN's mark and paragraph come first.
  Select(4, 4);
  Edit(kEditorModeAdding,
       "dialog 415\n  radio 1204\n  click ok\n"
       "dialog 404\n  tree 1608 shop StoreName\n  click ok\n",
       [&] { EXPECT_EQ(launcher.addCommand(), 1); });
  const std::string after = MainText();
  EXPECT_NE(after.find("r1{C}<shop.StoreName>{C}c1#"), std::string::npos) << after;
  EXPECT_EQ(std::count(after.begin(), after.end(), '/'), std::count(before.begin(), before.end(), '/')) << after;
}

TEST_F(DisplayEditorTest, ModifyShowsTheStoredFormatAndRewritesTheCommandAndItsText) {
  StoreReport("F:shop:Shop:Store::StoreName:SUAA:");
  Select(9, 9);
  std::shared_ptr<vorm::win::ScriptedDriver> driver;
  EXPECT_EQ(Modify("dialog 404\n  radio 1604\n  check 1606 on\n  click ok\n", &driver), 1);
  // The stored upper case and white-space option were shown.
  EXPECT_EQ(Control(*driver, 1603).check, BST_CHECKED);
  EXPECT_EQ(Control(*driver, 1606).check, BST_UNCHECKED);
  EXPECT_EQ(Control(*driver, kDisplayTree).items.back(), "shop > StoreName");
  EXPECT_EQ(Comments(),
            "[OPEN1]=C:shop:Shop:Store:StoreName=^SMain [DISPLAY2]=F:shop:Shop:Store::StoreName:SLAP: "
            "[ENDDISP3]=F:shop:Shop:Store::StoreName:SLAP:");
  EXPECT_EQ(MainText(), "{C}Report {C}<shop.StoreName>{C} end//");
}

TEST_F(DisplayEditorTest, EachAttributeTypeGetsItsPageAndFormat) {
  struct Case {
    const char* attribute;
    const char* steps;
    const char* stored;
    bool graphicPage;
  };
  const Case cases[] = {
      {"Heading", "  radio 1602\n", "F:r:Shop:Thing::Title:SCAA:", false},
      {"Price", "  radio 1603\n", "F:r:Shop:Thing::Price:NIU:", false},
      {"InStock", "  radio 1604\n", "F:r:Shop:Thing::InStock:BL:", false},
      {"Picture", "  radio 1614\n", "F:r:Shop:Thing::Picture:GS", true},
  };
  UsePlaceholderPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    // As the REPEAT editor writes it: the REPEAT stands in its MASTER.
    Build(std::string(kStore) + kStockMaster + kStockStart + "item\r" + kStockEnd + kStockMasterEnd + "\r");
    Select(5, 5);
    std::shared_ptr<vorm::win::ScriptedDriver> driver;
    EXPECT_EQ(Add(std::string("dialog 404\n  tree 1608 r ") + c.attribute + "\n" + c.steps + "  click ok\n", &driver),
              1);
    EXPECT_NE(Comments().find(std::string("[DISPLAY4]=") + c.stored), std::string::npos) << Comments();
    // Opened again on it, the dialog shows the type's page.
    Select(6, 6);
    EXPECT_EQ(Modify("dialog 404\n  click cancel\n", &driver), 0);
    EXPECT_EQ(Control(*driver, kDisplayGraphicAnchor).visible, c.graphicPage);
    EXPECT_EQ(Control(*driver, kDisplayTextAnchor).visible, !c.graphicPage);
  }
}

TEST_F(DisplayEditorTest, ARelationPathIsWalkedInTheTreeAndStoredAsItsSteps) {
  Build(std::string(kStore) + "<MASTER|M:b:Shop:Book:shop:Shop:Store:N=Stock:>"
                              "<REPEAT|R:b:Shop:Book:shop:Shop:Store:N=Stock:>item\r"
                              "<ENDREP|R:b:Shop:Book:shop:Shop:Store:N=Stock:>"
                              "<ENDMAST|M:b:Shop:Book:shop:Shop:Store:N=Stock:>\r");
  Select(5, 5);
  EXPECT_EQ(Add("dialog 404\n  tree 1608 b Writer Name\n  click ok\n"), 1);
  EXPECT_NE(Comments().find("[DISPLAY4]=F:b:Shop:Book:U=Author:Name:SAAA:"), std::string::npos) << Comments();
  // Changing it opens the tree along the stored path.
  Select(6, 6);
  std::shared_ptr<vorm::win::ScriptedDriver> driver;
  EXPECT_EQ(Modify("dialog 404\n  click ok\n", &driver), 1);
  EXPECT_EQ(Control(*driver, kDisplayTree).selection >= 0, true);
  const auto tree = Control(*driver, kDisplayTree);
  EXPECT_EQ(tree.items[static_cast<size_t>(tree.selection)], "b > Writer > Name");
}

// A picture DISPLAY added in the middle of a line ends its paragraph right
// after its end mark, as a text DISPLAY does: the text after the cursor
// starts the next paragraph whole, and the placeholder's field code holds
// no paragraph mark.
TEST_F(DisplayEditorTest, APictureDisplayEndsItsParagraphRightAfterItsEndMark) {
  UsePlaceholderPicture();
  Build(std::string(kStore) + kStockStart + "item\r" + kStockEnd + "\r");
  Select(4, 4);
  EXPECT_EQ(Add("dialog 404\n  tree 1608 r Picture\n  click ok\n"), 1);
  EXPECT_EQ(MainText(), "{C}{C}it{C}{P}{C}/em/{C}//");
  Word::FieldsPtr fields = app->GetActiveDocument()->GetFields();
  ASSERT_EQ(fields->GetCount(), 1);
  const std::string code = vorm::testing::TextOf(fields->Item(1)->GetCode()->GetText());
  EXPECT_NE(code.find("INCLUDEPICTURE"), std::string::npos) << code;
  EXPECT_EQ(code.find('\r'), std::string::npos) << code;
}

TEST_F(DisplayEditorTest, ABadPictureSizeIsRefusedAndTheDialogStays) {
  UsePlaceholderPicture();
  Build(std::string(kStore) + kStockStart + "item\r" + kStockEnd + "\r");
  Select(4, 4);
  EXPECT_EQ(Add("dialog 404\n  tree 1608 r Picture\n"
                "  set 1616 abc\n  click ok\n"
                "  set 1616 0\n  click ok\n"
                "  set 1616 2\n  set 1618 -1\n  click ok\n"
                "  set 1618 1\n  click ok\n"
                "messagebox ok text \"" + Message(kMsgPictureWidthInvalid) + "\"\n"
                "messagebox ok text \"" + Message(kMsgPictureWidthInvalid) + "\"\n"
                "messagebox ok text \"" + Message(kMsgPictureHeightInvalid) + "\"\n"),
            1);
  EXPECT_NE(Comments().find("[DISPLAY3]=F:r:Shop:Thing::Picture:GA"), std::string::npos) << Comments();
}

TEST_F(DisplayEditorTest, APictureSizeIsTakenAndShownInTheUsersMeasurementUnit) {
  UsePlaceholderPicture();
  struct Case {
    long unit;  // the word processor's measurement unit
    double pointsWide, pointsHigh;
  };
  // 5 by 3 in inches and in centimetres.
  const Case cases[] = {{0, 360.0, 216.0}, {1, 141.73, 85.04}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    Build(std::string(kStore) + kStockStart + "item\r" + kStockEnd + "\r");
    app->GetOptions()->PutMeasurementUnit(c.unit);
    Select(4, 4);
    EXPECT_EQ(Add("dialog 404\n  tree 1608 r Picture\n  set 1616 5\n  set 1618 3\n  click ok\n"), 1);
    Word::InlineShapePtr picture = app->GetActiveDocument()->GetInlineShapes()->Item(1);
    EXPECT_NEAR(picture->GetWidth(), c.pointsWide, 0.1);
    EXPECT_NEAR(picture->GetHeight(), c.pointsHigh, 0.1);
    // Changed again, the dialog shows the size as it was typed.
    Select(5, 5);
    std::shared_ptr<vorm::win::ScriptedDriver> driver;
    EXPECT_EQ(Modify("dialog 404\n  click ok\n", &driver), 1);
    EXPECT_NEAR(std::stod(Control(*driver, kDisplayWidthEdit).text), 5.0, 0.01);
    EXPECT_NEAR(std::stod(Control(*driver, kDisplayHeightEdit).text), 3.0, 0.01);
  }
  app->GetOptions()->PutMeasurementUnit(0);
}

TEST_F(DisplayEditorTest, WhatCannotBeShownClosesTheDialogOrStartsANewCommand) {
  struct Case {
    const char* layout;
    int cursor;
    int mode;
    std::string script;
  };
  std::string notInScope = Message(kMsgSourceNotInScope);
  notInScope.replace(notInScope.find("%1"), 2, "gone");
  const Case cases[] = {
      // No source in scope.
      {"Report <DISPLAY|F:shop:Shop:Store::StoreName:SAAA:>x<ENDDISP|F:shop:Shop:Store::StoreName:SAAA:>\r", 2,
       kEditorModeAdding, "messagebox ok text \"" + Message(kMsgNoFieldSource) + "\"\n"},
      // The source is gone; the user does not start anew.
      {"<OPEN|C:shop:Shop:Store:StoreName=^SMain>Report <DISPLAY|F:gone:Shop:Store::StoreName:SAAA:>x"
       "<ENDDISP|F:gone:Shop:Store::StoreName:SAAA:>\r",
       9, kEditorModeChanging,
       "messagebox ok text \"" + notInScope +
           "\"\nmessagebox no text \"The DISPLAY command cannot be shown as it is stored.\"\n"},
      // A stored text that does not read.
      {"<OPEN|C:shop:Shop:Store:StoreName=^SMain>Report <DISPLAY|F:shop>x<ENDDISP|F:shop>\r", 9,
       kEditorModeChanging,
       "messagebox ok text \"" + Message(kMsgDisplayNotRead) + "\"\nmessagebox no\n"},
      // A class that is not the source's.
      {"<OPEN|C:shop:Shop:Store:StoreName=^SMain>Report <DISPLAY|F:shop:Shop:Person::Name:SAAA:>x"
       "<ENDDISP|F:shop:Shop:Person::Name:SAAA:>\r",
       9, kEditorModeChanging,
       // The two messages that say so read as one sentence.
       "messagebox ok text \"class Person is not the class of the source shop in scope\"\nmessagebox no\n"},
      // An attribute the class no longer has.
      {"<OPEN|C:shop:Shop:Store:StoreName=^SMain>Report <DISPLAY|F:shop:Shop:Store::Gone:SAAA:>x"
       "<ENDDISP|F:shop:Shop:Store::Gone:SAAA:>\r",
       9, kEditorModeChanging, "messagebox ok\nmessagebox no\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Build(c.layout);
    const Snapshot before = Now();
    Select(c.cursor, c.cursor);
    EditorLauncher launcher;
    int result = -1;
    Edit(c.mode, c.script, [&] { result = launcher.runFieldEditor(nullptr); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Now(), before);
  }
}

TEST_F(DisplayEditorTest, ACommandWhoseSourceIsGoneMayBeReplacedByANewOne) {
  StoreReport("F:gone:Shop:Store::StoreName:SAAA:");
  Select(9, 9);
  EXPECT_EQ(Modify("messagebox ok\nmessagebox yes\ndialog 404\n  tree 1608 shop StoreName\n  click ok\n"), 1);
  EXPECT_EQ(Comments(),
            "[OPEN1]=C:shop:Shop:Store:StoreName=^SMain [DISPLAY2]=F:shop:Shop:Store::StoreName:SAAA: "
            "[ENDDISP3]=F:shop:Shop:Store::StoreName:SAAA:");
}

TEST_F(DisplayEditorTest, CancelLeavesTheDocumentExactlyAsItWas) {
  StoreReport("F:shop:Shop:Store::StoreName:SUAA:");
  const Snapshot before = Now();
  EditorLauncher launcher;
  struct Case {
    int mode;
    int cursor;
    const char* script;
  };
  const Case cases[] = {
      {kEditorModeAdding, 15, "dialog 404\n  tree 1608 shop StoreName\n  radio 1604\n  click cancel\n"},
      {kEditorModeChanging, 9, "dialog 404\n  radio 1604\n  check 1605 on\n  click cancel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Select(c.cursor, c.cursor);
    int result = -1;
    Edit(c.mode, c.script, [&] {
      result = c.mode == kEditorModeAdding ? launcher.addDisplayCommand(nullptr) : launcher.runFieldEditor(nullptr);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Now(), before);
  }
}

TEST_F(DisplayEditorTest, AFormatThatDoesNotFitItsAttributeIsRefusedUntilTheAttributeIsChosenAgain) {
  // A number format on a text attribute.
  const std::string stored = "F:r:Shop:Thing::Title:NIA:";
  Build(std::string(kStore) + kStockStart + "<DISPLAY|" + stored + ">x<ENDDISP|" + stored + ">\r" + kStockEnd + "\r");
  Select(3, 3);
  EXPECT_EQ(Modify("dialog 404\n  click ok\n  tree 1608 r Price\n  tree 1608 r Heading\n  click ok\n"
                   "messagebox ok text \"" + Message(kMsgFormatNotForType) + "\"\n"),
            1);
  EXPECT_NE(Comments().find("[DISPLAY3]=F:r:Shop:Thing::Title:SAAA:"), std::string::npos) << Comments();
}

TEST_F(DisplayEditorTest, DashboardTemplatesOfferTheLinkKindsWithTheirFlagsAndText) {
  struct Case {
    const char* steps;
    const char* stored;
  };
  const Case cases[] = {
      // A link to the object is the command's other form.
      {"  radio 1202\n", "X:shop:Shop:Store::StoreName:SAAA:"},
      {"  radio 1201\n  set 1745 details\n", "F:shop:Shop:Store::StoreName:SAAA02details:"},
      {"  radio 1201\n  check 1743 on\n", "F:shop:Shop:Store::StoreName:SAAA0a:"},
      // The source itself as the text says no more than no text.
      {"  radio 1201\n  set 1745 Shop/shop\n", "F:shop:Shop:Store::StoreName:SAAA02:"},
      {"  radio 1740\n  check 1741 on\n  check 1744 on\n", "F:shop:Shop:Store::StoreName:SAAA53:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Build(std::string(kStore) + "Report\r");
    AttachTemplate("portal.dot");
    Select(7, 7);
    std::shared_ptr<vorm::win::ScriptedDriver> driver;
    EXPECT_EQ(Add(std::string("dialog 404\n  tree 1608 shop StoreName\n") + c.steps + "  click ok\n", &driver), 1);
    EXPECT_NE(Comments().find(std::string("[DISPLAY2]=") + c.stored + " "), std::string::npos) << Comments();
    EXPECT_FALSE(Control(*driver, kDisplayLinkCheck).visible);
    EXPECT_TRUE(Control(*driver, kDisplayLinkNone).visible);
  }
}

TEST_F(DisplayEditorTest, AStoredLinkKindIsShownOnTheButtonsThatStandForIt) {
  struct Case {
    const char* stored;
    std::vector<int> checked;
  };
  const Case cases[] = {
      {"SAAA0a:", {kDisplayLinkText, kDisplayFlag8}},
      {"SAAA53:", {kDisplayLinkFlags, kDisplayFlag16, kDisplayFlag64}},
      // No button stands for kind 4.
      {"SAAA04:", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StoreReport(std::string("F:shop:Shop:Store::StoreName:") + c.stored);
    AttachTemplate("portal.dot");
    Select(9, 9);
    std::shared_ptr<vorm::win::ScriptedDriver> driver;
    Modify("dialog 404\n  click cancel\n", &driver);
    for (int id : {kDisplayLinkNone, kDisplayLinkObject, kDisplayLinkText, kDisplayLinkFlags, kDisplayFlag8,
                   kDisplayFlag16, kDisplayFlag32, kDisplayFlag64}) {
      const bool on = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
      EXPECT_EQ(Control(*driver, id).check, on ? BST_CHECKED : BST_UNCHECKED) << id;
    }
  }
}

TEST_F(DisplayEditorTest, AnAttributePathMayBeDeeperThanAHundredAndTwentyEightSteps) {
  VormStatus status;
  new ChainDomain(status);
  ASSERT_TRUE(status.isOk());
  constexpr int kSteps = 150;
  std::string steps;
  for (int i = 0; i < kSteps; ++i) steps += std::string(i ? "." : "") + "U=Next";
  const std::string stored = "F:c:Chain:Link:" + steps + ":Name:SAAA:";
  Build("<OPEN|C:c:Chain:Link:Name=^Sfirst>Report <DISPLAY|" + stored + ">x<ENDDISP|" + stored + ">\r");
  // Changed, the tree opens along the whole path and the command keeps it.
  Select(9, 9);
  std::shared_ptr<vorm::win::ScriptedDriver> driver;
  EXPECT_EQ(Modify("dialog 404\n  radio 1603\n  click ok\n", &driver), 1);
  const auto tree = Control(*driver, kDisplayTree);
  ASSERT_GE(tree.selection, 0);
  const std::string& selected = tree.items[static_cast<size_t>(tree.selection)];
  EXPECT_EQ(std::count(selected.begin(), selected.end(), '>'), kSteps + 1);
  const std::string changed = "F:c:Chain:Link:" + steps + ":Name:SUAA:";
  EXPECT_EQ(Comments(), "[OPEN1]=C:c:Chain:Link:Name=^Sfirst [DISPLAY2]=" + changed + " [ENDDISP3]=" + changed);
}

// A file name is taken as a DISPLAY's attribute on purpose, though the
// context's path walk does not reach it (edit/README.md, Decisions).
TEST_F(DisplayEditorTest, AnAttributeWithoutAFormatKeepsThePageAndSaysSoInTheLog) {
  Build(std::string(kStore) + kStockStart + "item\r" + kStockEnd + "\r");
  Select(4, 4);
  testing::internal::CaptureStdout();
  std::shared_ptr<vorm::win::ScriptedDriver> driver;
  // A number first, then a file name: the number's page stays.
  EXPECT_EQ(Add("dialog 404\n  tree 1608 r Price\n  tree 1608 r Manual\n  click ok\n", &driver), 1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("VormFieldEditor::selectAttribute: unknown type\n"), std::string::npos) << log;
  EXPECT_NE(Comments().find("[DISPLAY3]=F:r:Shop:Thing::Manual:NIA:"), std::string::npos) << Comments();
}

}  // namespace
}  // namespace edittest
