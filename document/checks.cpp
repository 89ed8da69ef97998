#include "document/checks.h"

#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordfonts.h"
#include "wordops/wordpictures.h"
#include "wordops/wordproperties.h"
#include "wordops/wordselection.h"
#include "wordops/wordviews.h"
#include "wordops/wordwindows.h"
#include "base/charset/characterhandler.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/settingstore.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "base/system/graphic.h"
#include "document/cursorhelpers.h"
#include "platform/win/files.h"
#include "platform/win/messagebox.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"

bool StripReportExtension = false;

namespace {


VormString g_commentFontName;

VormString AttachedLower() { return ToLower(AttachedTemplateName()); }

// The user's default language as the word processor numbers languages, from
// the language setting (the platform has no call for it).
LONG UserDefaultLanguage() {
  const VormString setting = ToLower(vorm::base::ReadLanguageSetting());
  if (setting == "jpn") return 0x0411;
  if (setting == "chs") return 0x0804;
  if (setting == "cht") return 0x0404;
  if (setting == "kor") return 0x0412;
  return 0x0409;
}

}  // namespace

bool IsGeneratedReport() {
  if (!TemplateAttached()) return false;
  const VormString propertyName = LoadResourceString(kResReportPropertyName);
  const VormString propertyValue = LoadResourceString(kResReportPropertyValue);
  if (!propertyName.isEmpty() && !propertyValue.isEmpty() && GetCustomDocumentProperty(propertyName) == propertyValue)
    return true;
  // The suffix setting's name is a message of the resource library; GenSuffix
  // is what it names.
  VormString settingName = LoadResourceString(kResSuffixSettingName);
  if (settingName.isEmpty()) settingName = "GenSuffix";
  VormString suffix = EnvironmentVariable(settingName).getValue();
  if (suffix.isEmpty()) suffix = "Rpt";
  const VormString caption = ActiveWindowCaption();
  int dot = caption.indexOf('.');
  if (dot < 0) dot = caption.length();
  return dot >= suffix.length() && caption.indexOf(suffix) == dot - suffix.length();
}

bool TemplateAttached() {
  if (AlternativeTemplateAttached()) return true;
  if (AttachedLower() == "vorm.dot") return true;
  return InstallAddInByName("vorm.dot");
}

bool AlternativeTemplateAttached() {
  const VormString name = AttachedLower();
  if (name == "portal.dot") return true;
  if (InstallAddInByName("portal.dot")) return true;
  if (name == "helmsway.dot") return true;
  return InstallAddInByName("helmsway.dot");
}

VormString AttachedTemplateName() { return GetAttachedTemplateName(); }

bool ActiveDocumentHasComments() {
  try {
    Word::CommentsPtr comments;
    GetActiveDocumentComments(comments);
    return comments->GetCount() >= 1;
  } catch (const _com_error&) {
    return false;
  }
}

bool DocumentWasSaved() {
  // The word processor refuses the last-save time of a document never saved.
  // A file whose properties do not say when it was saved was saved all the
  // same: the document came from it.
  try {
    if (!GetDocumentLastSavedTime().isEmpty()) return true;
  } catch (const _com_error&) {
    // No last-save time: the file decides.
  }
  try {
    return ActiveDocumentHasFile();
  } catch (const _com_error&) {
    return false;
  }
}

bool HasUnconvertedComments() { return HasNonCommandComment(); }

bool IsValidDocumentId(int) { return true; }

bool IsValidDocumentName(const VormString&) { return true; }

void ActivateDocumentWindow(VormStatus& status, const VormString& fileName) {
  VormString name = fileName;
  const int dot = [&] {
    int last = -1;
    for (int at = name.indexOf('.'); at >= 0; at = name.indexOf('.', at + 1)) last = at;
    return last;
  }();
  if (dot >= 0 && StripReportExtension) {
    VormString extension = name;
    extension.removeLeading(dot + 1);
    if (ToLower(extension) == "doc") name.truncateAt(name.length() - 4);
  }
  if (!ActivateWindowByCaption(name)) status = VormStatus(kStatusEmpty, kMsgNoWindowForDocument);
}

// The question offers Yes, No and Cancel, and a file whose status cannot be
// read answers Cancel: either way nothing is saved, and Cancel tells the
// caller that the user (or the failure) stopped the save, not that the user
// chose to keep the file and go on.
int SaveDocumentConfirmingOverwrite(const VormString& fileName, VormStatus& status, bool confirm) {
  int answer = IDYES;
  if (confirm) {
    const DWORD attributes = GetFileAttributes(fileName.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !CanOpenFile(fileName, vorm::base::kFileModeRead)) {
        ShowResourceMessage(kMsgFileStatusFailed, MB_OK | MB_ICONEXCLAMATION);
        return IDCANCEL;
      }
      answer = ShowFormattedMessage(kMsgOverwriteQuestion, fileName.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
      if (answer != IDYES) return answer;
    }
  }
  status = SaveActiveDocumentAs(fileName, 0);
  return answer;
}

void OpenDocumentByName(const VormString& fileName, bool readOnly) {
  OpenWordDocument(fileName, readOnly);
}

VormString ActiveDocumentName() { return GetActiveDocumentName(false); }

VormString ActiveWindowCaption() {
  try {
    return GetActiveWindowCaption();
  } catch (const _com_error&) {
    return VormString();
  }
}

void ShowWordApplication() {
  if (IsWordVisible()) return;
  Word::_ApplicationPtr app = CurrentWordApplication();
  app->PutVisible(VARIANT_TRUE);
  app->Activate();
}

bool FontFromLanguageIdWanted() {
  return ToUpper(EnvironmentVariable("SetFontFromLanguageId").getValue()) == "TRUE";
}

void SetFontFromLanguageId() { SetFontFromLanguageId(FontFromLanguageIdWanted()); }

void SetFontFromLanguageId(bool wanted) {
  if (!wanted) return;
  if (MaxCharacterBytes() <= 1) return;
  if (g_commentFontName.isEmpty()) g_commentFontName = FindFontForLanguage(UserDefaultLanguage());
  if (!g_commentFontName.isEmpty()) SetSelectionFontName(g_commentFontName);
}

void BookmarkCommand152(int position, const VormString& name) {
  VormStatus ignored;
  MoveCursorTo(ignored, position);
  WordBasicCommand168Option152(name);
}

void BookmarkCommand645(const VormString& name) { WordBasicCommand168Option645(name); }

void BookmarkCommand11(const VormString& name) { WordBasicCommand168Option11(name); }

void ReadPictureFormat(PictureFormatRecord& record, bool withFlags, bool withCrops) {
  if (GetShowFieldCodes()) SetShowFieldCodes(false);
  record = PictureFormatRecord();
  record.flags = withFlags ? ~0u : 0u;
  GetInlinePictureSize(record.width, record.height);
  if (withCrops) GetInlinePictureCrop(record.cropLeft, record.cropRight, record.cropTop, record.cropBottom);
}

void ApplyPictureFormat(const VormGraphic& graphic, const PictureFormatRecord& record) {
  if (GetShowFieldCodes()) SetShowFieldCodes(false);
  if (record.border) SetInlinePictureBorder();
  // A template region without a picture has no size to give.
  if (graphic.getFlags() != 1 || record.width <= 0 || record.height <= 0) return;
  SizeInlinePicture(record.width, record.height, 0, 0, record.cropLeft, record.cropRight, record.cropTop,
                    record.cropBottom, false, false);
}

namespace vorm::document {

void ResetCheckState() {
  g_commentFontName.clear();
  StripReportExtension = false;
}

}  // namespace vorm::document
