// The imaging control as its clients meet it: created through COM from the
// registry, driven by dispatch id, reading and writing real picture files.
// Fixture pictures are made here with Magick++, and what the control writes
// is checked by its bytes and read back with Magick.
#include <Magick++.h>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/com/oleobject.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/com/errorinfo.h"
#include "platform/tools/imaging/control.h"
#include "platform/tools/imaging/errors.h"
#include "platform/win/codepage.h"
#include "platform/win/gdi.h"
#include "platform/win/modules.h"
#include "platform/win/picturefile.h"

namespace {

using vorm::tools::imaging::CLSID_ImagingControl;
using vorm::win::PictureFileType;

// The ids are written out as numbers, as a client bound to them would use them, so a changed id in
// the control makes these tests fail.
enum Dispid : DISPID {
  kWidth = 10,
  kHeight = 11,
  kFormat = 43,
  kFilter = 56,
  kSave = 317,
  kBlank = 330,
  kDrawingDC = 332,
  kEndDrawing = 333,
  kResize = 335,
  kLoad = 338,
};

// What a call gave: its HRESULT, the error's own code when it raised one,
// and its result.
struct Call {
  HRESULT hr = S_OK;
  // Stays S_OK unless hr is DISP_E_EXCEPTION, so a test that looks at it should check hr as well.
  HRESULT raised = S_OK;
  _variant_t result;
};

// Arguments are given in order; a put passes its value as the one argument.
Call Invoke(IDispatch* control, DISPID id, WORD kind, std::vector<_variant_t> args = {}) {
  // Dispatch calls expect their arguments last first. The VARIANTs are plain copies of what args
  // holds: args keeps ownership of strings and must outlive the call, so nothing here is cleared.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // A property put has to name its value with this id; the other kinds of call pass no named
  // arguments.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), kind == DISPATCH_PROPERTYPUT ? &put : nullptr,
                    static_cast<UINT>(reversed.size()), kind == DISPATCH_PROPERTYPUT ? 1u : 0u};
  Call call;
  EXCEPINFO info{};
  call.hr = control->Invoke(id, IID_NULL, 0, kind, &params, call.result.GetAddress(), &info, nullptr);
  if (call.hr == DISP_E_EXCEPTION) {
    // The strings in EXCEPINFO belong to the caller after the call. They are freed unread, since
    // only the code is compared.
    call.raised = info.scode;
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
  return call;
}

Call Method(IDispatch* control, DISPID id, std::vector<_variant_t> args = {}) {
  return Invoke(control, id, DISPATCH_METHOD, std::move(args));
}
// Drops the HRESULT. A test that expects a property call to fail has to use Invoke and look at the
// Call.
_variant_t Get(IDispatch* control, DISPID id) { return Invoke(control, id, DISPATCH_PROPERTYGET).result; }

// A method's 16-bit result.
short Code(const Call& call) {
  // EXPECT and not ASSERT, because an ASSERT can only return from a void function. The value is
  // still returned after a mismatch, so the caller's own check runs too.
  EXPECT_EQ(call.hr, S_OK);
  EXPECT_EQ(call.result.vt, VT_I2);
  return call.result.iVal;
}

// A picture file made with Magick: a red left half, a blue right half.
std::string Fixture(const std::string& name, const char* coder, size_t columns, size_t rows, double perInch) {
  // The whole picture starts red and the right half is painted over. Two different halves let a
  // test notice a picture that comes back mirrored.
  Magick::Image image(Magick::Geometry(columns, rows), Magick::Color("red"));
  image.draw({Magick::DrawableFillColor(Magick::Color("blue")),
              Magick::DrawableRectangle(static_cast<double>(columns) / 2, 0, static_cast<double>(columns),
                                        static_cast<double>(rows))});
  // With 0 no resolution is set, which gives the tests a picture that has to fall back on 96 per
  // inch.
  if (perInch > 0) {
    image.resolutionUnits(Magick::PixelsPerInchResolution);
    image.density(Magick::Geometry(static_cast<size_t>(perInch), static_cast<size_t>(perInch)));
  }
  // The coder decides the content and the name only the file, so the two can be made to disagree
  // on purpose.
  image.magick(coder);
  Magick::Blob blob;
  image.write(&blob);
  // Made on first use and shared by the fixtures of the whole run, so tests should use different
  // file names.
  static const std::string folder = vorm::testing::NewFolder("fixtures");
  return vorm::testing::WriteFile(folder + "/" + name,
                                  std::string(static_cast<const char*>(blob.data()), blob.length()));
}

std::string FileBytes(const std::string& path) { return vorm::testing::ReadFile(path); }

unsigned U16(const std::string& b, size_t at) {
  // Low byte first, the order in BMP and metafile headers. at() throws on a file that is too
  // short, which fails the test instead of reading past the end.
  return static_cast<unsigned char>(b.at(at)) | static_cast<unsigned char>(b.at(at + 1)) << 8;
}

Magick::Image ReadBack(const std::string& path) {
  const std::string bytes = FileBytes(path);
  Magick::Image image;
  // Read as a blob, so Magick has no file name to go by and the bytes alone must show the format.
  image.read(Magick::Blob(bytes.data(), bytes.size()));
  return image;
}

class ImagingControlTest : public ::testing::Test {
 protected:
  // Runs once before the tests of this fixture. Registering the library writes the entries that
  // CLSIDFromProgID and CoCreateInstance need in SetUp, and Magick is started here because the
  // test makes pictures itself.
  static void SetUpTestSuite() {
    Magick::InitializeMagick(nullptr);
    HMODULE library = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormImaging.so").c_str());
    ASSERT_TRUE(library);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_TRUE(registerServer);
    ASSERT_EQ(registerServer(), S_OK);
  }

  void SetUp() override {
    // S_OK, and not S_FALSE, also shows that COM was not still initialised on this thread, so
    // every SetUp has to be balanced by the CoUninitialize in TearDown.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    CLSID clsid{};
    // The control is looked up by its ProgID, so the registered name is tested along with the
    // class.
    ASSERT_EQ(CLSIDFromProgID(vorm::win::ToUtf16(vorm::tools::imaging::kImagingProgId).c_str(), &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid,
                               reinterpret_cast<void**>(&control_)),
              S_OK);
    folder_ = vorm::testing::NewFolder("written");
  }
  void TearDown() override {
    // The control has to be released while COM is still running. The pointer is null when SetUp
    // stopped at a failed assertion, as TearDown runs even then.
    if (control_) control_->Release();
    CoUninitialize();
  }

  // Usable only where the call itself succeeds, since Code expects S_OK. The metafile test calls
  // Method directly, because there the load raises an error.
  short Load(const std::string& path) { return Code(Method(control_, kLoad, {path.c_str(), short{0}, 0, 1})); }
  short Save(const std::string& path, short format, short bitsPerPixel, short quality = 0) {
    return Code(Method(control_, kSave, {path.c_str(), format, bitsPerPixel, quality, short{0}}));
  }
  float Inches(DISPID id) { return static_cast<float>(Get(control_, id)); }

  IDispatch* control_ = nullptr;
  std::string folder_;
};

// Takes the route of a container: the class factory is asked for IOleObject first, and the other
// interfaces are reached from there by QueryInterface.
TEST_F(ImagingControlTest, CreatedInProcessAsAnEmbeddedObject) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_ImagingControl, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  IOleObject* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IOleObject::iid, reinterpret_cast<void**>(&object)), S_OK);
  factory->Release();
  IPersistMemory* persist = nullptr;
  ASSERT_EQ(object->QueryInterface(&persist), S_OK);
  EXPECT_EQ(persist->InitNew(), S_OK);
  CLSID clsid{};
  EXPECT_EQ(object->GetUserClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_ImagingControl);
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(object->QueryInterface(&dispatch), S_OK);
  // The blank picture's size is given in pixels although the values are floats, while the width
  // property answers in inches: 1 pixel at 96 per inch is 1/96.
  EXPECT_EQ(Code(Method(dispatch, kBlank, {1.0f, 1.0f, short{24}})), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(Get(dispatch, kWidth)), 1.0f / 96);
  // The three pointers each hold a reference of their own, so each one is released.
  for (IUnknown* p : {static_cast<IUnknown*>(dispatch), static_cast<IUnknown*>(persist), static_cast<IUnknown*>(object)})
    p->Release();
}

// The expected inches are pixels divided by resolution: 300 x 150 at 300 per inch is 1 x 0.5. The
// last case holds JPEG data under a .png name and must report the JPEG code.
TEST_F(ImagingControlTest, ReportsSizeInInchesAndTheFormatOfTheContent) {
  const struct {
    std::string file;
    const char* coder;
    size_t columns, rows;
    double perInch;
    float width, height;
    short format;
  } cases[] = {
      {"wide.png", "PNG", 192, 96, 96, 2.0f, 1.0f, 75},
      {"fine.jpg", "JPEG", 300, 150, 300, 1.0f, 0.5f, 10},
      {"plain.png", "PNG", 48, 24, 0, 0.5f, 0.25f, 75},  // no resolution: 96 per inch
      {"small.gif", "GIF", 96, 96, 0, 1.0f, 1.0f, 2},
      {"small.bmp", "BMP3", 96, 48, 96, 1.0f, 0.5f, 6},
      {"jpeg-named.png", "JPEG", 96, 96, 96, 1.0f, 1.0f, 10},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Fixture(c.file, c.coder, c.columns, c.rows, c.perInch)), 0) << c.file;
    // The tolerance allows for formats that store resolution in other units: PNG keeps whole
    // pixels per metre, so 96 per inch does not come back exactly.
    EXPECT_NEAR(Inches(kWidth), c.width, 0.01) << c.file;
    EXPECT_NEAR(Inches(kHeight), c.height, 0.01) << c.file;
    const _variant_t format = Get(control_, kFormat);
    EXPECT_EQ(format.vt, VT_I2);
    EXPECT_EQ(format.iVal, c.format) << c.file;
  }
}

TEST_F(ImagingControlTest, SavesEachFormatAsItsOwnKindInTwentyFourBits) {
  ASSERT_EQ(Load(Fixture("source.png", "PNG", 96, 48, 96)), 0);
  const struct {
    short format;
    PictureFileType type;
  } cases[] = {{10, PictureFileType::Jpeg}, {75, PictureFileType::Png}, {84, PictureFileType::Bmp},
               {6, PictureFileType::Bmp},   {2, PictureFileType::Gif},  {15, PictureFileType::Wmf}};
  for (const auto& c : cases) {
    const std::string path = folder_ + "/out" + std::to_string(c.format);
    // GIF is asked for 8 bits because it cannot hold 24. The factor 2 for JPEG means quality 98.
    ASSERT_EQ(Save(path, c.format, c.format == 2 ? 8 : 24, c.format == 10 ? 2 : 0), 0) << c.format;
    EXPECT_EQ(vorm::win::PictureTypeOfFile(path), c.type) << c.format;
  }
  // A PNG opens with an 8-byte signature, then the length and name of its first chunk, 4 bytes
  // each, then width and height, again 4 each. That puts the bit depth at byte 24 and the colour
  // type at 25.
  const std::string png = FileBytes(folder_ + "/out75");
  EXPECT_EQ(png[25], 2) << "PNG colour type: true colour";
  EXPECT_EQ(png[24], 8) << "PNG bit depth per channel";
  // 14 bytes of file header and 14 bytes into the info header.
  EXPECT_EQ(U16(FileBytes(folder_ + "/out84"), 28), 24u) << "BMP bits per pixel";
  Magick::Image jpeg = ReadBack(folder_ + "/out10");
  EXPECT_EQ(jpeg.columns(), 96u);
  EXPECT_EQ(jpeg.rows(), 48u);

  EXPECT_NE(Save(folder_ + "/tiff", 3, 24), 0) << "a format the control does not write";
  EXPECT_NE(Save(folder_ + "/jpeg4", 10, 4), 0) << "JPEG has no 4-bit form";
  // The same 4 bits that JPEG refuses are fine for PNG, which can hold a palette of 16 colours.
  EXPECT_EQ(Save(folder_ + "/palette.png", 75, 4), 0);
  EXPECT_EQ(vorm::win::PictureTypeOfFile(folder_ + "/palette.png"), PictureFileType::Png);
}

TEST_F(ImagingControlTest, WritesAPlaceableMetafileThatHoldsThePicture) {
  ASSERT_EQ(Load(Fixture("two-inch.png", "PNG", 192, 96, 96)), 0);
  const std::string path = folder_ + "/picture.wmf";
  ASSERT_EQ(Save(path, 15, 24), 0);
  const std::string wmf = FileBytes(path);
  // 22 bytes of placeable header and 18 of the metafile header; a file with any drawing in it must
  // be longer.
  ASSERT_GT(wmf.size(), 22u + 18u);
  // The placeable header starts with a 4-byte key, a 2-byte handle, then left and top, so the
  // right edge is at byte 10. 192 pixels at 96 per inch are 2 inches, or 2 x 1440 = 2880 units.
  EXPECT_EQ(U16(wmf, 10), 2880u) << "right edge: two inches in 1440ths";
  EXPECT_EQ(U16(wmf, 12), 1440u) << "bottom edge";
  EXPECT_EQ(U16(wmf, 14), 1440u) << "units per inch";
  unsigned checksum = 0;
  // The header's checksum is the XOR of its first ten 16-bit words, bytes 0 to 19, and is stored
  // right behind them.
  for (size_t i = 0; i < 20; i += 2) checksum ^= U16(wmf, i);
  EXPECT_EQ(U16(wmf, 20), checksum);

  // An outside reader (Magick's metafile coder, when it has one) draws it:
  // red on the left, blue on the right.
  if (!Magick::CoderInfo("WMF").isReadable()) GTEST_SKIP() << "no metafile reader here";
  Magick::Image drawn = ReadBack(path);
  // Also keeps the columns() - 2 below from wrapping, as the count is unsigned.
  ASSERT_GT(drawn.columns(), 4u);
  // Sampled one pixel in from either side at half height, far from the seam in the middle where a
  // reader's scaling could mix the colours. The limits of 0.8 and 0.2 leave room for small colour
  // differences.
  const Magick::ColorRGB left = drawn.pixelColor(1, drawn.rows() / 2);
  const Magick::ColorRGB right = drawn.pixelColor(drawn.columns() - 2, drawn.rows() / 2);
  EXPECT_GT(left.red(), 0.8);
  EXPECT_LT(left.blue(), 0.2);
  EXPECT_GT(right.blue(), 0.8);
  EXPECT_LT(right.red(), 0.2);
}

TEST_F(ImagingControlTest, ResizesInInchesWithTheChosenFilter) {
  ASSERT_EQ(Load(Fixture("resize.png", "PNG", 192, 96, 96)), 0);
  EXPECT_EQ(static_cast<short>(Get(control_, kFilter)), 0);
  EXPECT_EQ(Invoke(control_, kFilter, DISPATCH_PROPERTYPUT, {short{5}}).hr, S_OK);
  EXPECT_EQ(static_cast<short>(Get(control_, kFilter)), 5);
  // 9 is not one of the filters, which run from 0 to 5. A property put has no 16-bit result to
  // answer with, so the refusal comes as a raised error.
  const Call wrong = Invoke(control_, kFilter, DISPATCH_PROPERTYPUT, {short{9}});
  EXPECT_EQ(wrong.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(wrong.raised, E_INVALIDARG);

  // From 2 x 1 inches to 1 x 0.25: the proportions change from 2:1 to 4:1, so the test would
  // notice a resize that keeps them. At 96 per inch the result is 96 x 24 pixels.
  EXPECT_EQ(Code(Method(control_, kResize, {1.0f, 0.25f, short{2}})), 0);
  EXPECT_NEAR(Inches(kWidth), 1.0f, 0.001);
  EXPECT_NEAR(Inches(kHeight), 0.25f, 0.001);
  ASSERT_EQ(Save(folder_ + "/resized.png", 75, 24), 0);
  Magick::Image resized = ReadBack(folder_ + "/resized.png");
  EXPECT_EQ(resized.columns(), 96u);
  EXPECT_EQ(resized.rows(), 24u);
  EXPECT_NE(Code(Method(control_, kResize, {0.0f, 1.0f, short{2}})), 0) << "no width";
  // 1000 inches at 96 per inch are 96000 pixels, beyond the largest side of 32767.
  EXPECT_NE(Code(Method(control_, kResize, {1000.0f, 1.0f, short{2}})), 0) << "wider than a metafile holds";
}

TEST_F(ImagingControlTest, DrawsIntoTheBlankPictureThroughItsDeviceContext) {
  // 4 x 2 pixels, small enough for single pixels to be checked below.
  ASSERT_EQ(Code(Method(control_, kBlank, {4.0f, 2.0f, short{24}})), 0);
  const Call dc = Method(control_, kDrawingDC);
  ASSERT_EQ(dc.result.vt, VT_I4);
  // The handle travels as a signed 32-bit number. Going through DWORD keeps a set top bit from
  // being spread over the upper half of a 64-bit pointer.
  HDC context = reinterpret_cast<HDC>(static_cast<ULONG_PTR>(static_cast<DWORD>(dc.result.lVal)));
  ASSERT_TRUE(context);
  EXPECT_EQ(Method(control_, kDrawingDC).result.lVal, 0) << "one drawing at a time";
  SetMapMode(context, MM_ANISOTROPIC);
  // FillRect leaves out the right and bottom edges, so this fills columns 0 and 1 in both rows.
  // Pixel 0,1 must then be black and 3,1 still white.
  const RECT left{0, 0, 2, 2};
  EXPECT_TRUE(FillRect(context, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(Code(Method(control_, kEndDrawing)), 0);
  EXPECT_NE(Code(Method(control_, kEndDrawing)), 0) << "no drawing left to end";
  // SetMapMode answers the previous mode, and 0 only on failure, so 0 shows that the handle no
  // longer works.
  EXPECT_EQ(SetMapMode(context, MM_TEXT), 0) << "the context is gone";

  // Saved only after the drawing has ended, to show that what was drawn through the context has
  // reached the picture.
  ASSERT_EQ(Save(folder_ + "/drawn.png", 75, 24), 0);
  Magick::Image drawn = ReadBack(folder_ + "/drawn.png");
  EXPECT_LT(Magick::ColorRGB(drawn.pixelColor(0, 1)).red(), 0.1);
  EXPECT_GT(Magick::ColorRGB(drawn.pixelColor(3, 1)).red(), 0.9);
}

// The metafiles this platform's tools write hold their drawing as a bitmap:
// such a metafile is loaded as that picture, so it can be saved in the
// bitmap formats.
TEST_F(ImagingControlTest, AnEnhancedMetafileHoldingABitmapIsLoadedAsItsPicture) {
  // 3 x 2 pixels, bottom row first: blue, blue, blue; then red, white, green.
  const unsigned char bits[] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0,
                                0, 0, 255, 255, 255, 255, 0, 255, 0, 0, 0, 0};
  BITMAPINFO info{};
  // The positive height matches the rows above, stored bottom row first. Each row is 9 bytes of
  // colour in blue, green, red order plus 3 of padding.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  HDC display = GetDC(nullptr);
  const RECT frame{0, 0, 100, 100};
  HDC recorder = CreateEnhMetaFileA(display, nullptr, &frame, nullptr);
  // The bitmap is drawn at twice its size, so the load has to honour the destination in the
  // record. The 2 returned is the number of source rows, not of drawn ones.
  ASSERT_EQ(StretchDIBits(recorder, 0, 0, 6, 4, 0, 0, 3, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  const std::string emf = folder_ + "/drawing.emf";
  // Copying to a named file writes the metafile and also returns a handle to the copy, which has
  // to be deleted in addition to the original.
  DeleteEnhMetaFile(CopyEnhMetaFileA(metafile, emf.c_str()));
  DeleteEnhMetaFile(metafile);
  ReleaseDC(nullptr, display);

  ASSERT_EQ(Load(emf), 0);
  EXPECT_EQ(static_cast<short>(Get(control_, kFormat)), 116) << "the format of the content: EMF";
  EXPECT_NEAR(Inches(kWidth), 6.0f / 96, 0.001) << "drawn at the size the record asks";
  EXPECT_NEAR(Inches(kHeight), 4.0f / 96, 0.001);
  ASSERT_EQ(Save(folder_ + "/drawing.png", 75, 24), 0);
  Magick::Image png = ReadBack(folder_ + "/drawing.png");
  // Every source pixel becomes a 2 x 2 block: 2,1 falls in the block of source pixel 1,0, which is
  // white, and 0,3 in the lower row, which is blue. Full green is called "lime" in Magick's colour
  // names.
  const struct {
    ssize_t x, y;
    const char* colour;
  } pixels[] = {{0, 0, "red"}, {2, 1, "white"}, {5, 0, "lime"}, {0, 3, "blue"}, {5, 3, "blue"}};
  for (const auto& p : pixels)
    EXPECT_EQ(png.pixelColor(p.x, p.y), Magick::Color(p.colour)) << p.x << "," << p.y;
}

TEST_F(ImagingControlTest, FilesThatAreNotPicturesAreAnsweredWithCodesOrTheMetafileError) {
  const std::string text = vorm::testing::WriteFile(folder_ + "/notes.png", "these are notes, not a picture");
  // Begins with a genuine PNG signature, so it fails later than the text file does: the kind is
  // recognised but the data cannot be decoded.
  const std::string garbage = vorm::testing::WriteFile(folder_ + "/broken.png", "\x89PNG\r\n\x1a\nbroken");
  const std::string missing = folder_ + "/missing.png";
  for (const std::string& path : {text, garbage, missing}) {
    EXPECT_NE(Load(path), 0) << path;
    EXPECT_EQ(Inches(kWidth), 0.0f) << "no picture is left after a failed load";
    EXPECT_NE(Save(folder_ + "/nothing.png", 75, 24), 0);
  }

  // A metafile is refused with the error that tells the client to keep it.
  HDC display = GetDC(nullptr);
  const RECT frame{0, 0, 100, 100};
  // Nothing is drawn between creating and closing, so the metafile holds no bitmap that could be
  // loaded as a picture. It is saved under a .png name, which must not matter.
  HDC recorder = CreateEnhMetaFileA(display, nullptr, &frame, nullptr);
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  const std::string emf = folder_ + "/picture.png";
  DeleteEnhMetaFile(CopyEnhMetaFileA(metafile, emf.c_str()));
  DeleteEnhMetaFile(metafile);
  ReleaseDC(nullptr, display);
  const Call call = Method(control_, kLoad, {emf.c_str(), short{0}, 0, 1});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.raised, vorm::tools::imaging::kMetafileNotLoaded);
}

// What is thrown inside a member (the standard library's failures, a Magick
// error outside the picture's own handling) comes back through the control's
// guard as an HRESULT with error information naming the control, instead of
// crossing the COM call.
TEST_F(ImagingControlTest, ThrownFailuresComeBackAsErrorsOfTheControl) {
  // Built outside the cases so that the expected description can be taken from its own what(),
  // without repeating Magick's wording here.
  const Magick::ErrorResourceLimit magick("pixel cache allocation failed");
  struct Case {
    const char* name;
    std::function<void()> body;
    HRESULT hr;
    std::string description;
  };
  const Case cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, "The imaging control ran out of memory"},
      {"a vector too long", [] { throw std::length_error("vector::_M_default_append"); }, E_FAIL,
       "vector::_M_default_append"},
      {"a Magick error", [&] { throw magick; }, E_FAIL, magick.what()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Guarded is called directly, in the test's own code, because these failures cannot be
    // provoked reliably through the control's members.
    const HRESULT hr = vorm::tools::imaging::Guarded([&]() -> HRESULT {
      c.body();
      return S_OK;
    });
    EXPECT_EQ(hr, c.hr);
    IErrorInfo* raw = nullptr;
    // GetErrorInfo hands over the thread's error object and clears it, so each case must have set
    // its own; one left by the case before cannot satisfy the check.
    ASSERT_EQ(GetErrorInfo(0, &raw), S_OK);
    BSTR source = nullptr;
    BSTR description = nullptr;
    raw->GetSource(&source);
    raw->GetDescription(&description);
    raw->Release();
    // The length is taken from the BSTR itself, which also works for a null one: its length is 0.
    EXPECT_EQ(vorm::win::FromUtf16(std::u16string_view(source, SysStringLen(source))),
              vorm::tools::imaging::kImagingProgId);
    EXPECT_EQ(vorm::win::FromUtf16(std::u16string_view(description, SysStringLen(description))), c.description);
    SysFreeString(source);
    SysFreeString(description);
  }
  // What a member answers itself goes back as it is.
  EXPECT_EQ(vorm::tools::imaging::Guarded([] { return vorm::tools::imaging::kMetafileNotLoaded; }),
            vorm::tools::imaging::kMetafileNotLoaded);
}

}  // namespace
