#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/system/graphic.h"
#include "base/system/uniqueid.h"

TEST(UniqueId, IdentitiesFromACounter) {
  UniqueId first;
  UniqueId second;
  EXPECT_EQ(second.value(), first.value() + 1);
  UniqueId copy = first;
  EXPECT_TRUE(copy == first);
  EXPECT_FALSE(copy == second);
  EXPECT_TRUE(UniqueId(7) == UniqueId(7));
  EXPECT_TRUE(DefaultUniqueId() == DefaultUniqueId());
  std::ostringstream out;
  out << UniqueId(42);
  EXPECT_EQ(out.str(), "42");
}

TEST(GraphicSize, ConvertsByTheFixedTable) {
  GraphicSize inch;
  GraphicSize cm = inch.convertTo(Centimeters);
  EXPECT_FLOAT_EQ(cm.getWidth(), 2.53988f);
  EXPECT_FLOAT_EQ(cm.getHeight(), 2.53988f);
  EXPECT_EQ(cm.getUnit(), Centimeters);
  EXPECT_FLOAT_EQ(GraphicSize(12, 12, Points).convertTo(Picas).getWidth(), 0.9996f);
  EXPECT_FLOAT_EQ(GraphicSize(1, 2, Millimeters).convertTo(Inches).getHeight(), 0.07874f);
  EXPECT_TRUE(GraphicSize(3, 4, 9).convertTo(Inches) == GraphicSize(3, 4, 9));  // unknown unit: unchanged
  EXPECT_EQ(UnitName(Picas).str(), "picas");
  EXPECT_EQ(GraphicSize(1, 1, 7).unitName().str(), "unknown");
  EXPECT_FALSE(GraphicSize(1, 1, Inches) == GraphicSize(1, 1, Points));
}

TEST(VormGraphic, WritesItsImageText) {
  VormStatus status(kStatusNoActiveDocument, "x");
  VormGraphic graphic("my pic\\a.gif", VormGraphic::Gif, GraphicSize(2, 3.5f, Centimeters));
  EXPECT_EQ(graphic.writeImage(status).str(), " my\\x20pic\\x5Ca.gif gif 2.000 3.500 1");
  EXPECT_TRUE(status.isOk());
  graphic.setFormat(7);
  EXPECT_EQ(graphic.writeImage(status).str(), " my\\x20pic\\x5Ca.gif  2.000 3.500 1");
  EXPECT_EQ(VormGraphic("", 3, GraphicSize()).getFilename().str(), "<UNDEFINED>");
  VormGraphic empty;
  EXPECT_EQ(empty.getFormat(), VormGraphic::Undefined);
  EXPECT_EQ(empty.writeImage(status).str(), "  undefined 1.000 1.000 0");
}

TEST(VormGraphic, ReadsImageTexts) {
  struct Case {
    const char* image;
    int code;
    unsigned message;
    const char* name;
    int format;
    float width;
    int unit;
  } cases[] = {
      {"pic.gif gif 2 3 1", 0, 0, "pic.gif", 4, 2.0f, 1},
      {"pic.gif bmp 2 3 1:more", 0, 0, "pic.gif", 5, 2.0f, 1},
      {"my\\x20pic.png png 2.5 3 0", 0, 0, "my pic.png", 6, 2.5f, 0},
      {"pic.gif tif 2 3 1", kStatusUnreadableForm, kMsgPictureFormatUnknown, "pic.gif", 8, 1.0f, 0},
      {"pic.gif gif", kStatusUnreadableForm, kMsgPictureFormatUnknown, "pic.gif", 8, 1.0f, 0},
      {"pic.gif gif 2", kStatusUnreadableForm, kMsgPictureSizeMissing, "pic.gif", 4, 1.0f, 0},
      {"pic.gif gif 2 3 ", kStatusUnreadableForm, kMsgPictureUnitMissing, "pic.gif", 4, 1.0f, 0},
      {"pic.gif", kStatusUnreadableForm, kMsgPictureNameMissing, "", 8, 1.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    VormStatus status;
    VormGraphic graphic(status, c.image);
    EXPECT_EQ(status.getCode(), c.code);
    if (c.code != kStatusOk) {
      EXPECT_TRUE(status == VormStatus(kStatusUnreadableForm, c.message));
    }
    EXPECT_EQ(graphic.getFilename().str(), c.name);
    EXPECT_EQ(graphic.getFormat(), c.format);
    EXPECT_FLOAT_EQ(graphic.getSize().getWidth(), c.width);
    EXPECT_EQ(graphic.getSize().getUnit(), c.unit);
  }
  VormStatus status;
  VormGraphic original("a b.jpg", VormGraphic::Jpg, GraphicSize(1.5f, 2, Points));
  std::string image = original.writeImage(status).str();
  VormGraphic read(status, VormString(image.substr(1)));
  EXPECT_TRUE(status.isOk());
  EXPECT_TRUE(read == original);
}
