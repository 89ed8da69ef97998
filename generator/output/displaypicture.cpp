// DISPLAY pictures: names, formats and the insertion into the report.
#include "generator/output/displaypicture.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "base/system/graphic.h"
#include "document/checks.h"
#include "document/windowsservices.h"
#include "generator/output/reportdocument.h"
#include "generator/output/wordsteps.h"

using namespace vorm::generator;

namespace {

constexpr int kFormatJpg = 3;
constexpr int kFormatAsIs = 7;

}  // namespace

VormString PictureBaseName(const VormString& documentPath, const VormString& genSuffix) {
  VormString base = documentPath;
  if (!genSuffix.isEmpty()) {
    // Only the file's name is searched: a folder whose name holds the
    // suffix must not cut the path.
    const int name = documentPath.str().find_last_of('/') == std::string::npos
                         ? 0
                         : static_cast<int>(documentPath.str().find_last_of('/')) + 1;
    const int k = ToUpper(documentPath).indexOf(ToUpper(genSuffix), name);
    if (k > name) {
      base.truncateAt(k);
      base.append(".doc");
    }
  }
  base.append(".9987");
  return base;
}

VormString PlaceholderPicturePath() {
  VormString path = EnvironmentVariable(LoadResourceString(kResHomeVariable)).getValue();
  path.append("/placehld.wmf");
  return path;
}

bool IsPlaceholderPicture(const VormString& text) { return ToUpper(text).indexOf("PLACEHLD") >= 0; }

VormString PictureErrorName(const VormString& pictureText, const VormString& sourceName,
                            const VormString& attributeName) {
  VormString name = LoadResourceString(kMsgPictureNotEvaluated);
  name.append(" ");
  if (!IsPlaceholderPicture(pictureText)) {
    name.append(pictureText);
    return name;
  }
  name.append(sourceName);
  name.append(".");
  name.append(attributeName);
  return name;
}

void ChoosePictureFile(VormGraphic& graphic, PictureDomain domain, const VormString& baseName) {
  switch (domain) {
    case PictureDomain::DataServices:
      graphic.setFormat(IsWindowsVersion52() || IsWindowsVersion6() ? kFormatJpg : kFormatAsIs);
      graphic.setFilename("");
      break;
    case PictureDomain::Bridge:
      graphic.setFormat(kFormatJpg);
      graphic.setFilename("");
      break;
    case PictureDomain::Local:
      graphic.setFilename(baseName);
      break;
  }
}

int GraphicFlagsOf(int graphicOption) { return graphicOption == 0 || graphicOption == 1 ? graphicOption : 2; }

PictureFormatRecord TemplatePicturePlacement(int start, int end, bool border) {
  Select(start, end);
  PictureFormatRecord placement;
  ReadPictureFormat(placement, true, true);
  placement.border = border;
  return placement;
}

int DisplayProgressPosition(int steps, int entries) { return entries > 0 ? steps * 80 / entries + 20 : 20; }

VormStatus WriteDisplayPicture(VormReportDocument& report, const VormString& pictureText, const VormGraphic& picture,
                               const PictureFormatRecord& placement, bool inPlace, int regionLength) {
  VormStatus status;
  if (!report.switchToReport(status).isOk()) return status;
  const bool saveGraphics = ToUpper(EnvironmentVariable("SaveGraphics").getValue()) == "TRUE";
  VormGraphic inserted = picture;
  if (!saveGraphics) {
    // Linked: to a copy beside the report, never to the domain's own file.
    VormString link;
    status = report.keepPictureBeside(picture.getFilename(), link);
    if (!status.isOk()) {
      report.switchToTemplate();
      return status;
    }
    inserted.setFilename(link);
  }
  // Within the document the picture takes the place of the region's copy
  // where it stands, in its paragraph, as a value's text does: no
  // paragraph is started before it and none removed after it. Started and
  // removed, the picture left the text before it in a paragraph of its
  // own and ran the paragraph after it into its own, and in a table row's
  // last cell the break removed was the row's end, which stopped the run.
  if (inPlace) {
    const int at = Cursor();
    Select(at, at + regionLength);
    DeleteSelection();
  }
  report.insertPicture(status, pictureText, inserted, saveGraphics, placement);
  report.switchToTemplate();
  return status;
}
