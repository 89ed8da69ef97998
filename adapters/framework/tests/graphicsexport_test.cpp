// The picture export over the imaging control: pictures loaded from small
// files (tests/data, made by another program) or made blank, written in each
// format and checked by the written bytes and the result text.
#include "adapters/framework/graphicsexport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "adapters/framework/frwexception.h"
#include "adapters/framework/messages.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/files.h"
#include "platform/win/gdi.h"
#include "platform/win/modules.h"
#include "platform/win/picturefile.h"

namespace {

namespace fs = std::filesystem;
using vorm::win::PictureFileType;

std::string Data(const std::string& name) { return std::string(FRW_TEST_DATA) + "/" + name; }

// The argument of a segment in a result text.
std::string Argument(const _bstr_t& text, const OLECHAR* segment, const OLECHAR* name) {
  CStringParam parameters(text);
  parameters.SelectSegment(segment);
  if (!parameters.HasArgument(name)) return "<none>";
  return static_cast<const char*>(parameters.GetArgument(name));
}

std::string Path(const _bstr_t& result) { return Argument(result, u"File", u"Path"); }
std::string Type(const _bstr_t& result) { return Argument(result, u"Format", u"Type"); }

unsigned U16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b.at(at)) | static_cast<unsigned char>(b.at(at + 1)) << 8;
}

// The message number an export raised (0 when it raised none).
unsigned long Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const FRWException& error) {
    return error.GetCode();
  }
  return 0;
}

// The pixel size of a written PNG, JPEG or BMP file read back by the control.
std::pair<float, float> InchesOf(const std::string& path) {
  FRWGraphicsExport reader;
  reader.LoadPicture(_bstr_t(path.c_str()), false);
  const std::string text = static_cast<const char*>(reader.Export(_bstr_t(path.c_str()), u"Format(Type='ASIS')"));
  return {std::stof(Argument(_bstr_t(text.c_str()), u"Format", u"Width")) / 1440,
          std::stof(Argument(_bstr_t(text.c_str()), u"Format", u"Height")) / 1440};
}

class GraphicsExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HMODULE library = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormImaging.so").c_str());
    ASSERT_TRUE(library) << "the imaging control is built with the platform";
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_TRUE(registerServer);
    ASSERT_EQ(registerServer(), S_OK);
  }
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    folder_ = vorm::testing::NewFolder("export");
  }
  void TearDown() override { CoUninitialize(); }

  // A copy of a data file in the test's folder (the export may replace or delete it).
  std::string Copy(const std::string& name) {
    const std::string path = folder_ + "/" + name;
    fs::copy_file(Data(name), path, fs::copy_options::overwrite_existing);
    return path;
  }
  std::string In(const std::string& name) const { return folder_ + "/" + name; }
  _bstr_t Args(const std::string& text) const { return _bstr_t(text.c_str()); }

  std::string folder_;
};

TEST_F(GraphicsExportTest, WritesALoadedPictureInEachFormat) {
  FRWGraphicsExport exporter;
  const struct {
    const char* type;
    PictureFileType written;
  } cases[] = {{"WMF", PictureFileType::Wmf},
               {"JPG", PictureFileType::Jpeg},
               {"PNG", PictureFileType::Png},
               {"BMP", PictureFileType::Bmp},
               {"ASIS", PictureFileType::Jpeg}};
  for (const auto& c : cases) {
    exporter.LoadPicture(_bstr_t(Data("picture.jpg").c_str()), false);
    const _bstr_t result = exporter.ExportAs(c.type, _bstr_t(), Args("File(Dir='" + folder_ + "')"));
    const std::string path = Path(result);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder_)) << c.type;
    EXPECT_EQ(fs::path(path).filename().string().substr(0, 3), "qyx") << c.type;
    EXPECT_EQ(vorm::win::PictureTypeOfFile(path), c.written) << c.type;
    EXPECT_EQ(Type(result), std::string(c.type == std::string("ASIS") ? "JPG" : c.type));
    // Two inches by one, in the default 1440ths, in the short form.
    EXPECT_EQ(std::string(static_cast<const char*>(result)),
              "File(Path='" + path + "')|Format(Height='1440' Type='" + Type(result) +
                  "' UnitsPerInch='1440' Width='2880')");
  }
  // An enhanced metafile is written from a metafile only: a raster picture has none.
  exporter.LoadPicture(_bstr_t(Data("picture.jpg").c_str()), false);
  EXPECT_EQ(Raised([&] { exporter.ExportAs("EMF", _bstr_t(In("raster.emf").c_str()), _bstr_t()); }),
            kFRWMsgCannotSaveGraphic);
  EXPECT_EQ(Raised([&] { exporter.ExportAs("TIF", _bstr_t(In("picture.tif").c_str()), _bstr_t()); }),
            kFRWMsgCannotSaveGraphic);
}

// On purpose PNG and BMP at 24 bits per pixel, where the old export asked for
// 4: sixteen colours would blotch a diagram's fills and shades.
TEST_F(GraphicsExportTest, WritesTrueColourAndAMetafileOfThePictureSize) {
  FRWGraphicsExport exporter;
  exporter.LoadPicture(_bstr_t(Data("plain.png").c_str()), false);  // 96 x 48, no resolution: 96 per inch
  for (const char* type : {"PNG", "BMP", "WMF"}) exporter.ExportAs(type, _bstr_t(In(std::string("out.") + type).c_str()), _bstr_t());
  const std::string png = vorm::testing::ReadFile(In("out.PNG"));
  EXPECT_EQ(png.at(24), 8) << "bits per channel";
  EXPECT_EQ(png.at(25), 2) << "colour type: true colour";
  EXPECT_EQ(U16(vorm::testing::ReadFile(In("out.BMP")), 28), 24u) << "bits per pixel";
  const std::string wmf = vorm::testing::ReadFile(In("out.WMF"));
  EXPECT_EQ(U16(wmf, 10), 1440u) << "one inch wide";
  EXPECT_EQ(U16(wmf, 12), 720u) << "half an inch high";
  const auto [width, height] = InchesOf(In("out.PNG"));
  EXPECT_NEAR(width, 1.0f, 0.01);
  EXPECT_NEAR(height, 0.5f, 0.01);
}

TEST_F(GraphicsExportTest, ResultFormsFollowTheRequestedSize) {
  FRWGraphicsExport exporter;
  const struct {
    const char* arguments;
    const char* format;  // the result's Format segment
    float width, height;  // of the written file, inches
  } cases[] = {
      {"Format(Width=2880 Height=1440)", "Format(Height='1440' Type='PNG' UnitsPerInch='1440' Width='2880')", 2, 1},
      {"Format(Width=1440)", "Format(Height='1440' OrigHeight='1440' OrigWidth='2880' Type='PNG' UnitsPerInch='1440' Width='1440')", 1, 1},
      {"Format(Height=100)", "Format(Height='1440' Type='PNG' UnitsPerInch='1440' Width='2880')", 2, 1},
      {"Format(UnitsPerInch=96 Width='0x30' Height='060')", "Format(Height='48' OrigHeight='96' OrigWidth='192' Type='PNG' UnitsPerInch='96' Width='48')", 0.5, 0.5},
      {"Format(Width='many')", "Format(Height='1440' Type='PNG' UnitsPerInch='1440' Width='2880')", 2, 1},
  };
  for (const auto& c : cases) {
    exporter.LoadPicture(_bstr_t(Data("picture.jpg").c_str()), false);
    const std::string target = In("sized.png");
    const _bstr_t result = exporter.ExportAs("PNG", _bstr_t(target.c_str()), Args(c.arguments));
    EXPECT_EQ(std::string(static_cast<const char*>(result)), "File(Path='" + target + "')|" + c.format) << c.arguments;
    const auto [width, height] = InchesOf(target);
    EXPECT_NEAR(width, c.width, 0.02) << c.arguments;
    EXPECT_NEAR(height, c.height, 0.02) << c.arguments;
  }
}

TEST_F(GraphicsExportTest, BlankPictureIsWrittenAsMetafilesAndRaster) {
  FRWGraphicsExport exporter;
  exporter.CreateBlankPicture();
  const _bstr_t wmf = exporter.ExportAs("WMF", _bstr_t(In("blank.wmf").c_str()), _bstr_t());
  EXPECT_EQ(Type(wmf), "WMF");
  const std::string bytes = vorm::testing::ReadFile(In("blank.wmf"));
  ASSERT_GT(bytes.size(), 22u);
  // The placeable header, field by field.
  EXPECT_EQ(U16(bytes, 0) | (U16(bytes, 2) << 16), 0x9AC6CDD7u) << "key";
  EXPECT_EQ(U16(bytes, 4), 0u) << "handle";
  for (size_t at : {6, 8, 10, 12}) EXPECT_EQ(U16(bytes, at), 0u) << "frame of a hundredth of a millimetre";
  EXPECT_EQ(U16(bytes, 14), 1440u) << "units per inch";
  EXPECT_EQ(U16(bytes, 16) | U16(bytes, 18), 0u) << "reserved";
  EXPECT_EQ(U16(bytes, 20), 0x52B1u);
  EXPECT_EQ(U16(bytes, 22 + 4), 0x0300u) << "Windows-metafile records follow";

  EXPECT_EQ(Type(exporter.ExportAs("EMF", _bstr_t(In("blank.emf").c_str()), _bstr_t())), "EMF");
  HENHMETAFILE reread = GetEnhMetaFileA(In("blank.emf").c_str());
  ASSERT_TRUE(reread);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(reread, sizeof header, &header);
  EXPECT_EQ(header.rclFrame.right, 1);
  EXPECT_EQ(header.rclFrame.bottom, 1);
  DeleteEnhMetaFile(reread);

  EXPECT_EQ(Type(exporter.ExportAs("PNG", _bstr_t(In("blank.png").c_str()), _bstr_t())), "PNG");
  // A blank picture has no file that could be passed on as it is.
  EXPECT_EQ(Raised([&] { exporter.ExportAs("ASIS", _bstr_t(In("blank.asis").c_str()), _bstr_t()); }),
            kFRWMsgCannotSaveGraphic);
}

TEST(GraphicsFormatCodeTest, TheControlsFormatCodesAndTheirTypeWords) {
  const struct {
    short code;
    const char* word;
  } cases[] = {
      {2, "GIF"},  {6, "BMP"},  {14, "BMP"},  {74, "BMP"},       {84, "BMP"},       {10, "JPG"},
      {21, "JPG"}, {23, "JPG"}, {15, "WMF"},  {75, "PNG"},       {116, "EMF"},      {0, "Unlisted"},
      {1, "Unlisted"}, {3, "Unlisted"}, {11, "Unlisted"}, {76, "Unlisted"}, {117, "Unlisted"}, {-1, "Unlisted"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FRWGraphicsExport::FormatCodeName(c.code), c.word) << c.code;
}

// On purpose "ASIS" copies the picture to the target (the old export wrote
// nothing), and the result's type is what the file holds, not always "GIF".
TEST_F(GraphicsExportTest, PassesPicturesOnAsTheyAreAndNamesTheirRealKind) {
  FRWGraphicsExport exporter;
  const struct {
    const char* file;
    const char* type;
  } cases[] = {{"small.gif", "GIF"}, {"plain.png", "PNG"}, {"picture.jpg", "JPG"}};
  for (const auto& c : cases) {
    exporter.LoadPicture(_bstr_t(Data(c.file).c_str()), false);
    const std::string target = In(std::string("asis-") + c.file);
    EXPECT_EQ(Type(exporter.ExportAs("ASIS", _bstr_t(target.c_str()), _bstr_t())), c.type);
    EXPECT_EQ(vorm::testing::ReadFile(target), vorm::testing::ReadFile(Data(c.file))) << "copied unchanged";
  }

  // A metafile the control keeps as it is goes on unchanged, named for what
  // it is, whatever was asked and whatever its file is called.
  exporter.CreateBlankPicture();
  exporter.ExportAs("EMF", _bstr_t(In("drawing.png").c_str()), _bstr_t());
  exporter.ExportAs("WMF", _bstr_t(In("drawing.gif").c_str()), _bstr_t());
  for (const auto& [file, type] : {std::pair{"drawing.png", "EMF"}, std::pair{"drawing.gif", "WMF"}}) {
    exporter.LoadPicture(_bstr_t(In(file).c_str()), false);
    EXPECT_TRUE(exporter.Unreadable());
    const _bstr_t result = exporter.ExportAs("PNG", _bstr_t(In(std::string("kept-") + file).c_str()), _bstr_t());
    EXPECT_EQ(Type(result), type) << file;
    EXPECT_EQ(Argument(result, u"Format", u"Width"), "0");
    EXPECT_EQ(vorm::testing::ReadFile(In(std::string("kept-") + file)), vorm::testing::ReadFile(In(file)));
    // Exported to its own name, it is left where it is.
    EXPECT_EQ(Type(exporter.ExportAs("JPG", _bstr_t(In(file).c_str()), _bstr_t())), type);
  }
}

// On purpose a target named by outside text never leads out of its folder.
TEST_F(GraphicsExportTest, TargetsFromTheArgumentTextStayInTheirFolder) {
  const std::string outside = vorm::testing::NewFolder("outside");
  const std::string precious = vorm::testing::WriteFile(outside + "/precious.txt", "keep me");
  fs::create_symlink(precious, In("link.png"));
  fs::create_directory_symlink(outside, In("sub"));
  fs::create_directory(In("pictures"));
  const std::string climbing = folder_ + "/pictures/../../" + fs::path(outside).filename().string() + "/precious.txt";
  const std::string refused[] = {
      "File(Path='" + climbing + "')",
      "File(Path='" + In("link.png") + "')",
      "File(Dir='" + folder_ + "' Name='../precious.txt')",
      "File(Dir='" + folder_ + "' Name='" + precious + "')",
      "File(Dir='" + folder_ + "' Name='sub/precious.txt')",
      "File(Dir='" + folder_ + "' Name='link.png')",
  };
  FRWGraphicsExport exporter;
  for (const std::string& arguments : refused) {
    exporter.LoadPicture(_bstr_t(Data("plain.png").c_str()), false);
    EXPECT_EQ(Raised([&] { exporter.ExportAs("PNG", _bstr_t(), Args(arguments)); }), kFRWMsgCannotSaveGraphic)
        << arguments;
    EXPECT_EQ(vorm::testing::ReadFile(precious), "keep me");
  }
  const std::pair<std::string, std::string> accepted[] = {
      {"File(Path='" + In("pictures/a.png") + "')", In("pictures/a.png")},
      {"File(Dir='" + folder_ + "' Name='pictures/b.png')", In("pictures/b.png")},
      {"File(Dir='" + folder_ + "/' Name='c.png')", In("c.png")},
  };
  for (const auto& [arguments, written] : accepted) {
    exporter.LoadPicture(_bstr_t(Data("plain.png").c_str()), false);
    const _bstr_t result = exporter.ExportAs("PNG", _bstr_t(), Args(arguments));
    EXPECT_EQ(fs::path(Path(result)).lexically_normal(), fs::path(written)) << arguments;
    EXPECT_EQ(vorm::win::PictureTypeOfFile(written), PictureFileType::Png) << arguments;
  }
}

TEST_F(GraphicsExportTest, TheTargetIsTakenFromTheFileSegment) {
  FRWGraphicsExport exporter;
  const std::string dir = In("targets");
  fs::create_directories(dir);
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const struct {
    std::string arguments;
    std::string target;  // empty: a new temporary file
  } cases[] = {
      {"File(Path='" + dir + "/p.jpg')", dir + "/p.jpg"},
      {"File(Dir='" + dir + "' Name='n.jpg')", dir + "/n.jpg"},
      {"Format(Dir='" + dir + "' Name='f.jpg')", dir + "/f.jpg"},  // no File: the segment selected before
      {"Format(Path='" + dir + "/q.jpg')", ""},                     // a Path outside File is no target
  };
  for (const auto& c : cases) {
    exporter.LoadPicture(_bstr_t(Data("plain.png").c_str()), false);
    const std::string written = Path(exporter.ExportAs("JPG", _bstr_t(), Args(c.arguments)));
    if (c.target.empty()) {
      EXPECT_EQ(fs::path(written).parent_path(), fs::path(temp).parent_path()) << c.arguments;
      EXPECT_EQ(fs::path(written).filename().string().substr(0, 3), "qyx") << c.arguments;
      fs::remove(written);
    } else {
      EXPECT_EQ(fs::path(written), fs::path(c.target)) << c.arguments;
    }
  }
  EXPECT_FALSE(fs::exists(dir + "/q.jpg"));
}

// On purpose a request that names no target gets a new temporary file, not
// a refusal: the result tells the caller where the picture went.
TEST_F(GraphicsExportTest, TemporaryTargetsAreNewFilesWithThePrefix) {
  FRWGraphicsExport exporter;
  exporter.LoadPicture(_bstr_t(Data("plain.png").c_str()), false);
  const std::string first = Path(exporter.ExportAs("JPG", _bstr_t(), _bstr_t()));
  const std::string second = Path(exporter.ExportAs("JPG", _bstr_t(), _bstr_t()));
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  for (const std::string& path : {first, second}) {
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(temp).parent_path());
    EXPECT_EQ(fs::path(path).filename().string().substr(0, 3), "qyx");
    EXPECT_EQ(vorm::win::PictureTypeOfFile(path), PictureFileType::Jpeg);
  }
  EXPECT_NE(first, second);
  fs::remove(first);
  fs::remove(second);
  // A folder for them that does not exist: nothing can be saved.
  EXPECT_EQ(Raised([&] { exporter.ExportAs("JPG", _bstr_t(), Args("File(Dir='" + In("missing") + "')")); }),
            kFRWMsgCannotSaveGraphic);
}

// On purpose refused rather than wrapped into a header of the wrong size.
TEST_F(GraphicsExportTest, MetafileFrameBeyondSixteenBitsIsRefused) {
  FRWGraphicsExport exporter;
  exporter.CreateBlankPicture();
  // 60 centimetres wide: more than 32767 twips.
  const RECT frame{0, 0, 60000, 100};
  HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  exporter.SetMetafile(CloseEnhMetaFile(recorder));
  EXPECT_EQ(Raised([&] { exporter.ExportAs("WMF", _bstr_t(In("wide.wmf").c_str()), _bstr_t()); }),
            kFRWMsgCannotSaveGraphic);
  EXPECT_FALSE(fs::exists(In("wide.wmf")) && fs::file_size(In("wide.wmf")) > 0);
}

TEST_F(GraphicsExportTest, BadInputGivesNumberedMessages) {
  FRWGraphicsExport exporter;
  for (const std::string& file : {Data("notes.png"), In("missing.png")}) {
    EXPECT_EQ(Raised([&] { exporter.LoadPicture(_bstr_t(file.c_str()), false); }), kFRWMsgGenericError) << file;
    EXPECT_FALSE(exporter.Unreadable());
  }
  exporter.LoadPicture(_bstr_t(Data("plain.png").c_str()), false);
  const struct {
    const char* arguments;
    unsigned long code;
  } cases[] = {
      {"Format(Type='PNG'", 2},  // the text ends inside the segment
      {"File(Path='x')", 1},    // no Format segment
      {"Format(Width=10)", 1},  // no Type
      {"Format(Type='PNG') %", 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Raised([&] { exporter.Export(_bstr_t(In("x.png").c_str()), _bstr_t(c.arguments)); }), c.code)
        << c.arguments;
}

TEST_F(GraphicsExportTest, TemporaryCurrentFileGoesWithTheExporter) {
  const std::string temporary = Copy("plain.png");
  const std::string kept = Copy("small.gif");
  {
    FRWGraphicsExport exporter;
    exporter.InitControl(true);  // by ProgID, before the first picture
    EXPECT_TRUE(exporter.IsInitialized());
    exporter.LoadPicture(_bstr_t(kept.c_str()), false);
    exporter.LoadPicture(_bstr_t(temporary.c_str()), true);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(std::string(static_cast<const char*>(exporter.GetFormatName())), "PNG");
    exporter.Release();
    EXPECT_FALSE(exporter.IsInitialized());
    EXPECT_FALSE(fs::exists(temporary));
  }
  EXPECT_TRUE(fs::exists(kept));
}

}  // namespace
