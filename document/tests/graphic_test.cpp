// The picture of a DISPLAY: its name read from the field code between the
// command's marks, its size as the word processor shows it, the placeholder
// picture and resizing.
#include <cmath>
#include <filesystem>
#include <memory>

#include "base/settingstore.h"
#include "document/checks.h"
#include "document/elementlookup.h"
#include "document/graphicobject.h"
#include "document/tests/document_support.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/inlineshapes.h"
#include "platform/word/om/options.h"
#include "platform/word/om/windows.h"

using namespace doctest;

namespace {

// Builds documents holding one DISPLAY and checks how its picture is found, named, measured,
// replaced and resized. PictureDisplay puts a picture field between the two marks, DisplayAt turns
// a cursor position into the element, and FirstPicture asks Word for the same picture, so the
// element's answers are held against a second view. Where an element is looked up, the document is
// built first and a WordOperation opened before the lookup. The name cases need no element and
// work on value texts alone.
class GraphicTest : public DocumentTest {
 protected:
  // "ab", a DISPLAY whose value is an included picture of `file`, "cd".
  void PictureDisplay(const std::string& file) {
    // A mark takes one position: a and b are 0 and 1, DISPLAY is 2, P is 3, ENDDISP is 4. The
    // range 3 to 4 below covers just the P, and a field added over a range that is not empty
    // replaces it.
    Build("ab<DISPLAY|F:p>P<ENDDISP|F:p>cd");
    _variant_t s(3), e(4), type(67), code(("\"" + file + "\"").c_str());
    app->GetActiveDocument()->GetFields()->Add(app->GetActiveDocument()->Range(&s, &e), &type, &code);
  }
  std::unique_ptr<VorWordGenericVormElement> DisplayAt(int position) {
    Select(position, position);
    VormStatus status;
    int mode = 2;
    std::unique_ptr<VorWordGenericVormElement> e(FindElementAtCursor(status, 0, true, false, mode));
    EXPECT_TRUE(status.isOk()) << Describe(status);
    return e;
  }
  Word::InlineShapePtr FirstPicture() { return app->GetActiveDocument()->GetInlineShapes()->Item(1); }
};

}  // namespace

TEST_F(GraphicTest, ADisplayAroundAPictureReadsItsNameFromTheFieldCode) {
  const std::string file = PictureFile(vorm::testing::NewFolder("pictures") + "/chart.png");
  PictureDisplay(file);
  WordOperation operation;
  // With the field in place of the P, position 4 lies inside the field and no longer on the end
  // mark, so the DISPLAY is found from within its value.
  std::unique_ptr<VorWordGenericVormElement> display = DisplayAt(4);
  ASSERT_TRUE(display->isField());
  EXPECT_TRUE(display->hasGraphic());
  EXPECT_NE(display->valueText().indexOf("INCLUDEPICTURE"), -1) << display->valueText();
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowFieldCodes(), VARIANT_TRUE)
      << "looking for the picture leaves the field codes shown as the bracket wants them";
  VormStatus status;
  VormGraphic picture = display->graphic(status);
  EXPECT_EQ(picture.getFilename(), file.c_str());
  // The file is a .png and still reads as Wmf, so the format does not follow the extension.
  EXPECT_EQ(picture.getFormat(), VormGraphic::Wmf);
  EXPECT_EQ(picture.getSize().getUnit(), Inches);
  EXPECT_NEAR(picture.getSize().getWidth(), FirstPicture()->GetWidth() / 72, 0.001);

  // A second DISPLAY read in the same bracket still sees the field code.
  std::unique_ptr<VorWordGenericVormElement> again = DisplayAt(4);
  EXPECT_TRUE(again->hasGraphic());
  EXPECT_EQ(again->graphic(status).getFilename(), file.c_str());

  // In Word's options 1 means centimeters. The picture read afterwards answers in that unit
  // instead of inches. In points, 2 cm is 2 / 2.54 * 72 = 56.69 and 1 cm is 28.35.
  app->GetOptions()->PutMeasurementUnit(1);
  display->setGraphicSize(status, GraphicSize(2, 1, Centimeters));
  EXPECT_NEAR(FirstPicture()->GetWidth(), 56.692914, 0.01);
  EXPECT_NEAR(FirstPicture()->GetHeight(), 28.346457, 0.01);
  picture = display->graphic(status);
  EXPECT_EQ(picture.getSize().getUnit(), Centimeters);
  EXPECT_NEAR(picture.getSize().getWidth(), 2, 0.01);
}

TEST_F(GraphicTest, PictureNamesAreUndoubledAndLookedForBesideTheDocument) {
  const std::string docs = vorm::testing::NewFolder("relocate") + "/docs";
  std::filesystem::create_directories(docs);
  VormStatus status;
  WordSelectionRange range(status, 3, 5);
  // The first text, with its backslashes undoubled, shares the folder name docs with the
  // template's path, so the rest, pics and a.wmf, is put below the template's own folder. The
  // second already lies there. The third has no folder in common and loses just its doubling.
  struct Case {
    std::string valueText;
    std::string file;
  } cases[] = {
      {" INCLUDEPICTURE \"C:\\\\old\\\\docs\\\\pics\\\\a.wmf\" ", docs + "/pics/a.wmf"},
      {" INCLUDEPICTURE \"" + docs + "/b.wmf\" ", docs + "/b.wmf"},
      {" INCLUDEPICTURE \"C:\\\\elsewhere\\\\c.wmf\" ", "C:\\elsewhere\\c.wmf"},
      {"no quoted name", ""},
  };
  for (const Case& c : cases) {
    VormWordGraphicObject graphic((docs + "/template.docx").c_str(), c.valueText.c_str(), range);
    EXPECT_EQ(graphic.picture().getFilename(), c.file.c_str()) << c.valueText;
  }
  VormWordGraphicObject graphic;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(graphic.isDone());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "# call made, in error, to VormWordGraphicObject::isDone()\n");
}

TEST_F(GraphicTest, APlaceholderIsInsertedInTheUnitsOfTheWordProcessor) {
  const std::string home = vorm::testing::NewFolder("home");
  PictureFile(home + "/placehld.wmf");
  // The folder must hold placehld.wmf and be bound to VORM_HOME before insertPlaceholder runs.
  BindSettingOverride("VORM_HOME", home.c_str());
  Build("ab<DISPLAY|F:p>text<ENDDISP|F:p>cd");
  app->GetOptions()->PutMeasurementUnit(1);
  WordOperation operation;
  std::unique_ptr<VorWordGenericVormElement> display = DisplayAt(4);
  VormStatus status;
  display->insertPlaceholder(status, GraphicSize(2, 1, Inches));  // the unit is not consulted
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_TRUE(display->hasGraphic());
  EXPECT_EQ(display->startPosition(), 2);
  EXPECT_EQ(Comments(), "[DISPLAY1]=F:p [ENDDISP2]=F:p");
  // Taken as inches, 2 by 1 would give 144 by 72 points. The values here are 2 cm and 1 cm, the
  // unit set in Word's options.
  EXPECT_NEAR(FirstPicture()->GetWidth(), 56.692914, 0.01);
  EXPECT_NEAR(FirstPicture()->GetHeight(), 28.346457, 0.01);
  VormGraphic picture = display->graphic(status);
  EXPECT_EQ(picture.getFilename().str(),
            static_cast<const char*>(app->GetActiveDocument()->GetFullName()) + std::string(".930816"))
      << "a placeholder stands for no file of its own";
}

TEST_F(GraphicTest, APicturesFormatIsReadAndGivenBackWhenTheGraphicAsksForASize) {
  const std::string file = PictureFile(vorm::testing::NewFolder("format") + "/p.png");
  PictureDisplay(file);
  WordOperation operation;
  Select(3, 3);
  _variant_t unit(1), one(1), extend(1);
  // The field spans several positions, so its end is not written as a fixed number; the selection
  // is extended by one character from the start instead.
  Sel()->MoveRight(&unit, &one, &extend);
  FirstPicture()->PutWidth(40);
  FirstPicture()->PutHeight(20);
  PictureFormatRecord record;
  ReadPictureFormat(record, true, false);
  EXPECT_EQ(record.flags, ~0u);
  EXPECT_NEAR(record.width, 40, 0.01);
  EXPECT_NEAR(record.height, 20, 0.01);
  // Reading the format leaves the field codes hidden even inside the bracket, unlike the picture
  // lookup in the first test.
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowFieldCodes(), VARIANT_FALSE);

  // A width other than the recorded 40 shows whether ApplyPictureFormat writes: 10 survives for
  // the graphic without flags, and 40 by 20 returns once flag 1 is set.
  FirstPicture()->PutWidth(10);
  VormGraphic unsized;
  ApplyPictureFormat(unsized, record);
  EXPECT_NEAR(FirstPicture()->GetWidth(), 10, 0.01) << "no size asked for";
  VormGraphic sized;
  sized.setFlags(1);
  ApplyPictureFormat(sized, record);
  EXPECT_NEAR(FirstPicture()->GetWidth(), 40, 0.01);
  EXPECT_NEAR(FirstPicture()->GetHeight(), 20, 0.01);
}
