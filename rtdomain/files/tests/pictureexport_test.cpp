// The export of a diagram's picture: where it goes, what is refused before
// anything is written, and the size of what is written in each kind.
#include <gtest/gtest.h>

#include <Magick++.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/win/gdi.h"
#include "platform/win/picturefile.h"
#include "rtdomain/files/pictureexport.h"

namespace vorm::rt {
namespace {

using vorm::testing::NewFolder;
using vorm::testing::ReadFile;
using vorm::testing::WriteFile;

constexpr LONG kHundredthsPerInch = 2540;

// An enhanced metafile as the tools of this platform record a diagram: one
// bitmap over the frame, red on its left half and blue on its right.
// `stretch` widens the bitmap's box in the record, not the frame.
std::vector<unsigned char> DiagramMetafile(double inchesWide, double inchesHigh, bool draw = true, LONG stretch = 1) {
  const LONG columns = static_cast<LONG>(inchesWide * 96), rows = static_cast<LONG>(inchesHigh * 96);
  // Rows of a DIB start on four-byte boundaries, so the row length is rounded up: 5 columns need
  // 15 bytes and take 16. Without the padding, rows of such widths would shear.
  const size_t stride = (static_cast<size_t>(columns) * 3 + 3) & ~size_t{3};
  std::vector<BYTE> pixels(stride * rows);
  // A 24-bit pixel is stored blue, green, red, so offset 2 paints red and offset 0 blue. Of 768
  // columns, 0 to 383 are red and the rest blue.
  for (LONG y = 0; y < rows; ++y)
    for (LONG x = 0; x < columns; ++x) pixels[y * stride + x * 3 + (x < columns / 2 ? 2 : 0)] = 0xFF;
  BITMAPINFO info{};
  // A positive height means the rows run bottom-up; all rows here are alike, so the direction
  // cannot show in the picture.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), columns, rows, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const RECT frame{0, 0, static_cast<LONG>(inchesWide * kHundredthsPerInch),
                   static_cast<LONG>(inchesHigh * kHundredthsPerInch)};
  HDC display = GetDC(nullptr);
  HDC recorder = CreateEnhMetaFileA(display, nullptr, &frame, nullptr);
  // With `draw` false the record is still a valid metafile with a frame, but it holds no bitmap.
  // That gives the export something it can read and yet cannot draw.
  if (draw)
    StretchDIBits(recorder, 0, 0, columns * stretch, rows, 0, 0, columns, rows, pixels.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
  // Closing the recorder ends its device context and yields the metafile handle, so only the
  // handle and the display context are left to release below.
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  // The first call, without a buffer, only returns the size needed; the second one copies the
  // bytes, after which the handle can go.
  std::vector<unsigned char> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
  GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(metafile);
  ReleaseDC(nullptr, display);
  return bytes;
}

// Makes a plan that is expected to succeed, with D1 as the usual identifier. It uses EXPECT
// because a fatal assertion cannot stand in a function that returns a value, so after a refusal
// the caller goes on with whatever the plan then holds. Planning also makes the picture's folder,
// which later steps rely on.
PicturePlan Plan(const std::vector<std::string>& arguments, const std::string& id = "D1") {
  PicturePlan plan;
  const FileStatus status = PlanPicture(&arguments, kDefaultPictureKind, id, plan);
  EXPECT_TRUE(status.ok()) << status.message;
  return plan;
}

// The values of a placeable metafile's 22-byte header that the tests look at. It is filled value
// by value and never laid over the file, whose handle and reserved words have no member here.
// `xor10` is not in the file: HeaderOf computes it for comparison with `checksum`.
struct PlaceableHeader {
  uint32_t key;
  int16_t left, top, right, bottom;
  uint16_t unitsPerInch, checksum, xor10;
};

// A file shorter than the header gives all zeros. Its checksum would then agree with `xor10`, so a
// test needs a check of the key or the units as well.
PlaceableHeader HeaderOf(const std::string& file) {
  PlaceableHeader h{};
  if (file.size() < 22) return h;
  // Words are stored low byte first. The casts to uint8_t keep a byte of 0x80 or more from being
  // sign-extended over the other half.
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8); };
  std::memcpy(&h.key, file.data(), 4);
  h.left = static_cast<int16_t>(u16(6));
  h.top = static_cast<int16_t>(u16(8));
  h.right = static_cast<int16_t>(u16(10));
  h.bottom = static_cast<int16_t>(u16(12));
  h.unitsPerInch = u16(14);
  h.checksum = u16(20);
  // The checksum is the XOR of the ten words in front of it, at offsets 0 to 18. For a box of 5760
  // by 1440 at 1440 units, with the other words zero, bottom and units cancel out and 0xCDD7 ^
  // 0x9AC6 ^ 0x1680 gives 0x4191.
  for (size_t at = 0; at < 20; at += 2) h.xor10 ^= u16(at);
  return h;
}

TEST(PicturePlan, TheFolderAndTheNameComeFromTheRequest) {
  const std::string base = NewFolder("plans");
  // Without a kind the default one applies. A backslash counts as a folder separator, and
  // report.doc.001 turns into the folder report.dia while report.txt keeps its name. In
  // identifiers, separators, reserved and control characters each become an underscore, as do
  // leading dots, and an empty identifier is called "picture".
  const struct {
    std::vector<std::string> arguments;
    std::string id;
    std::string path;
  } cases[] = {
      {{"Diagram", "k", base + "/pics"}, "D1", base + "/pics/D1.wmf"},
      {{"Diagram", "k", base + "/pics/", "png", "4", "4", "1"}, "D1", base + "/pics/D1.png"},
      {{"Diagram", "k", base + "\\report.doc.001", "jpg"}, "D1", base + "/report.dia/D1.jpg"},
      {{"Diagram", "k", base + "/report.txt", "bmp"}, "D1", base + "/report.txt/D1.bmp"},
      // On purpose an identifier never leads the picture out of its folder.
      {{"Diagram", "k", base + "/pics"}, "../../etc/passwd", base + "/pics/___.._etc_passwd.wmf"},
      {{"Diagram", "k", base + "/pics"}, "..", base + "/pics/__.wmf"},
      {{"Diagram", "k", base + "/pics"}, "a:b*c?\"<d>|\x01", base + "/pics/a_b_c___d___.wmf"},
      {{"Diagram", "k", base + "/pics"}, "", base + "/pics/picture.wmf"},
  };
  for (const auto& c : cases) {
    const PicturePlan plan = Plan(c.arguments, c.id);
    EXPECT_EQ(plan.path, c.path) << c.id;
    // The plan is more than a calculation: the folder has to exist once planning succeeded, before
    // any export.
    EXPECT_TRUE(std::filesystem::is_directory(plan.folder)) << plan.folder;
  }
  // A size is read as far as it is a number, so "2x" counts as 2.
  const PicturePlan sized = Plan({"Diagram", "k", base + "/pics", "png", "4.5", "2x", "3"});
  EXPECT_EQ(sized.kind, "png");
  EXPECT_DOUBLE_EQ(sized.width, 4.5);
  EXPECT_DOUBLE_EQ(sized.height, 2);
  EXPECT_EQ(sized.unit, 3);
  EXPECT_LE(SafePictureName(std::string(300, 'x')).size(), 200u);
}

// Identifiers longer than a name may be are cut, and two cut alike would
// write one file: the second diagram's picture over the first's. A cut
// name ends in a mark of the whole identifier, the same at every request.
TEST(PicturePlan, IdentifiersCutToOneLengthKeepNamesOfTheirOwn) {
  // The two identifiers share their first 236 characters, well past the limit of 200, so a plain
  // cut would make them equal.
  const std::string prefix = "Logical View::" + std::string(220, 'p') + "::";
  const std::string first = prefix + "Overview", second = prefix + "Details";
  // The two-byte character takes bytes 200 and 201, so a cut at exactly 200 bytes would keep its
  // first half and lose the second.
  const std::string utf8 = std::string(199, 'u') + "\xC3\xA9" + "tail";
  for (const std::string& id : {first, second, utf8}) {
    const std::string name = SafePictureName(id);
    EXPECT_LE(name.size(), 200u) << id;
    EXPECT_EQ(name, SafePictureName(id)) << id;
    // A cut name still starts like its identifier: its first ten characters are those the short
    // identifier gets by itself.
    EXPECT_EQ(name.compare(0, 10, SafePictureName(id.substr(0, 10))), 0) << name;
  }
  EXPECT_NE(SafePictureName(first), SafePictureName(second));
  EXPECT_NE(SafePictureName(utf8), SafePictureName(std::string(199, 'u') + "\xC3\xA9" + "other"));
  // The cut leaves no character in halves.
  const std::string cut = SafePictureName(utf8);
  // Looks for the character's first byte standing directly before a hyphen, without its second
  // byte.
  EXPECT_EQ(cut.find("\xC3-"), std::string::npos) << cut;
  // A name of its full length stays as it was.
  EXPECT_EQ(SafePictureName(std::string(200, 'x')), std::string(200, 'x'));
}

TEST(PicturePlan, RefusalsComeBeforeAnythingIsMade) {
  const std::string base = NewFolder("refusals");
  WriteFile(base + "/file", "x");
  // Kinds are matched with their case, so "WMF" is refused. The inserts carry the offending value
  // for the message text. The last two folders fail because a plain file has the name, and because
  // the parent folder is missing.
  const struct {
    std::vector<std::string> arguments;
    int message;
    std::vector<std::string> inserts;
  } cases[] = {
      {{"Diagram", "k", base + "/new1", "gif"}, kMsgPictureKindUnknown, {"gif"}},
      {{"Diagram", "k", base + "/new2", "WMF"}, kMsgPictureKindUnknown, {"WMF"}},
      {{"Diagram", "k", base + "/new3", "wmf", "1", "1", "6"}, kMsgPictureUnitUnknown, {"6"}},
      {{"Diagram", "k", base + "/new4", "wmf", "1", "1", "-1"}, kMsgPictureUnitUnknown, {"-1"}},
      // On purpose no folder named is refused, not written as a "wmf" picture
      // wherever an empty folder name would lead.
      {{"Diagram", "k", ""}, kMsgPictureFolderUnusable, {}},
      {{"Diagram", "k"}, kMsgPictureFolderUnusable, {}},
      {{"Diagram", "k", base + "/file"}, kMsgPictureFolderUnusable, {}},
      {{"Diagram", "k", base + "/missing/deeper"}, kMsgPictureFolderUnusable, {}},
  };
  for (const auto& c : cases) {
    PicturePlan plan;
    const FileStatus status = PlanPicture(&c.arguments, kDefaultPictureKind, "D1", plan);
    EXPECT_EQ(status.message, c.message) << c.arguments.size();
    EXPECT_EQ(status.inserts, c.inserts);
  }
  PicturePlan plan;
  // No argument list at all is refused like a list without a folder.
  EXPECT_EQ(PlanPicture(nullptr, kDefaultPictureKind, "D1", plan).message, kMsgPictureFolderUnusable);
  // The first four folders could have been made, so their absence shows that kind and unit are
  // checked first.
  for (const char* made : {"/new1", "/new2", "/new3", "/new4", "/missing"})
    EXPECT_FALSE(std::filesystem::exists(base + made)) << made;
}

TEST(MetafilePicture, TheHeaderPlacesThePictureFittedIntoTheWantedBox) {
  const std::string folder = NewFolder("wmf");
  // The picture is 8 by 2 inches and keeps its 4:1 shape, so a 4 by 4 box gives 4 by 1, or 5760 by
  // 1440 twips. A zero or empty width gives the natural size, even with a height of 4. In unit 1,
  // 20.32 / 2.54 is 8 inches.
  const struct {
    std::vector<std::string> size;  // width, height, unit
    double width, height;           // reported, in the unit
    int16_t right, bottom;          // header, in twips
  } cases[] = {
      {{"4", "4", "0"}, 4, 1, 5760, 1440},
      {{"0", "4", "0"}, 8, 2, 11520, 2880},
      {{"", "", ""}, 8, 2, 11520, 2880},
      {{"20.32", "20.32", "1"}, 20.32, 5.08, 11520, 2880},
      {{"2", "8", "0"}, 2, 0.5, 2880, 720},
  };
  const std::vector<unsigned char> metafile = DiagramMetafile(8, 2);
  for (const auto& c : cases) {
    // The empty kind stands for the default one. Each case needs a fresh plan, since the export
    // replaces the wanted size in it with the size reached.
    PicturePlan plan = Plan({"Diagram", "k", folder, "", c.size[0], c.size[1], c.size[2]});
    ASSERT_TRUE(ExportPicture(metafile, plan).ok());
    EXPECT_NEAR(plan.width, c.width, 0.01) << c.size[0];
    EXPECT_NEAR(plan.height, c.height, 0.01) << c.size[0];
    const std::string file = ReadFile(plan.path);
    const PlaceableHeader header = HeaderOf(file);
    EXPECT_EQ(header.key, 0x9AC6CDD7u);
    EXPECT_EQ(header.left, 0);
    EXPECT_EQ(header.top, 0);
    EXPECT_NEAR(header.right, c.right, 2) << c.size[0];
    EXPECT_NEAR(header.bottom, c.bottom, 2) << c.size[0];
    EXPECT_EQ(header.unitsPerInch, 1440);
    EXPECT_EQ(header.checksum, header.xor10);
    EXPECT_EQ(vorm::win::PictureTypeOfFile(plan.path), vorm::win::PictureFileType::Wmf);
  }
}

// On purpose fewer units per inch rather than coordinates that wrap round.
TEST(MetafilePicture, APictureTooWideForTwipsGetsFewerUnitsPerInch) {
  // Coordinates are signed 16-bit, at most 32767, but 30 inches in twips are 43200, which would
  // wrap to -22336. 32767 / 30 rounds down to 1092 units, and 30 * 1092 = 32760 fits.
  PicturePlan plan = Plan({"Diagram", "k", NewFolder("wide")});
  ASSERT_TRUE(ExportPicture(DiagramMetafile(30, 2), plan).ok());
  const PlaceableHeader header = HeaderOf(ReadFile(plan.path));
  EXPECT_EQ(header.unitsPerInch, 1092);
  EXPECT_GT(header.right, 0);
  EXPECT_NEAR(static_cast<double>(header.right) / header.unitsPerInch, 30, 0.01);
  EXPECT_NEAR(static_cast<double>(header.bottom) / header.unitsPerInch, 2, 0.01);
  EXPECT_EQ(header.checksum, header.xor10);
  EXPECT_NEAR(plan.width, 30, 0.01);
}

TEST(RasterPicture, ThePictureIsDrawnAtTheWantedSizeAndReportedInTheUnit) {
  const std::string folder = NewFolder("raster");
  const std::vector<unsigned char> metafile = DiagramMetafile(8, 2);
  // Sizes are turned into pixels at 96 per inch: 10.16 in unit 1 and 101.6 in unit 2 are both 4
  // inches, so 384 columns. The natural size is reported by the same rule, 1021 / 96 = 10.6354.
  const struct {
    const char* kind;
    std::vector<std::string> size;
    size_t columns, rows;
    double width, height;
    vorm::win::PictureFileType type;
  } cases[] = {
      // Natural: the frame a third larger, as the library has always drawn it.
      {"png", {"0", "0", "0"}, 1021, 255, 10.6354, 2.6563, vorm::win::PictureFileType::Png},
      {"png", {"4", "4", "0"}, 384, 96, 4, 1, vorm::win::PictureFileType::Png},
      {"jpg", {"10.16", "10.16", "1"}, 384, 96, 10.16, 2.54, vorm::win::PictureFileType::Jpeg},
      {"bmp", {"101.6", "101.6", "2"}, 384, 96, 101.6, 25.4, vorm::win::PictureFileType::Bmp},
  };
  for (const auto& c : cases) {
    PicturePlan plan = Plan({"Diagram", "k", folder, c.kind, c.size[0], c.size[1], c.size[2]});
    const FileStatus status = ExportPicture(metafile, plan);
    ASSERT_TRUE(status.ok()) << c.kind << " " << status.message;
    EXPECT_NEAR(plan.width, c.width, 0.02) << c.kind;
    EXPECT_NEAR(plan.height, c.height, 0.02) << c.kind;
    EXPECT_EQ(vorm::win::PictureTypeOfFile(plan.path), c.type);
    Magick::Image written(plan.path);
    EXPECT_EQ(written.columns(), c.columns) << c.kind;
    EXPECT_EQ(written.rows(), c.rows) << c.kind;
    // Samples the middle of each half, columns 96 and 288 of 384, away from the edge where scaling
    // blends the colours. The limits of 0.9 and 0.1 leave room for JPEG's losses.
    const Magick::ColorRGB left = written.pixelColor(written.columns() / 4, written.rows() / 2);
    const Magick::ColorRGB right = written.pixelColor(written.columns() * 3 / 4, written.rows() / 2);
    EXPECT_GT(left.red(), 0.9) << c.kind;
    EXPECT_LT(left.blue(), 0.1) << c.kind;
    EXPECT_GT(right.blue(), 0.9) << c.kind;
    EXPECT_LT(right.red(), 0.1) << c.kind;
  }
}

TEST(PictureExport, AMetafileThatCannotBeDrawnIsRefusedAndNothingIsReplaced) {
  const std::string folder = NewFolder("bad");
  // The fourth metafile has a frame but no drawing, and the fifth is 400 inches wide, 38400
  // columns at 96 per inch. In the last, the box is 96 * 10000000 = 960000000 units wide, which
  // still fits a LONG, while the frame stays at one inch.
  const struct {
    const char* kind;
    std::vector<unsigned char> metafile;
    int message;
  } cases[] = {
      {"wmf", {}, kMsgNoMetafile},
      {"wmf", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'E', 'M', 'F'}, kMsgNoMetafile},
      {"png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'E', 'M', 'F'}, kMsgNoMetafile},
      {"png", DiagramMetafile(2, 2, false), kMsgPictureNotDrawn},
      {"jpg", DiagramMetafile(400, 2), kMsgPictureNotDrawn},
      // A bitmap's box far beyond any picture is not drawn (nor resized).
      {"png", DiagramMetafile(1, 1, true, 10000000), kMsgPictureNotDrawn},
  };
  for (const auto& c : cases) {
    PicturePlan plan = Plan({"Diagram", "k", folder, c.kind});
    // Puts a file exactly where the export would write, so that a refusal arriving after the file
    // was opened or emptied would show.
    WriteFile(plan.path, "earlier picture");
    EXPECT_EQ(ExportPicture(c.metafile, plan).message, c.message) << c.kind;
    EXPECT_EQ(ReadFile(plan.path), "earlier picture") << c.kind;
  }
}

TEST(PictureExport, TheReplyGivesThePathKindSizeAndUnit) {
  // The plan is filled by hand, as the reply needs no export. Path and unit are passed as texts
  // and appear unchanged, the backslash included; sizes are rounded to four decimals, 1.23456 to
  // 1.2346.
  PicturePlan plan;
  plan.kind = "png";
  plan.width = 4;
  plan.height = 1.23456;
  EXPECT_EQ(PictureReplyText("/p/a\\x20b.png", plan, "1"), "/p/a\\x20b.png png 4.0000 1.2346 1");
}

}  // namespace
}  // namespace vorm::rt
