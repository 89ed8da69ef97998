// A picture DISPLAY through a whole run: the template shows a picture
// between the command's marks, and the report's picture in its place takes
// that picture's border, and its size when the command asks for the
// template's size ("Graphic sized").
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/generator.h"
#include "generator/core/tests/generatortest.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/inlineshapes.h"
#include "platform/word/om/range.h"
#include "wordops/worddocuments.h"

namespace gentest {
namespace {

using namespace vorm::generator;
using namespace Word;
using doctest::PictureFile;

class PictureDisplayTest : public GeneratorTest {
 protected:
  // The Shop domain with one thing in the store, its picture the file given.
  static void OneThingShowing(const std::string& picture) {
    shop::ReplaceShopData({{"Stock=T1,B1,N1,B2", "Stock=T1"}, {"Picture=lamp.png", "Picture=" + picture}});
  }

  // A template over the store's stock whose DISPLAY (of that graphic
  // modifier) shows a picture 144 by 72 points with its border on; the
  // report's first picture.
  InlineShapePtr ReportPicture(const std::string& modifier) {
    const std::string field = "F:r:Shop:Thing::Picture:" + modifier + ":";
    const std::string layout = "Pictures<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r" +
                               shop::Section("r:Shop:Thing:shop:Shop:Store:N=Stock:",
                                             "<DISPLAY|" + field + ">Q<ENDDISP|" + field + ">\r") +
                               "End\r";
    Build(layout);
    const std::string folder = vorm::testing::NewFolder("picture-display");
    const std::string shown = PictureFile(folder + "/shown.png");
    const int at = PositionIn(layout, "Q<ENDDISP");
    _variant_t s(at), e(at + 1), type(67), code(("\"" + shown + "\"").c_str());
    _DocumentPtr document = app->GetActiveDocument();
    document->GetFields()->Add(document->Range(&s, &e), &type, &code);
    InlineShapePtr templatePicture = document->GetInlineShapes()->Item(1);
    templatePicture->PutWidth(144);
    templatePicture->PutHeight(72);
    templatePicture->GetBorders()->PutEnable(1);

    EXPECT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc generated;
    GetActiveVormGenDoc(generated, status);
    VormDocumentGenerator generator(generated, report);
    const VormStatus result = generator.generate(kModeReport, "");
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    _variant_t file((folder + "/StockRpt.docx").c_str());
    _DocumentPtr opened = app->GetDocuments()->Open(&file);
    EXPECT_EQ(opened->GetInlineShapes()->GetCount(), 1);
    return opened->GetInlineShapes()->Item(1);
  }
};

TEST_F(PictureDisplayTest, ASizedPictureTakesTheTemplatePicturesSizeAndBorder) {
  OneThingShowing(PictureFile(vorm::testing::NewFolder("thing") + "/lamp.png"));
  // Stored in the report: a linked picture is read again from its file when
  // the word processor updates the report's fields, at its own size.
  Set("SaveGraphics", "TRUE");
  InlineShapePtr picture = ReportPicture("GSA");
  EXPECT_NEAR(picture->GetWidth(), 144, 0.01);
  EXPECT_NEAR(picture->GetHeight(), 72, 0.01);
  EXPECT_NE(picture->GetBorders()->GetEnable(), 0);
}

TEST_F(PictureDisplayTest, APictureOfItsOwnSizeKeepsItAndTakesTheBorder) {
  OneThingShowing(PictureFile(vorm::testing::NewFolder("thing") + "/lamp.png"));
  InlineShapePtr picture = ReportPicture("GAA");
  EXPECT_GT(std::abs(picture->GetWidth() - 144), 1.0f) << "the value's picture keeps its own size";
  EXPECT_NE(picture->GetBorders()->GetEnable(), 0);
}

}  // namespace
}  // namespace gentest
