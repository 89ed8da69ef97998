// Values and pictures of bridge artifacts (values.h).
#include "remote/bridge/values.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/status.h"
#include "base/system/graphic.h"
#include "platform/bridge/locatortext.h"
#include "platform/com/oleauto.h"
#include "platform/win/processfiles.h"
#include "remote/pictures/picturefolder.h"

namespace vorm::remote {
namespace {

namespace fs = std::filesystem;

struct FormatWord {
  int code;
  const char* word;
};
// The request's word for a requested format; others ask for "wmf".
constexpr FormatWord kRequestWords[] = {{VormGraphic::Jpg, "jpg"}, {VormGraphic::Gif, "gif"}, {VormGraphic::Bmp, "bmp"},
                                        {VormGraphic::Png, "png"}, {7, "asis"}};
// The format of an answer's file by its extension.
constexpr FormatWord kAnswerFormats[] = {{VormGraphic::Eps, "eps"}, {VormGraphic::Mif, "mif"},
                                         {VormGraphic::Wmf, "wmf"}, {VormGraphic::Jpg, "jpg"},
                                         {VormGraphic::Gif, "gif"}, {VormGraphic::Bmp, "bmp"},
                                         {VormGraphic::Png, "png"}};
constexpr unsigned kUnitsPerInch = 1000;

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

const char* RequestWord(int code) {
  for (const FormatWord& each : kRequestWords)
    if (each.code == code) return each.word;
  return "wmf";
}

int AnswerFormat(const std::string& path) {
  std::size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  for (const FormatWord& each : kAnswerFormats)
    if (strcasecmp(each.word, extension.c_str()) == 0) return each.code;
  return VormGraphic::Undefined;
}

VormStatus PictureStatus(const VormString& detail) {
  return VormStatus(kStatusNotAvailable, LoadResourceCString(kMsgDataServiceError),
                    LoadResourceCString(kMsgBridgeRenderingPicture), detail);
}

// A new empty file of a fresh name in the folder (remote/pictures), which
// the bridge writes over; named after this process, so that the next run
// removes it when this one is killed before it removed it itself.
std::string NewBridgePictureFile(const std::string& folder, const std::string& word) {
  const std::string extension = strcasecmp(word.c_str(), "asis") == 0 ? "" : "." + word;
  const std::string path = NewPictureFile(folder, vorm::win::ProcessTaggedName(kDrawnPicturePrefix), extension);
  if (path.empty()) throw PictureStatus(VormString(("no new file can be made in " + folder).c_str()));
  return path;
}

IBridgePictureFormatPtr ChooseFormat(IBridgeArtifact* artifact, const std::string& word) {
  IBridgePictureFormatCollectionPtr formats = artifact->GetType()->GetPictureFormats();
  IBridgePictureFormatPtr fallback;
  for (long i = 0, count = formats ? formats->GetCount() : 0; i < count; ++i) {
    IBridgePictureFormatPtr format = formats->GetItem(_variant_t(i));
    const std::string name = Text(format->GetName());
    if (strcasecmp(name.c_str(), word.c_str()) == 0) return format;
    if (strcasecmp(name.c_str(), "WMF") == 0) fallback = format;
  }
  return fallback;
}

std::string AnswerEntry(const std::vector<vorm::bridge::TextSegment>& answer, const char* segment, const char* key) {
  for (const vorm::bridge::TextSegment& each : answer)
    if (each.name == segment)
      if (const std::string* value = each.find(key)) return *value;
  char text[128];
  std::snprintf(text, sizeof text, "%s(%s) ", segment, key);
  throw VormStatus(kStatusNotAvailable, LoadResourceCString(kMsgDataServiceError),
                   LoadResourceCString(kMsgBridgeOpeningObject), VormString(text), LoadResourceCString(kMsgBridgeAnswerLacks));
}

bool Inside(const std::string& path, const std::string& folder) {
  std::error_code error;
  fs::path file = fs::weakly_canonical(path, error);
  if (error) return false;
  fs::path base = fs::weakly_canonical(folder, error);
  if (error) return false;
  auto [end, rest] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  return end == base.end() && rest != file.end();
}

long Number(const std::string& text) {
  try {
    return std::stol(text);
  } catch (const std::logic_error&) {
    return 0;
  }
}

}  // namespace

std::string VariantToText(const VARIANT& value, bool& isDate, std::string& dateText) {
  isDate = false;
  char text[64];
  // The whole type word: an array or a reference of any type is no text.
  switch (value.vt) {
    case VT_I2:
      std::snprintf(text, sizeof text, "%i", static_cast<int>(value.iVal));
      return text;
    case VT_I4:
      std::snprintf(text, sizeof text, "%i", static_cast<int>(value.lVal));
      return text;
    case VT_R4:
      std::snprintf(text, sizeof text, "%f", static_cast<double>(value.fltVal));
      return text;
    case VT_R8:
      std::snprintf(text, sizeof text, "%f", value.dblVal);
      return text;
    case VT_DATE: {
      isDate = true;
      SYSTEMTIME time{};
      if (VariantTimeToSystemTime(value.date, &time)) {
        std::tm parts{};
        parts.tm_year = time.wYear - 1900;
        parts.tm_mon = time.wMonth - 1;
        parts.tm_mday = time.wDay;
        parts.tm_hour = time.wHour;
        parts.tm_min = time.wMinute;
        parts.tm_sec = time.wSecond;
        parts.tm_wday = time.wDayOfWeek;
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %A", &parts);
        dateText = text;
      }
      _variant_t converted;
      if (FAILED(VariantChangeType(&converted.GetVARIANT(), &value, 0, VT_BSTR))) return {};
      return Text(_bstr_t(converted.bstrVal, true));
    }
    case VT_BSTR:
      return Text(_bstr_t(value.bstrVal, true));
    case VT_BOOL:
      return value.boolVal ? "True" : "False";
    case VT_UI1:
      return std::string(1, static_cast<char>(value.bVal));
    default:
      return {};
  }
}

VormGraphic RenderBridgePicture(IBridgeArtifact* artifact, const VormGraphic& requested, const VormString& userData,
                                const std::string& documentPath) {
  try {
    if (artifact == nullptr) _com_issue_error(E_POINTER);
    const std::string word = RequestWord(requested.getFormat());
    const bool callersFolder = !requested.getFilename().isEmpty();
    std::string folder;
    if (callersFolder) {
      folder = requested.getFilename().str();
      std::error_code error;
      fs::create_directories(folder, error);
    } else {
      // The domain's own folder, as the data-service domains have theirs:
      // an empty USER_DATA is an error rather than a folder at /temp.
      folder = MakeDomainPictureFolder(userData, Text(artifact->GetDomain()->GetName()), documentPath);
    }
    const std::string path = NewBridgePictureFile(folder, word);
    // A picture that fails (the render, or an answer refused below) takes
    // its file away, and the domain's own folder when that leaves it empty.
    MadePictureFile made(path, callersFolder ? std::string() : folder);

    vorm::bridge::TextSegment format{"Format", {}};
    if (requested.getFlags() == 1) {
      GraphicSize inches = requested.getSize().convertTo(Inches);
      format.keys.emplace_back("Width", std::to_string(static_cast<unsigned>(inches.getWidth() * kUnitsPerInch)));
      format.keys.emplace_back("Height", std::to_string(static_cast<unsigned>(inches.getHeight() * kUnitsPerInch)));
    }
    format.keys.emplace_back("UnitsPerInch", std::to_string(kUnitsPerInch));
    const std::string request =
        "Default()|" + vorm::bridge::FormatSegment({"File", {{"Path", path}}}) + "|" + vorm::bridge::FormatSegment(format);

    std::string answerText = Text(artifact->RenderPicture(ChooseFormat(artifact, word), _bstr_t(request.c_str())));
    std::vector<vorm::bridge::TextSegment> answer = vorm::bridge::ParseSegments(answerText);

    VormGraphic graphic = requested;
    const std::string written = AnswerEntry(answer, "File", "Path");
    if (!Inside(written, folder)) throw PictureStatus(VormString((std::string(LoadResourceCString(kMsgBridgePictureOutsideFolder).c_str()) + written).c_str()));
    const long unitsPerInch = Number(AnswerEntry(answer, "Format", "UnitsPerInch"));
    if (unitsPerInch <= 0) throw PictureStatus(LoadResourceCString(kMsgBridgeNoUnitsPerInch));
    GraphicSize size;
    size.setUnit(Inches);
    size.setWidth(static_cast<float>(Number(AnswerEntry(answer, "Format", "Width"))) / unitsPerInch);
    size.setHeight(static_cast<float>(Number(AnswerEntry(answer, "Format", "Height"))) / unitsPerInch);
    graphic.setFilename(written.c_str());
    graphic.setFormat(AnswerFormat(written));
    graphic.setSize(size);
    made.keep();
    return graphic;
  } catch (const _com_error& error) {
    throw PictureStatus(Text(error.Description()).c_str());
  } catch (const vorm::bridge::LocatorSyntaxError& error) {
    throw VormStatus(kStatusNotAvailable, LoadResourceCString(kMsgUnexpectedError),
                     LoadResourceCString(kMsgBridgeRenderingPicture), error.what());
  }
}

}  // namespace vorm::remote
