// FRWGraphicsExport: the framework's picture conversion. It takes a picture
// that a tool wrote to a file (or a blank picture) and writes it as a
// placeable Windows metafile, an enhanced metafile, a JPEG, PNG or BMP file,
// or passes it on unchanged, answering an argument text that names the
// written file, its size and its type:
//   File(Path='/tmp/qyx1A.tmp')|Format(Height='1440' Type='PNG' UnitsPerInch='1440' Width='2880')
// Raster work goes through the imaging control ("LtServer.ltproxy.1",
// driven by dispatch id); metafiles through the Windows layer.
//
// Requests are argument texts too: Format(Type=... Width=... Height=...
// UnitsPerInch=...) and, when the caller names no file, File(Path=...) or
// File(Dir=... Name=...), or File(Dir=...) for a new temporary file there
// (the system's temporary folder without Dir), created exclusively with
// the prefix "qyx".
//
// Failures: a picture that cannot be loaded raises FRWException 514 with the
// file name; every failure to write raises 504 "Cannot save graphic" with
// the target name; an argument text that does not parse raises the
// reader's code (1, 2 or 3) as message number. Failures of the control's
// creation and unexpected errors of the control are COM errors.
//
// Sound behaviour kept beyond what the export did before:
//   - a target taken from the argument text stays in the folder it names:
//     a ".." component, an absolute Name beside a Dir, or a symbolic link
//     leading out of that folder is refused with 504 before anything is
//     written, since the text comes from outside and must not write
//     elsewhere;
//   - a request that names no target file (no Path, no Dir and Name) is
//     written to a new temporary file, not refused, so that the caller
//     always learns from the result where the picture went;
//   - the result's Type is the kind of the written file as its content
//     shows (WMF, EMF, JPG, PNG, BMP, GIF, else "Unlisted"), so a picture
//     the control could not read (a metafile, passed on unchanged) is named
//     for what it is, not "GIF" whatever it was, and the report shows it as
//     what it is;
//   - PNG and BMP are written with 24 bits per pixel, as JPEG is (four
//     bits, sixteen colours, would turn a diagram's fills, shades and
//     smoothed text into blotches);
//   - a metafile frame beyond the placeable header's 16 bits is refused
//     (504), never wrapped: wrapped, the header would give a wrong size;
//   - "ASIS" passes the current picture file on by copying it to the target
//     when that is another file (504 when there is no file to pass on),
//     where writing nothing would answer the name of a file that does not
//     exist.
#pragma once

#include "adapters/framework/stringparam.h"
#include "platform/com/comdef.h"
#include "platform/win/gdi.h"

class FRWGraphicsExport {
 public:
  // The type words of requests and results.
  static constexpr const char* kTypeWmf = "WMF";
  static constexpr const char* kTypeEmf = "EMF";
  static constexpr const char* kTypeJpg = "JPG";
  static constexpr const char* kTypePng = "PNG";
  static constexpr const char* kTypeBmp = "BMP";
  static constexpr const char* kTypeAsIs = "ASIS";
  static constexpr const char* kTypeGif = "GIF";
  static constexpr const char* kTypeUnlisted = "Unlisted";

  FRWGraphicsExport();
  ~FRWGraphicsExport();
  FRWGraphicsExport(const FRWGraphicsExport&) = delete;
  FRWGraphicsExport& operator=(const FRWGraphicsExport&) = delete;

  // Creates the imaging control once: by its ProgID, or in process as an
  // embedded object (initialised as new). Drops any metafile and forgets the
  // current file (without deleting it) first.
  void InitControl(bool byProgId);
  // Lets go of the current file (deleting it when temporary) and the control.
  void Release();
  bool IsInitialized() const { return initialized_; }

  void SetFile(const _bstr_t& file, bool deleteOnRelease);
  void DeleteCurrentFile();
  // Keeps `metafile` (owned from now on) in place of the one held.
  void SetMetafile(HENHMETAFILE metafile);
  // The current file opened as an enhanced metafile (none when it is not one).
  void LoadMetafile();

  // Loads a picture file into the control. A file the control keeps as it
  // is (a metafile) is marked unreadable and exported unchanged.
  void LoadPicture(const _bstr_t& file, bool deleteOnRelease);
  // A white picture of 1 x 1, in the control and as an enhanced metafile.
  void CreateBlankPicture();
  // The type word of the control's loaded picture.
  _bstr_t GetFormatName();
  // The type word of one of the control's format codes ("Unlisted" for a
  // code it has no word for).
  static const char* FormatCodeName(short code);
  bool Unreadable() const { return unreadable_; }

  // The absolute form of a name (at most MAX_PATH characters), else empty.
  static _bstr_t FullPath(const _bstr_t& file);
  // Where to write when the caller names no file (see above).
  _bstr_t GetTargetFileName(CStringParam& parameters);

  // Export with "Format(Type='<type>')" appended to the argument text.
  _bstr_t ExportAs(const char* type, const _bstr_t& file, const _bstr_t& arguments);
  // Writes the current picture as the argument text says; an empty file
  // name takes the target from the argument text. Answers the result text.
  _bstr_t Export(const _bstr_t& file, const _bstr_t& arguments);

  // The file-system adapter's names for the same steps: a picture file the
  // caller keeps, then the export in one type.
  void Open(const _bstr_t& file) { LoadPicture(file, false); }
  _bstr_t ExportWMF(const _bstr_t& file, const _bstr_t& arguments) { return ExportAs(kTypeWmf, file, arguments); }
  _bstr_t ExportJPG(const _bstr_t& file, const _bstr_t& arguments) { return ExportAs(kTypeJpg, file, arguments); }
  _bstr_t ExportPNG(const _bstr_t& file, const _bstr_t& arguments) { return ExportAs(kTypePng, file, arguments); }
  _bstr_t ExportBMP(const _bstr_t& file, const _bstr_t& arguments) { return ExportAs(kTypeBmp, file, arguments); }
  _bstr_t ExportAsIs(const _bstr_t& file, const _bstr_t& arguments) { return ExportAs(kTypeAsIs, file, arguments); }

 private:
  struct Request;
  using Writer = int (FRWGraphicsExport::*)(const _bstr_t& target);

  static Writer WriterFor(const _bstr_t& type);
  int WriteWmf(const _bstr_t& target);
  int WriteEmf(const _bstr_t& target);
  int WriteJpg(const _bstr_t& target);
  int WritePng(const _bstr_t& target);
  int WriteBmp(const _bstr_t& target);
  int WriteAsIs(const _bstr_t& target);
  int WritePlaceableMetafile(const _bstr_t& target);
  int SaveThroughControl(const _bstr_t& target, short format, short bitsPerPixel, short quality);
  IDispatch* Control();

  IDispatchPtr control_;
  HENHMETAFILE metafile_ = nullptr;
  bool unreadable_ = false;
  _bstr_t currentFile_;
  bool deleteOnRelease_ = false;
  bool initialized_ = false;
};
