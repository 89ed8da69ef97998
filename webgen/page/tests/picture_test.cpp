// Pictures of DISPLAY commands: the domain's picture file put into the
// template's VML shape and its image, the image written by a script for
// browsers without VML; a span without a shape is reported and hidden.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "platform/testsupport/test_folders.h"
#include "webgen/page/hiddenmarking.h"
#include "webgen/page/pagetext.h"
#include "webgen/page/tests/pagefixture.h"

namespace vorm::webgen::testing {
namespace {

using PictureTest = PageTest;

TEST_F(PictureTest, ThePictureTakesTheShapesPlace) {
  const std::string folder = ::vorm::testing::NewFolder("pictures") + "/my pictures";
  SetStock("P9", "Thing|P9|Code=P9|Title=Pic|Price=1|InStock=T|Picture=" + folder + "/pic one.png|Version=1\n");
  const std::string picture = std::string(VORM_WORD_TEST_DATA) + "/red-96x48.png";
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Pictures\r" +
               RepeatedSection("{DISPLAY|F:r:Shop:Thing::Picture:GAA:}{PICTURE|" + picture + "}"));
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  const NodePtr instance = SelectFirst(Root(), "//span[starts-with(@VormQuery,'Shop:')]");
  ASSERT_TRUE(instance);
  const NodePtr display = SelectFirst(instance, ".//span[starts-with(@VormQuery,'F:')]");
  ASSERT_TRUE(display);
  EXPECT_FALSE(IsHiddenElement(display));
  const std::string source = "./my%20pictures/pic%20one.png";
  EXPECT_EQ(Attribute(SelectFirst(display, ".//v:imagedata"), "src").value_or(""), source);
  const NodePtr image = SelectFirst(display, ".//img");
  ASSERT_TRUE(image);
  EXPECT_EQ(Attribute(image, "src").value_or(""), source);
  EXPECT_TRUE(IsHiddenElement(image));
  // The script after the image writes it, visible, where VML is not shown.
  const NodePtr script = Next(image);
  ASSERT_TRUE(IsNamed(script, "SCRIPT"));
  const std::string text = NodeText(FirstChild(script));
  EXPECT_NE(text.find("src=\\\"" + source + "\\\""), std::string::npos) << text;
  EXPECT_EQ(text.find(kHiddenMarker), std::string::npos) << text;
}

TEST_F(PictureTest, ASpanWithoutShapeIsReportedAndHidden) {
  SetStock("T1");
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Pictures\r" +
               RepeatedSection("{DISPLAY|F:r:Shop:Thing::Picture:GAA:}no picture"));
  BuildAndGenerate();
  ASSERT_EQ(report_.records.size(), 1u);
  EXPECT_NE(report_.records[0].find(LoadResourceString(kMsgPictureNotEvaluated).str()), std::string::npos);
  EXPECT_EQ(generation_.getCode(), kStatusNotAvailable);
  const NodePtr display = SelectFirst(Root(), "//span[starts-with(@VormQuery,'Shop:')]//span[starts-with(@VormQuery,'F:')]");
  ASSERT_TRUE(display);
  EXPECT_TRUE(IsHiddenElement(display));
}

}  // namespace
}  // namespace vorm::webgen::testing
