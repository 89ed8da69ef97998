// Checks and small operations on the active document that the generator,
// the editors, the command-builder window and the exported entry points use
// before and during their work: telling a generated report from a template,
// making sure the macro template is there, existence checks, saving under a
// new name with an overwrite question, activating a window by document
// name, the font of comment text for multibyte languages, the bookmark
// commands, and a picture's format record. Word's failures are raised as
// _com_error unless an operation says otherwise.
#pragma once

#include "base/vormstring.h"

class VormGraphic;
class VormStatus;

// Reports and templates.
// A report: the macro template is attached and either the report's custom
// property is set, or the document's name before its first "." ends with the
// report suffix (setting GenSuffix, default "Rpt") and the suffix does not
// occur earlier.
bool IsGeneratedReport();
// "vorm.dot" (or one of the alternative templates) is attached, or found in
// the add-in list and loaded.
bool TemplateAttached();
// "portal.dot" or "helmsway.dot" attached, or found in the add-in list and loaded.
bool AlternativeTemplateAttached();
VormString AttachedTemplateName();
// At least one comment; false on any failure of the word processor.
bool ActiveDocumentHasComments();
// The document has been saved at least once: its last-save time is known,
// or it has a file (false also when the word processor cannot say).
bool DocumentWasSaved();
// Some comment's text is longer than one character and is not a stored
// command (no ":" as its second character).
bool HasUnconvertedComments();
bool IsValidDocumentId(int id);
bool IsValidDocumentName(const VormString& name);

// Documents and windows.
// Set by the generator when the word processor shows document names without
// their ".doc": window captions are then compared without it. Off at start.
extern bool StripReportExtension;
// Activates the window that shows the file; none: kStatusEmpty
// (kMsgNoWindowForDocument).
void ActivateDocumentWindow(VormStatus& status, const VormString& fileName);
// Saves the active document under the name. With `confirm` and an existing
// file, asks first (kMsgOverwriteQuestion: Yes, No, Cancel) and saves only on
// Yes; a file that cannot be read shows kMsgFileStatusFailed and answers
// IDCANCEL. Returns the answer (IDYES when nothing was asked); the save's status
// goes to `status`.
int SaveDocumentConfirmingOverwrite(const VormString& fileName, VormStatus& status, bool confirm);
void OpenDocumentByName(const VormString& fileName, bool readOnly);
VormString ActiveDocumentName();
// "" when there is no window.
VormString ActiveWindowCaption();
// Makes the word processor visible and active when it is hidden.
void ShowWordApplication();
// With the setting SetFontFromLanguageId "TRUE" (any case) and a multibyte
// character set: the selection gets the font that shows the user's default
// language (looked up once and kept for the process).
void SetFontFromLanguageId();
// The same when `wanted` (the setting as read once by the caller).
void SetFontFromLanguageId(bool wanted);
// Whether the SetFontFromLanguageId setting is TRUE.
bool FontFromLanguageIdWanted();

// The legacy bookmark command: add the bookmark at a position, go to it,
// delete it.
void BookmarkCommand152(int position, const VormString& name);
void BookmarkCommand645(const VormString& name);
void BookmarkCommand11(const VormString& name);

// A picture's format as the generator keeps it with the picture it writes:
// the flag word, the size in points and the four crops.
struct PictureFormatRecord {
  unsigned flags = 0;
  float width = 0, height = 0;
  float cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
  // The template's picture has its border on: the picture put in its place
  // gets one too.
  bool border = false;
};
// Reads the format of the selection's first picture (field codes hidden
// first, as the picture shows then): all flag bits with `withFlags`, the size,
// and the crops with `withCrops` (else they stay 0).
void ReadPictureFormat(PictureFormatRecord& record, bool withFlags, bool withCrops);
// Gives the selection's first picture the record's size and crops when the
// graphic asks for an explicit size (its flags are 1) and the record has a
// size; and its border when the record has one.
void ApplyPictureFormat(const VormGraphic& graphic, const PictureFormatRecord& record);

namespace vorm::document {

// Forgets the comment font and the name switch. For tests.
void ResetCheckState();

}  // namespace vorm::document
