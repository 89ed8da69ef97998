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
    const int k = ToUpper(documentPath).indexOf(ToUpper(genSuffix));
    if (k > 0) {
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

int DisplayProgressPosition(int steps, int entries) { return entries > 0 ? steps * 80 / entries + 20 : 20; }

VormStatus WriteDisplayPicture(VormReportDocument& report, const VormString& pictureText, const VormGraphic& picture,
                               const PictureFormatRecord& placement, bool inPlace, int regionLength) {
  VormStatus status;
  if (!report.switchToReport(status).isOk()) return status;
  if (inPlace) {
    const int at = Cursor();
    Select(at, at + regionLength);
    DeleteSelection();
    TypeParagraph();
  }
  const bool saveGraphics = ToUpper(EnvironmentVariable("SaveGraphics").getValue()) == "TRUE";
  report.insertPicture(status, pictureText, picture, saveGraphics, !inPlace, placement);
  report.switchToTemplate();
  return status;
}
