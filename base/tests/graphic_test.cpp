/*
 * Checks identities drawn from a counter, sizes converted between five units by a fixed table, and
 * the line of text that describes a picture. That line holds name, format word, width, height and
 * unit number, and the tests go both ways: from a picture to its text and from a text to a picture
 * with a status. Units and formats are plain integers, so numbers outside the known ranges are
 * tried as well.
 */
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
  // Holds only while nothing else draws an identity between the two declarations.
  EXPECT_EQ(second.value(), first.value() + 1);
  UniqueId copy = first;
  EXPECT_TRUE(copy == first);
  EXPECT_FALSE(copy == second);
  EXPECT_TRUE(UniqueId(7) == UniqueId(7));
  // The default identity is the same at each call and does not come fresh from the counter.
  EXPECT_TRUE(DefaultUniqueId() == DefaultUniqueId());
  std::ostringstream out;
  out << UniqueId(42);
  EXPECT_EQ(out.str(), "42");
}

TEST(GraphicSize, ConvertsByTheFixedTable) {
  // A default size is 1 by 1 inch, so the converted size shows the bare factor.
  GraphicSize inch;
  GraphicSize cm = inch.convertTo(Centimeters);
  EXPECT_FLOAT_EQ(cm.getWidth(), 2.53988f);
  EXPECT_FLOAT_EQ(cm.getHeight(), 2.53988f);
  EXPECT_EQ(cm.getUnit(), Centimeters);
  // 12 points times 0.0833 is 0.9996, not 1: the table's rounded factor is part of the expected
  // result.
  EXPECT_FLOAT_EQ(GraphicSize(12, 12, Points).convertTo(Picas).getWidth(), 0.9996f);
  EXPECT_FLOAT_EQ(GraphicSize(1, 2, Millimeters).convertTo(Inches).getHeight(), 0.07874f);
  EXPECT_TRUE(GraphicSize(3, 4, 9).convertTo(Inches) == GraphicSize(3, 4, 9));  // unknown unit: unchanged
  EXPECT_EQ(UnitName(Picas).str(), "picas");
  EXPECT_EQ(GraphicSize(1, 1, 7).unitName().str(), "unknown");
  EXPECT_FALSE(GraphicSize(1, 1, Inches) == GraphicSize(1, 1, Points));
}

// Every factor of the table, from each unit to each, with its inexact
// values (2.53988, not 2.54), and the five unit names.
TEST(GraphicSize, EveryFactorOfTheTable) {
  // Rows are the unit converted from, columns the unit converted to, both in the order of the
  // names below. Opposite factors are not exact inverses: 12 times 0.0833 is 0.9996, so a size
  // converted there and back may change.
  const float factors[5][5] = {
      {1.0f, 2.53988f, 25.399f, 72.0f, 6.0f},
      {0.39372f, 1.0f, 10.0f, 28.348f, 2.3623f},
      {0.03937f, 0.1f, 1.0f, 2.8348f, 0.2362f},
      {0.01389f, 0.03528f, 0.3528f, 1.0f, 0.0833f},
      {0.16667f, 0.42331f, 4.2331f, 12.0f, 1.0f},
  };
  const char* const names[] = {"inches", "centimeters", "millimeters", "points", "picas"};
  for (int from = 0; from < 5; ++from) {
    EXPECT_EQ(UnitName(from).str(), names[from]);
    for (int to = 0; to < 5; ++to) {
      // Width and height differ so that a mix-up of the two would show.
      const GraphicSize converted = GraphicSize(1.0f, 2.0f, from).convertTo(to);
      EXPECT_FLOAT_EQ(converted.getWidth(), factors[from][to]) << from << " to " << to;
      EXPECT_FLOAT_EQ(converted.getHeight(), 2.0f * factors[from][to]) << from << " to " << to;
      EXPECT_EQ(converted.getUnit(), to);
    }
  }
}

TEST(VormGraphic, WritesItsImageText) {
  // The status starts as a failure, so the check below proves that writing sets it to ok.
  VormStatus status(kStatusNoActiveDocument, "x");
  VormGraphic graphic("my pic\\a.gif", VormGraphic::Gif, GraphicSize(2, 3.5f, Centimeters));
  // Blank and backslash in the name become \x20 and \x5C, which keeps the name a single word. The
  // text starts with a blank, and sizes have three decimals.
  EXPECT_EQ(graphic.writeImage(status).str(), " my\\x20pic\\x5Ca.gif gif 2.000 3.500 1");
  EXPECT_TRUE(status.isOk());
  // A format without a word leaves its place empty, hence the two blanks in a row.
  graphic.setFormat(7);
  EXPECT_EQ(graphic.writeImage(status).str(), " my\\x20pic\\x5Ca.gif  2.000 3.500 1");
  EXPECT_EQ(VormGraphic("", 3, GraphicSize()).getFilename().str(), "<UNDEFINED>");
  // A picture built without arguments keeps its name empty, unlike the one above that was given ""
  // and reports "<UNDEFINED>".
  VormGraphic empty;
  EXPECT_EQ(empty.getFormat(), VormGraphic::Undefined);
  EXPECT_EQ(empty.writeImage(status).str(), "  undefined 1.000 1.000 0");
}

// The format words, written and read: eps, mif, wmf, jpg, gif, bmp, png for
// 0 to 6; 7 and values above 8 write no word; 8 writes "undefined", which
// reads back as no format of the list.
TEST(VormGraphic, EveryFormatWord) {
  const char* const words[] = {"eps", "mif", "wmf", "jpg", "gif", "bmp", "png", "", "undefined", ""};
  for (int format = 0; format <= 9; ++format) {
    VormStatus status;
    const VormString image = VormGraphic("a", format, GraphicSize()).writeImage(status);
    EXPECT_EQ(image.str(), std::string(" a ") + words[format] + " 1.000 1.000 0") << format;
    // Formats 7 to 9 have no word that could be read back as the same number.
    if (format > 6) continue;
    VormGraphic read(status, VormString(std::string("a ") + words[format] + " 1 1 0"));
    EXPECT_TRUE(status.isOk()) << format;
    EXPECT_EQ(read.getFormat(), format);
  }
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
  // The leading blank that writeImage puts in front is cut off, as the texts read above start with
  // the name.
  VormGraphic read(status, VormString(image.substr(1)));
  EXPECT_TRUE(status.isOk());
  // Works because 1.5 and 2 survive three decimals unchanged; a size such as 0.0004 would be
  // written as 0.000.
  EXPECT_TRUE(read == original);
}
