// Attribute values and pictures of artifacts (attributes.h).
#include "remote/kdvi/attributes.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "base/system/graphic.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "platform/win/processfiles.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/credentials.h"
#include "remote/kdvi/values.h"
#include "remote/pictures/picturefolder.h"

namespace vorm::kdvi {

namespace {

constexpr const char* kTrackerDomain = "MURREL";
constexpr const char* kUndefinedFileName = "<UNDEFINED>";
constexpr const char* kAsIs = "asis";
// The picture format taken when the one asked for is not the type's.
constexpr const char* kFallbackFormat = "wmf";
constexpr int kThousandthsPerUnit = 1000;
constexpr int kSizeGiven = 1;

struct FormatRow {
  int code;
  const char* word;
};
constexpr FormatRow kFormatWords[] = {{VormGraphic::Jpg, "jpg"}, {VormGraphic::Gif, "gif"}, {VormGraphic::Bmp, "bmp"},
                                      {VormGraphic::Png, "png"}, {7, kAsIs}};
constexpr FormatRow kExtensions[] = {{VormGraphic::Eps, "eps"}, {VormGraphic::Mif, "mif"}, {VormGraphic::Wmf, "wmf"},
                                     {VormGraphic::Jpg, "jpg"}, {VormGraphic::Gif, "gif"}, {VormGraphic::Png, "png"},
                                     {VormGraphic::Bmp, "bmp"}};

VormString DomainOfAttribute(const VormAttribute& attribute) { return attribute.getClass().getDomain().getName(); }

// The full path of a folder, or "" when it does not exist.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace

bool LiesInside(const std::string& file, const std::string& folder) {
  std::string realFolder = RealPath(folder);
  std::string realFile = RealPath(file);
  return !realFolder.empty() && !realFile.empty() && realFile.size() > realFolder.size() &&
         realFile.compare(0, realFolder.size(), realFolder) == 0 && realFile[realFolder.size()] == '/';
}

namespace {

void LogAttributeFailure(const VormAttribute& attribute, const char* command, const std::string& tail) {
  Log(Format("Unable to evaluate %s command for domain %s in function GetAttributeValue\nAttribute name : %s\n",
             VormString(command), DomainOfAttribute(attribute), attribute.getName()) +
      tail);
}

VormStatus AttributeFailure(const VormAttribute& attribute) {
  return VormStatus(kStatusNotAvailable, kMsgAttributeNotRead, DomainOfAttribute(attribute), attribute.getName());
}

// The core's failure: its own description, when it gave one, follows the
// message, so that the report and the page say why the value is missing
// (a file too large to read as text, with its size and the limit).
VormStatus CoreAttributeFailure(const VormAttribute& attribute, const _com_error& error) {
  VormStatus status = AttributeFailure(attribute);
  const VormString reason = MaskPasswordText(Text(error.Description()));
  if (!reason.isEmpty()) status.appendText(" " + reason.str());
  return status;
}

}  // namespace

const char* FormatWord(int formatCode) {
  for (const FormatRow& row : kFormatWords)
    if (row.code == formatCode) return row.word;
  return "wmf";
}

int FormatCodeOfExtension(const VormString& extension) {
  VormString lower = ToLower(extension);
  for (const FormatRow& row : kExtensions)
    if (lower == row.word) return row.code;
  return VormGraphic::Undefined;
}

namespace {

// A graphic made without a file name reads "<UNDEFINED>": no folder given.
bool NamesAFolder(const VormGraphic& graphic) {
  return !graphic.getFilename().isEmpty() && !(graphic.getFilename() == kUndefinedFileName);
}

// Throws the core's failure.
CoreValueText ReadValueText(IArtifact* artifact, const VormAttribute& attribute) {
  if (artifact == nullptr) _com_issue_error(E_POINTER);
  const VormClass cls = attribute.getClass();
  IPropertyPtr property;
  // The tracker's record types share property names with their own
  // meanings: always read from the artifact's own type there.
  if (strcasecmp(cls.getDomain().getName().c_str(), kTrackerDomain) != 0)
    property = IPropertyPtr(cls.findKdviProperty(attribute.getName()));
  if (!property) property = artifact->GetType()->GetProperties()->GetItem(_variant_t(attribute.getName().c_str()));
  return PropertyValueText(artifact, property);
}

VormAttributeValue ReadAttributeValue(IArtifact* artifact, const VormAttribute& attribute) {
  CoreValueText text = ReadValueText(artifact, attribute);
  VormAttributeValue value(attribute, VormValue(text.text, false));
  if (text.isDate) value.setLabel(text.dateSortText);
  return value;
}

void ReportAttributeFailure(const VormAttribute& attribute, const _com_error& error, VormStatus& status) {
  status = CoreAttributeFailure(attribute, error);
  LogAttributeFailure(attribute, "DISPLAY", Format("Exception message : %s\n", MaskPasswordText(Description(error))));
}

// A core that broke other than by a COM error: nothing more to say of it.
void ReportUnexpectedAttributeFailure(const VormAttribute& attribute, VormStatus& status) {
  status = AttributeFailure(attribute);
  LogAttributeFailure(attribute, "OPEN", std::string());
}

}  // namespace

// A text comes without a BSTR between, as the BSTR would read.
CoreValueText PropertyValueText(IArtifact* artifact, IProperty* property) {
  IArtifactTextPtr own(artifact);
  if (!own) return VariantToText(artifact->GetPropertyValue(property));
  _variant_t value;
  std::string text;
  BOOL isText = FALSE;
  vorm::remote::CheckResult(own->PropertyValueUtf8(property, &value.GetVARIANT(), &text, &isText), artifact,
                            IArtifact::iid);
  if (!isText) return VariantToText(value);
  CoreValueText out;
  out.text = VormString(std::move(text));
  return out;
}

VormAttributeValue GetAttributeValue(IArtifact* artifact, const VormAttribute& attribute, VormStatus& status) {
  try {
    return ReadAttributeValue(artifact, attribute);
  } catch (const _com_error& error) {
    ReportAttributeFailure(attribute, error, status);
  } catch (const std::exception&) {
    ReportUnexpectedAttributeFailure(attribute, status);
  }
  return VormAttributeValue();
}

// A text attribute's value is made as a text; the value of an attribute of
// another type is made as GetAttributeValue makes it, which logs the
// difference of types.
VormValue GetValue(IArtifact* artifact, const VormAttribute& attribute, VormStatus& status) {
  if (attribute.getType() != VormValue::String) return GetAttributeValue(artifact, attribute, status);
  try {
    CoreValueText text = ReadValueText(artifact, attribute);
    VormValue value(std::move(text.text), false);
    if (text.isDate) value.setLabel(text.dateSortText);
    return value;
  } catch (const _com_error& error) {
    ReportAttributeFailure(attribute, error, status);
  } catch (const std::exception&) {
    ReportUnexpectedAttributeFailure(attribute, status);
  }
  return VormValue();
}

// The folder is checked as it is made, where the plain road makes it without
// looking: a picture that cannot have its folder fails here, naming it,
// rather than later as the core's failure to write a file. The domain's own
// folder, and why an empty USER_DATA is an error: MakeDomainPictureFolder.
VormString PictureFolder(IArtifact* artifact, const VormGraphic& graphic) {
  if (NamesAFolder(graphic)) {
    std::string folder = graphic.getFilename().str();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw VormStatus(kStatusNotAvailable, kMsgTempFolderNotMade, VormString(folder));
    return VormString(folder);
  }
  return VormString(vorm::remote::MakeDomainPictureFolder(EnvironmentVariable("USER_DATA").getValue(),
                                                          Text(artifact->GetDomain()->GetName()).str(),
                                                          GetCurrentDocumentPath().str()));
}

namespace {

// The type's picture format named by `word`, else its WMF one, else none.
IPictureFormatPtr PictureFormatOf(IArtifact* artifact, const std::string& word) {
  IPictureFormatCollectionPtr formats = artifact->GetType()->GetPictureFormats();
  IPictureFormatPtr fallback;
  for (long i = 0; formats && i < formats->GetCount(); ++i) {
    IPictureFormatPtr format = formats->GetItem(_variant_t(i));
    VormString name = ToLower(Text(format->GetName()));
    if (name == word.c_str()) return format;
    if (name == kFallbackFormat && !fallback) fallback = format;
  }
  return fallback;
}

}  // namespace

// The format is asked of the core before the file is made: a call that
// fails then leaves no file behind.
IPictureFormatPtr PreparePictureExport(IArtifact* artifact, VormGraphic& graphic, LocatorPath& parameters,
                                       const VormString& folder) {
  const std::string word = FormatWord(graphic.getFormat());
  const bool asIs = word == kAsIs;
  IPictureFormatPtr format = PictureFormatOf(artifact, word);
  // Made exclusively under a name of our own choosing, with the mode the
  // umask gives (remote/pictures). Named after this process, so that the
  // next run removes it when this one is killed before it removed it itself.
  const std::string path = vorm::remote::NewPictureFile(
      folder.str(), vorm::win::ProcessTaggedName(kDrawnPicturePrefix), asIs ? "" : "." + word);
  if (path.empty()) throw VormStatus(kStatusNotAvailable, kMsgTempFolderNotMade, folder);
  graphic.setFilename(VormString(path));

  parameters.addSegment("File", false);
  parameters.setValue("File", "Path", path.c_str());
  parameters.addSegment("Format", false);
  if (graphic.getFlags() == kSizeGiven) {
    GraphicSize inches = graphic.getSize().convertTo(Inches);
    parameters.setValue("Format", "Width",
                        std::to_string(static_cast<unsigned>(inches.getWidth() * kThousandthsPerUnit)).c_str());
    parameters.setValue("Format", "Height",
                        std::to_string(static_cast<unsigned>(inches.getHeight() * kThousandthsPerUnit)).c_str());
  }
  parameters.setValue("Format", "UnitsPerInch", std::to_string(kThousandthsPerUnit).c_str());
  return format;
}

VormString CStringParamVal(const LocatorPath& path, const char* segment, const char* key) {
  if (!path.hasKey(segment, key)) {
    VormString details(std::string(segment) + "(" + key + ") " + LoadResourceCString(kMsgMissingInRenderResult).str());
    Log(Format("Error evaluating DISPLAY in function CStringParamVal.\nDetails : %s", details));
    VormStatus status(kStatusNotAvailable, kMsgRenderResultUnreadable);
    status.appendText(details);
    throw status;
  }
  std::string value;
  path.getValue(segment, key, value);
  return VormString(value);
}

void ReadRenderedPicture(const LocatorPath& result, VormGraphic& graphic) {
  VormString file = CStringParamVal(result, "File", "Path");
  graphic.setFilename(file);
  int dot = file.str().rfind('.') == std::string::npos ? -1 : static_cast<int>(file.str().rfind('.'));
  graphic.setFormat(FormatCodeOfExtension(dot < 0 ? VormString() : VormString(file.str().substr(dot + 1))));
  double units = std::atoi(CStringParamVal(result, "Format", "UnitsPerInch").c_str());
  double width = std::atoi(CStringParamVal(result, "Format", "Width").c_str()) / units;
  double height = std::atoi(CStringParamVal(result, "Format", "Height").c_str()) / units;
  graphic.setSize(GraphicSize(static_cast<float>(width), static_cast<float>(height), Inches));
}

void GetGraphicAttributeValue(IArtifact* artifact, const VormAttribute& attribute, const VormGraphic& requested,
                              VormAttributeValue& value, VormStatus& status) {
  try {
    if (artifact == nullptr) _com_issue_error(E_POINTER);
    VormGraphic graphic = requested;
    LocatorPath parameters("Default()");
    const bool callersFolder = NamesAFolder(graphic);
    VormString folder = PictureFolder(artifact, graphic);
    IPictureFormatPtr format = PreparePictureExport(artifact, graphic, parameters, folder);
    // A picture that fails leaves nothing in the temp folder, as a drawn one
    // leaves nothing once the run ends.
    vorm::remote::MadePictureFile made(graphic.getFilename().str(), callersFolder ? std::string() : folder.str());
    LocatorPath result(artifact->RenderPicture(format, _bstr_t(parameters.toText().c_str())));
    ReadRenderedPicture(result, graphic);
    // The report links or embeds the file the core names: one outside the
    // folder we chose could be any file of the user's, and is refused.
    if (!LiesInside(graphic.getFilename().str(), folder.str())) {
      Log(Format("Error evaluating DISPLAY in function GetGraphicAttributeValue\nThe picture file %s lies outside %s\n",
                 graphic.getFilename(), folder));
      throw VormStatus(kStatusNotAvailable, kMsgPictureOutsideFolder, graphic.getFilename());
    }
    value = VormAttributeValue(attribute, graphic);
    made.keep();
  } catch (const VormStatus& thrown) {
    status = thrown;
  } catch (const _com_error& error) {
    status = CoreAttributeFailure(attribute, error);
    LogAttributeFailure(attribute, "DISPLAY", Format("Exception message : %s\n", MaskPasswordText(Description(error))));
  } catch (int code) {
    status = AttributeFailure(attribute);
    LogAttributeFailure(attribute, "OPEN", "Exception id : " + std::to_string(code) + "\n");
  } catch (const std::exception&) {
    ReportUnexpectedAttributeFailure(attribute, status);
  }
}

}  // namespace vorm::kdvi
