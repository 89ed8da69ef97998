// A diagram's picture as the picture export of the library reads it: an
// enhanced metafile in a byte array, framed to the positions of the
// diagram's views, drawn smaller (but framed the same) when it is large.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/com/oleauto.h"
#include "platform/testsupport/test_folders.h"
#include "platform/tools/rtmodeller/tests/tool_support.h"
#include "platform/win/gdi.h"
#include "platform/win/winerror.h"

namespace {

namespace kinds = vorm::rtkinds;
using namespace vorm::rtmodeller::testing;

// A metafile header gives its frame in hundredths of a millimetre and its bounds in pixels; an
// inch is 25.4 mm.
constexpr double kHundredthsOfMmPerInch = 2540;
// DV_E_FORMATETC, the fault the faults model gives its diagram's picture.
constexpr HRESULT kCannotDraw = static_cast<HRESULT>(0x80040064);

// The picture's header, read from the bytes the member answered.
bool PictureHeader(const Reply& reply, ENHMETAHEADER& header) {
  EXPECT_EQ(reply.hr, S_OK) << reply.description;
  EXPECT_EQ(reply.value.vt, VT_ARRAY | VT_UI1);
  if (reply.value.vt != (VT_ARRAY | VT_UI1)) return false;
  SAFEARRAY* array = reply.value.parray;
  // Stays -1 if the bound cannot be read, which makes the size below 0. The bound is the last
  // index, hence the + 1.
  LONG upper = -1;
  SafeArrayGetUBound(array, 1, &upper);
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  // The metafile gets its own copy of the bytes, so the array can be unlocked before the header is
  // read.
  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(upper + 1), static_cast<const BYTE*>(data));
  SafeArrayUnaccessData(array);
  EXPECT_NE(metafile, nullptr) << "not an enhanced metafile";
  if (metafile == nullptr) return false;
  const UINT read = GetEnhMetaFileHeader(metafile, sizeof header, &header);
  DeleteEnhMetaFile(metafile);
  return read > 0;
}

double Inches(LONG from, LONG to) { return (to - from) / kHundredthsOfMmPerInch; }

TEST(RtModellerPicture, TheFrameHoldsTheViewsPositionsWithTheirMargin) {
  StartedTool tool;
  tool.Open(kPlant);
  IDispatchPtr main = tool.Find("D-0001");
  ASSERT_TRUE(main);
  ENHMETAHEADER header{};
  ASSERT_TRUE(PictureHeader(Call(main, kinds::diagram::GetPicture), header));
  // The boxes span 748 by 172 units, a 96th of an inch each, with 10 round them.
  EXPECT_NEAR(Inches(header.rclFrame.left, header.rclFrame.right), 8.0, 0.02);
  EXPECT_NEAR(Inches(header.rclFrame.top, header.rclFrame.bottom), 2.0, 0.02);
  // Bounds include both edge pixels, so the width is the difference plus 1. The 748 units and two
  // margins of 10 make 768, below the limit at which drawing is scaled down.
  EXPECT_EQ(header.rclBounds.right - header.rclBounds.left + 1, 768) << "a pixel per unit";

  ENHMETAHEADER small{};
  ASSERT_TRUE(PictureHeader(Call(tool.Find("D-0002"), kinds::diagram::GetPicture), small));
  // The 420 units include the margins, so this diagram's boxes span 400.
  EXPECT_NEAR(Inches(small.rclFrame.left, small.rclFrame.right), 420 / 96.0, 0.02);
}

// The boxes reach from 0 to 9980, which with the margins makes 10000 units. That is drawn at scale
// 0.4 into 4000 pixels, while the frame still measures 10000 / 96 inches.
TEST(RtModellerPicture, ALargeDiagramIsDrawnSmallerAndAnEmptyOneIsItsMargin) {
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("large") + "/large.rtm",
                                                    "version 40\n"
                                                    "obj m kind=Model\n"
                                                    "obj wide kind=ClassDiagram uid=D-1\n"
                                                    "  ItemViews = [@a, @b]\n"
                                                    "obj a kind=View box=0,0,100,50\n"
                                                    "obj b kind=View box=9880,0,100,50\n"
                                                    "obj empty kind=ClassDiagram uid=D-2\n");
  StartedTool tool;
  tool.Open(path);
  ENHMETAHEADER wide{};
  ASSERT_TRUE(PictureHeader(Call(tool.Find("D-1"), kinds::diagram::GetPicture), wide));
  EXPECT_NEAR(Inches(wide.rclFrame.left, wide.rclFrame.right), 10000 / 96.0, 0.02);
  EXPECT_LE(wide.rclBounds.right - wide.rclBounds.left + 1, 4000) << "drawn at most 4000 pixels a side";

  ENHMETAHEADER empty{};
  ASSERT_TRUE(PictureHeader(Call(tool.Find("D-2"), kinds::diagram::GetPicture), empty));
  // Without views only the two margins of 10 are left on each axis.
  EXPECT_NEAR(Inches(empty.rclFrame.left, empty.rclFrame.right), 20 / 96.0, 0.02);
}

// The call answers DISP_E_EXCEPTION, and the code and text that the model file gives for the
// picture arrive as the exception's own.
TEST(RtModellerPicture, APictureFaultComesBackInstead) {
  StartedTool tool;
  tool.Open(kFaults);
  const Reply refused = Call(tool.Find("D-0901"), kinds::diagram::GetPicture);
  EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(refused.scode, kCannotDraw);
  EXPECT_EQ(refused.description, "The diagram cannot be drawn");
}

}  // namespace
