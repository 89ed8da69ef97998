// The picture export: the imaging control driven by dispatch id, the
// metafile writers, and the request and result texts. Writers answer 0 when
// the file was written and kNotWritten when not; Export turns the latter
// into message 504.
#include "adapters/framework/graphicsexport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "adapters/framework/exporttarget.h"
#include "adapters/framework/frwexception.h"
#include "adapters/framework/messages.h"
#include "platform/com/errorinfo.h"
#include "platform/com/oleobject.h"
#include "platform/com/runtime.h"
#include "platform/win/clipboard.h"
#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "platform/win/picturefile.h"

namespace {

constexpr const char* kControlProgId = "LtServer.ltproxy.1";
constexpr CLSID kControlClsid = VORM_GUID("{EA4561DF-38A6-4DAE-AB6A-F9F665D6097F}");
// The control's error for a file it keeps as it is.
constexpr HRESULT kControlCannotRead = static_cast<HRESULT>(0x800A4EB2);
constexpr const char* kTempPrefix = "qyx";
// Serves twice: as the resolution of a request without a UnitsPerInch, and as the unit of the
// placeable metafile header.
constexpr unsigned kDefaultUnitsPerInch = 1440;
constexpr int kNotWritten = 2;

// The control's members.
enum ControlMember : DISPID {
  kWidthInches = 10,
  kHeightInches = 11,
  kPictureFormat = 43,
  kResizeMode = 56,
  kSave = 317,
  kCreateBlank = 330,
  kStartDrawing = 332,
  kEndDrawing = 333,
  kResize = 335,
  kLoad = 338,
};
constexpr short kResizeModeForExport = 5;
constexpr short kResizeSmooth = 2;
constexpr short kSaveFormatWmf = 15;
constexpr short kSaveFormatJpeg = 10;
constexpr short kSaveFormatPng = 75;
constexpr short kSaveFormatBmp = 84;
constexpr short kTrueColour = 24;
constexpr short kJpegQualityFactor = 2;

// The type word of a file as its content shows.
const char* ContentTypeName(const _bstr_t& file) {
  using T = vorm::win::PictureFileType;
  // Looks at the file on disk, not at the requested type, so it gives a useful answer only after
  // the writer or the copy has finished.
  switch (vorm::win::PictureTypeOfFile(static_cast<const char*>(file))) {
    case T::Wmf: return FRWGraphicsExport::kTypeWmf;
    case T::Emf: return FRWGraphicsExport::kTypeEmf;
    case T::Jpeg: return FRWGraphicsExport::kTypeJpg;
    case T::Png: return FRWGraphicsExport::kTypePng;
    case T::Bmp: return FRWGraphicsExport::kTypeBmp;
    case T::Gif: return FRWGraphicsExport::kTypeGif;
    default: return FRWGraphicsExport::kTypeUnlisted;
  }
}

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

std::string Narrow(const _bstr_t& text) {
  // An empty _bstr_t may hold a null pointer, and building a std::string from null is undefined;
  // it becomes "" here.
  const char* narrow = static_cast<const char*>(text);
  return narrow ? narrow : "";
}

[[noreturn]] void CannotSave(const _bstr_t& target) { throw FRWException(kFRWMsgCannotSaveGraphic, target); }

// A control call that raised an error of its own becomes a _com_error with
// that error's code and description.
[[noreturn]] void RaiseControlError(HRESULT hr, EXCEPINFO& info) {
  // DISP_E_EXCEPTION says only that details are in `info`. Its scode takes over when it is a
  // failure itself; that is how LoadPicture gets to see kControlCannotRead. Otherwise the HRESULT
  // of the call stays.
  const HRESULT code = hr == DISP_E_EXCEPTION && FAILED(info.scode) ? info.scode : hr;
  IErrorInfo* error = nullptr;
  ICreateErrorInfoPtr create;
  if (info.bstrDescription && SUCCEEDED(CreateErrorInfo(&create))) {
    create->SetDescription(info.bstrDescription);
    create->QueryInterface(&error);
  }
  // The strings Invoke put into EXCEPINFO belong to its caller. They are freed before the throw,
  // once the description has been handed to the error object.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  throw _com_error(code, error);
}

// Calls a member of the control by dispatch id; the arguments in order.
_variant_t Call(IDispatch* control, DISPID member, WORD kind, std::vector<_variant_t> arguments = {}) {
  // Invoke expects the last argument first: for kSave, element 0 is the trailing zero and element
  // 4 the target name. These are plain VARIANT copies that own nothing; their strings stay valid
  // because `arguments` lives until the function returns.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  // A property put must pass its new value as an argument named DISPID_PROPERTYPUT; the other
  // kinds of call name none.
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = kind == DISPATCH_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), put ? &named : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  _variant_t result;
  // Zeroed because a call can fail without filling it; RaiseControlError then finds null strings,
  // which SysFreeString accepts.
  EXCEPINFO info{};
  const HRESULT hr = control->Invoke(member, IID_NULL, 0, kind, &params, result.GetAddress(), &info, nullptr);
  if (FAILED(hr)) RaiseControlError(hr, info);
  return result;
}

short Method(IDispatch* control, DISPID member, std::vector<_variant_t> arguments = {}) {
  return static_cast<short>(Call(control, member, DISPATCH_METHOD, std::move(arguments)));
}

// An unsigned number in C notation (decimal, 0x hexadecimal, leading-0
// octal); absent or not a number: 0.
unsigned long Number(CStringParam& parameters, const OLECHAR* name) {
  if (!parameters.HasArgument(name)) return 0;
  const std::string text = Narrow(parameters.GetArgument(name));
  char* end = nullptr;
  // Base 0 lets the prefix choose the notation: "1440", "0x5A0" and "02640" all give 1440. Text
  // after the digits is ignored, so "1440x" gives 1440 as well.
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  return end == text.c_str() ? 0 : value;
}

// A size as the result text writes it: truncated, within 32 bits.
unsigned Whole(double value) {
  // Written as a negated comparison so that NaN, like zero and negative sizes, ends as 0.
  if (!(value > 0)) return 0;
  // 2880.9 becomes 2880. The limit is applied before the cast, because converting a double beyond
  // the range of unsigned is undefined.
  return static_cast<unsigned>(std::min(std::trunc(value), double{std::numeric_limits<unsigned>::max()}));
}

// The white 1 x 1 rectangle drawn on a blank picture's contexts.
void DrawBlank(HDC dc, const RECT& rect) {
  SetMapMode(dc, MM_ANISOTROPIC);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetWindowOrgEx(dc, 0, 0, nullptr);
}

bool CopyReplacing(const _bstr_t& source, const _bstr_t& target) {
  // FALSE allows an existing target to be replaced. Temporary targets need this, as
  // GetTempFileNameA has already created them as empty files.
  return CopyFileA(static_cast<const char*>(source), static_cast<const char*>(target), FALSE) != FALSE;
}

}  // namespace

// What Export reads from the argument text.
struct FRWGraphicsExport::Request {
  _bstr_t type;
  unsigned long unitsPerInch = 0;
  unsigned long width = 0;
  unsigned long height = 0;
};

FRWGraphicsExport::FRWGraphicsExport() = default;

FRWGraphicsExport::~FRWGraphicsExport() { Release(); }

void FRWGraphicsExport::InitControl(bool byProgId) {
  // Only the first call does anything until Release resets the flag, so LoadPicture and
  // CreateBlankPicture can call this each time without losing the control.
  if (initialized_) return;
  SetMetafile(nullptr);
  unreadable_ = false;
  currentFile_ = _bstr_t();
  deleteOnRelease_ = false;
  IDispatchPtr control;
  if (byProgId) {
    CLSID clsid{};
    Check(CLSIDFromProgID(vorm::win::ToUtf16(kControlProgId).c_str(), &clsid));
    IUnknownPtr object;
    Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                     IUnknown::iid, reinterpret_cast<void**>(&object)));
    Check(object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&control)));
  } else {
    _com_ptr_t<IClassFactory> factory;
    // The class factory is used directly, and InitNew gives the new object its initial state
    // before it is asked for the dispatch interface that all later calls go through.
    Check(CoGetClassObject(kControlClsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid,
                                     reinterpret_cast<void**>(&factory)));
    _com_ptr_t<IOleObject> object;
    Check(factory->CreateInstance(nullptr, IOleObject::iid, reinterpret_cast<void**>(&object)));
    _com_ptr_t<IPersistMemory> persist;
    Check(object->QueryInterface(IPersistMemory::iid, reinterpret_cast<void**>(&persist)));
    Check(persist->InitNew());
    Check(object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&control)));
  }
  // Set only when every step has succeeded. A failed creation throws earlier and leaves
  // initialized_ false, so the next call tries again.
  control_ = control;
  initialized_ = true;
}

void FRWGraphicsExport::Release() {
  // Also frees the held metafile. Afterwards Control() raises E_UNEXPECTED until InitControl has
  // run again.
  DeleteCurrentFile();
  control_ = nullptr;
  initialized_ = false;
}

void FRWGraphicsExport::SetFile(const _bstr_t& file, bool deleteOnRelease) {
  // The earlier file goes first, deleted when it was temporary, so `file` must not name the
  // temporary file already held.
  DeleteCurrentFile();
  currentFile_ = file;
  deleteOnRelease_ = deleteOnRelease;
}

void FRWGraphicsExport::DeleteCurrentFile() {
  // The metafile may have been opened from this very file, so its handle is closed before the file
  // is deleted.
  SetMetafile(nullptr);
  if (deleteOnRelease_ && currentFile_.length() > 0) DeleteFileA(static_cast<const char*>(currentFile_));
  deleteOnRelease_ = false;
  currentFile_ = _bstr_t();
}

void FRWGraphicsExport::SetMetafile(HENHMETAFILE metafile) {
  // The handle held so far is freed here, so callers must neither keep using it nor pass the same
  // handle in again.
  if (metafile_) DeleteEnhMetaFile(metafile_);
  metafile_ = metafile;
}

void FRWGraphicsExport::LoadMetafile() {
  SetMetafile(currentFile_.length() > 0 ? GetEnhMetaFileA(static_cast<const char*>(currentFile_)) : nullptr);
}

void FRWGraphicsExport::LoadPicture(const _bstr_t& file, bool deleteOnRelease) {
  // Must come before SetFile: on its first run it forgets the current file and its deletion flag.
  InitControl(false);
  unreadable_ = false;
  SetFile(file, deleteOnRelease);
  short result = 0;
  try {
    result = Method(Control(), kLoad, {static_cast<const OLECHAR*>(file), short{0}, 0, 1});
  } catch (const _com_error& error) {
    // Just this one error turns into a state: the current file stays set and Export copies it
    // instead of asking the control to save. Other errors go on to the caller, with the file still
    // recorded so that a temporary one is deleted later.
    if (error.Error() != kControlCannotRead) throw;
    unreadable_ = true;
    return;
  }
  if (result != 0) throw FRWException(kFRWMsgGenericError, file);
}

void FRWGraphicsExport::CreateBlankPicture() {
  InitControl(false);
  // The blank picture replaces the current one, and with it its file.
  DeleteCurrentFile();
  unreadable_ = false;
  Method(Control(), kCreateBlank, {1.0f, 1.0f, kTrueColour});
  const RECT rect{0, 0, 1, 1};
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC recorder = CreateEnhMetaFileA(display, nullptr, &rect, "");
  DrawBlank(recorder, rect);
  // Closing the recording yields the metafile handle, which this object now owns. With it,
  // WriteWmf and WriteEmf can write the blank picture although there is no current file.
  SetMetafile(CloseEnhMetaFile(recorder));
  try {
    const LONG context = static_cast<LONG>(Call(Control(), kStartDrawing, DISPATCH_METHOD));
    // The control answers the device context as a 32-bit number. Going through DWORD widens it
    // with zeros instead of its sign, so 0x81010A2B does not turn into 0xFFFFFFFF81010A2B.
    DrawBlank(reinterpret_cast<HDC>(static_cast<ULONG_PTR>(static_cast<DWORD>(context))), rect);
    Method(Control(), kEndDrawing);
  } catch (const _com_error&) {
    DeleteDC(display);
    throw;
  }
  DeleteDC(display);
}

// The codes that the writers save with map back to their own words: 15 to WMF, 10 to JPG, 75 to
// PNG and 84 to BMP.
const char* FRWGraphicsExport::FormatCodeName(short code) {
  switch (code) {
    case 2: return kTypeGif;
    case 6:
    case 14:
    case 74:
    case 84: return kTypeBmp;
    case 10:
    case 21:
    case 23: return kTypeJpg;
    case 15: return kTypeWmf;
    case 75: return kTypePng;
    case 116: return kTypeEmf;
    default: return kTypeUnlisted;
  }
}

_bstr_t FRWGraphicsExport::GetFormatName() {
  return FormatCodeName(static_cast<short>(Call(Control(), kPictureFormat, DISPATCH_PROPERTYGET)));
}

_bstr_t FRWGraphicsExport::FullPath(const _bstr_t& file) {
  char buffer[MAX_PATH];
  const DWORD length = GetFullPathNameA(static_cast<const char*>(file), MAX_PATH, buffer, nullptr);
  // When the buffer is too small, the call answers the size it would need and not a usable path,
  // so such a length counts as failure just as 0 does.
  if (length == 0 || length >= MAX_PATH) return _bstr_t();
  return _bstr_t(buffer);
}

_bstr_t FRWGraphicsExport::GetTargetFileName(CStringParam& parameters) {
  // A Path counts only in File; Dir and Name come from File, or from the
  // segment selected before when there is no File.
  const bool hasFile = parameters.HasSegment(u"File");
  // The selection stays on File after the return, so a caller must have read what it needs from
  // its own segment before.
  if (hasFile) parameters.SelectSegment(u"File");
  if (hasFile && parameters.HasArgument(u"Path")) {
    const _bstr_t path = parameters.GetArgument(u"Path");
    if (!frw::PathStaysInItsFolder(Narrow(path))) CannotSave(path);
    return path;
  }
  const bool hasDir = parameters.HasArgument(u"Dir");
  const std::string dir = hasDir ? Narrow(parameters.GetArgument(u"Dir")) : std::string();
  // Path wins over Dir and Name. A Name without a Dir is not used: the picture then goes to a
  // temporary file in the system's folder.
  if (hasDir && parameters.HasArgument(u"Name")) {
    const std::string name = Narrow(parameters.GetArgument(u"Name"));
    std::string target;
    if (!frw::NameStaysInFolder(dir, name, &target)) CannotSave(_bstr_t((dir + "/" + name).c_str()));
    return _bstr_t(target.c_str());
  }
  // No target named: a new temporary file rather than a refusal, so that the
  // caller always learns from the result where the picture went.
  char folder[MAX_PATH];
  if (!hasDir) GetTempPathA(MAX_PATH, folder);
  char name[MAX_PATH];
  // The 0 makes the call find an unused name and create the file at once, so no other process can
  // be given the same name. `folder` is filled only when there is no Dir.
  if (GetTempFileNameA(hasDir ? dir.c_str() : folder, kTempPrefix, 0, name) == 0)
    CannotSave(_bstr_t(hasDir ? dir.c_str() : folder));
  return _bstr_t(name);
}

_bstr_t FRWGraphicsExport::ExportAs(const char* type, const _bstr_t& file, const _bstr_t& arguments) {
  _bstr_t text = arguments;
  // "|" separates segments: "File(Dir='/tmp')" with type PNG becomes
  // "File(Dir='/tmp')|Format(Type='PNG')", and an empty text becomes "Format(Type='PNG')".
  if (text.length() > 0) text += "|";
  text += _bstr_t("Format(Type='") + type + "')";
  return Export(file, text);
}

_bstr_t FRWGraphicsExport::Export(const _bstr_t& file, const _bstr_t& arguments) {
  Request request;
  // Optional, so that the reader can be built inside the try, where its errors are translated, and
  // still be used after it.
  std::optional<CStringParam> parameters;
  try {
    parameters.emplace(arguments);
    parameters->SelectSegment(u"Format");
    request.type = parameters->GetArgument(u"Type");
  } catch (const CStringParamError& error) {
    throw FRWException(static_cast<unsigned long>(error.code), "");
  }
  // The numbers are read while Format is selected; GetTargetFileName below may move the selection
  // to File.
  request.unitsPerInch = Number(*parameters, u"UnitsPerInch");
  request.width = Number(*parameters, u"Width");
  // A Height counts only beside a Width. "Format(Type='PNG' Height='720')" keeps the picture's own
  // height.
  if (parameters->HasArgument(u"Width")) request.height = Number(*parameters, u"Height");

  // A file name given by the caller wins: the File segment is then not consulted, nor are its
  // folder checks applied.
  const _bstr_t target = file.length() > 0 ? file : GetTargetFileName(*parameters);
  const double unitsPerInch = request.unitsPerInch ? request.unitsPerInch : kDefaultUnitsPerInch;
  double width = request.width, height = request.height, ownWidth = 0, ownHeight = 0;

  // Neither the requested type nor a resize applies on this path, and the picture's own size stays
  // 0. Without a requested size the result therefore says Width=0 Height=0; with Width 100 it says
  // Width=100 Height=0 OrigWidth=0 OrigHeight=0.
  if (unreadable_) {
    // The control keeps this picture as it is: the file goes on unchanged.
    if (!(currentFile_ == target) && !CopyReplacing(currentFile_, target)) CannotSave(target);
  } else {
    // Looked up before the control is touched. A word without a writer, such as "GIF", which
    // occurs only in results, is refused with message 504.
    const Writer writer = WriterFor(request.type);
    if (!writer) CannotSave(target);
    IDispatch* control = Control();
    // The control's resize mode is changed just for this export; the old value is put back before
    // the picture is written and also when the resize is refused.
    const _variant_t mode = Call(control, kResizeMode, DISPATCH_PROPERTYGET);
    Call(control, kResizeMode, DISPATCH_PROPERTYPUT, {kResizeModeForExport});
    // The control measures in inches: a picture 2 inches wide at 1440 units per inch has an own
    // width of 2880.
    ownWidth = static_cast<float>(Call(control, kWidthInches, DISPATCH_PROPERTYGET)) * unitsPerInch;
    ownHeight = static_cast<float>(Call(control, kHeightInches, DISPATCH_PROPERTYGET)) * unitsPerInch;
    if (!request.width) width = ownWidth;
    if (!request.height) height = ownHeight;
    if (request.width || request.height) {
      // A missing side keeps its own size, so proportions may change: a picture of 2880 x 1440
      // units with Width 720 is resized to 0.5 x 1 inch.
      const short resized = Method(control, kResize,
                                   {static_cast<float>(width / unitsPerInch), static_cast<float>(height / unitsPerInch),
                                    kResizeSmooth});
      if (resized != 0) {
        Call(control, kResizeMode, DISPATCH_PROPERTYPUT, {mode});
        CannotSave(target);
      }
    }
    Call(control, kResizeMode, DISPATCH_PROPERTYPUT, {mode});
    if ((this->*writer)(target) != 0) CannotSave(target);
  }

  // The result names what was written, as its content shows.
  char text[160];
  // Compared as whole numbers, so a difference in the fraction alone does not count as a resize. A
  // picture of 2880 x 1440 written at 720 x 1440 reports OrigWidth=2880 OrigHeight=1440 as well.
  // Five numbers of ten digits make the longer text 116 characters, which fits the buffer.
  if (Whole(width) == Whole(ownWidth) && Whole(height) == Whole(ownHeight))
    std::snprintf(text, sizeof text, "File()|Format(Width=%u Height=%u UnitsPerInch=%u)", Whole(width), Whole(height),
                  Whole(unitsPerInch));
  else
    std::snprintf(text, sizeof text, "File()|Format(Width=%u Height=%u OrigWidth=%u OrigHeight=%u UnitsPerInch=%u)",
                  Whole(width), Whole(height), Whole(ownWidth), Whole(ownHeight), Whole(unitsPerInch));
  CStringParam result{_bstr_t(text)};
  // The path is set through the argument object and not printed into the buffer, so its length is
  // not bounded by the buffer.
  result.SetSegmentArgument(u"File", u"Path", target);
  result.SetSegmentArgument(u"Format", u"Type", _bstr_t(ContentTypeName(target)));
  return result.ToText();
}

FRWGraphicsExport::Writer FRWGraphicsExport::WriterFor(const _bstr_t& type) {
  const struct {
    const char* word;
    Writer writer;
  } kWriters[] = {
      {kTypeWmf, &FRWGraphicsExport::WriteWmf}, {kTypeEmf, &FRWGraphicsExport::WriteEmf},
      {kTypeJpg, &FRWGraphicsExport::WriteJpg}, {kTypePng, &FRWGraphicsExport::WritePng},
      {kTypeBmp, &FRWGraphicsExport::WriteBmp}, {kTypeAsIs, &FRWGraphicsExport::WriteAsIs},
  };
  for (const auto& w : kWriters)
    if (type == w.word) return w.writer;
  // Export takes null as an unknown type and refuses it before anything is written.
  return nullptr;
}

int FRWGraphicsExport::WriteWmf(const _bstr_t& target) {
  // A metafile is held after CreateBlankPicture or once LoadMetafile has opened the current file;
  // it is then converted directly, without the control.
  if (metafile_) return WritePlaceableMetafile(target);
  const int written = SaveThroughControl(target, kSaveFormatWmf, kTrueColour, 0);
  if (written != 0) CloseClipboard();
  return written;
}

int FRWGraphicsExport::WriteEmf(const _bstr_t& target) {
  // The opened metafile stays held after this call, so a later WriteWmf uses it too, until the
  // current file changes.
  if (!metafile_) LoadMetafile();
  if (!metafile_) return kNotWritten;
  HENHMETAFILE copy = CopyEnhMetaFileA(metafile_, static_cast<const char*>(target));
  if (!copy) return kNotWritten;
  // Frees only the handle of the copy; the file that CopyEnhMetaFileA wrote remains.
  DeleteEnhMetaFile(copy);
  return 0;
}

int FRWGraphicsExport::WriteJpg(const _bstr_t& target) {
  return SaveThroughControl(target, kSaveFormatJpeg, kTrueColour, kJpegQualityFactor);
}

int FRWGraphicsExport::WritePng(const _bstr_t& target) {
  return SaveThroughControl(target, kSaveFormatPng, kTrueColour, 0);
}

int FRWGraphicsExport::WriteBmp(const _bstr_t& target) {
  return SaveThroughControl(target, kSaveFormatBmp, kTrueColour, 0);
}

int FRWGraphicsExport::WriteAsIs(const _bstr_t& target) {
  if (currentFile_.length() == 0) return kNotWritten;
  // The picture is already where it was asked for, and a file cannot be copied onto itself.
  if (currentFile_ == target) return 0;
  return CopyReplacing(currentFile_, target) ? 0 : kNotWritten;
}

// The held metafile as a placeable Windows metafile: its frame in 1440ths
// of an inch in the header, then its records for the display.
int FRWGraphicsExport::WritePlaceableMetafile(const _bstr_t& target) {
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(metafile_, sizeof header, &header);
  // Without a buffer the call only answers the number of bytes needed; 0 means that the metafile
  // cannot be converted.
  const UINT size = GetWinMetaFileBits(metafile_, 0, nullptr, MM_ANISOTROPIC, display);
  // The extra byte keeps the buffer from being empty when the size is 0; the resize below cuts it
  // off, so that just the records are written.
  std::vector<BYTE> records(size + 1);
  const bool converted = size != 0 && GetWinMetaFileBits(metafile_, size + 1, records.data(), MM_ANISOTROPIC, display);
  DeleteDC(display);
  records.resize(size);
  RECT frame{};
  // rclFrame counts hundredths of a millimetre, 2540 to the inch, so an edge at 2540 becomes 1440.
  // A frame that FrameInUnits refuses stops the expression before any file is written.
  const bool written = converted && vorm::win::FrameInUnits(header.rclFrame, kDefaultUnitsPerInch, &frame) &&
                       vorm::win::WritePlaceableMetafile(Narrow(target), frame, kDefaultUnitsPerInch, records);
  CloseClipboard();
  return written ? 0 : kNotWritten;
}

int FRWGraphicsExport::SaveThroughControl(const _bstr_t& target, short format, short bitsPerPixel, short quality) {
  // A nonzero answer and a COM error end alike as kNotWritten, so callers of Export see message
  // 504 with the target name and not the control's own error.
  try {
    return Method(Control(), kSave, {static_cast<const OLECHAR*>(target), format, bitsPerPixel, quality, short{0}}) == 0
               ? 0
               : kNotWritten;
  } catch (const _com_error&) {
    return kNotWritten;
  }
}

IDispatch* FRWGraphicsExport::Control() {
  // Raised before InitControl has run or after Release, so that no caller invokes a member on a
  // null pointer.
  if (!control_) _com_issue_error(E_UNEXPECTED);
  return control_;
}
