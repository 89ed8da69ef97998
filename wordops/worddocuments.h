// The open documents: their names, finding and listing them, the template
// a document is attached to; opening and saving documents and the default
// save format. Names are compared ignoring letter case. Failures are raised
// as _com_error unless a function says otherwise.
#pragma once

#include <vector>

#include "base/status.h"
#include "base/vormstring.h"

// The active document's full name (folder and file) and name; raised when
// no document is open.
VormString GetActiveDocumentFullName();
VormString GetActiveDocumentShortName();
// The full name (`full`) or the name; "" when Word refuses (no document, the
// add-in not connected).
VormString GetActiveDocumentName(bool full);
// True and the document's 1-based index when an open document has that
// full name, else false and index 0.
bool FindOpenDocument(const char* fullName, int& index);
// True when the open document of that full name holds unsaved changes;
// false when it is saved or not open.
bool OpenDocumentHasChanges(const char* fullName);
// Appends the full name of every open document, in Word's order.
void ListOpenDocuments(std::vector<VormString>& names);
// The name of the template the active document is attached to; "" when
// Word refuses it.
VormString GetAttachedTemplateName();
// True when an open document made from that template holds more than its
// final paragraph mark.
bool TemplateDocumentHasText(const VormString& templateName);

// Opens a document (it becomes the active one).
void OpenWordDocument(const VormString& file, bool readOnly);
// Saves the active document under the file name in its own format; a
// failure (no document open included) is kStatusServerError, the word
// processor's refusal, with Word's description (which names the file and
// the system's reason), never raised.
// (`format` is not passed on: every caller saves in the document format.)
VormStatus SaveActiveDocumentAs(const VormString& file, int format);

// What a save was for, named when it fails.
enum class SaveStep { kReport, kTemplate, kPreviousCopy, kPage };
// A save that failed, as the user is told and the log keeps it: the step's
// message ("The report FILE could not be saved: REASON"; for a web page
// FILE is the page's, in the message every road that makes a page gives),
// REASON the word processor's, which names the system's: the disk full, a
// read-only folder, a file too large. The status is kStatusCommandFailed;
// the line is written to the log (std::cerr) here.
VormStatus SaveFailure(SaveStep step, const VormString& file, const VormString& reason);
// Saves the active document under its own name (or with Save when it was
// never saved); false when the save failed.
bool SaveActiveDocumentUnderItsName();
// Saves the active document as a web page under `file` (or its own name)
// with the extension replaced by ".htm". With `deleteComments` the saved
// page holds no comments: they are deleted only once the open document has
// become the web page, so the document it was saved from keeps them. A name
// without an extension is refused (E_INVALIDARG).
void SaveActiveDocumentAsWebPage(bool deleteComments, const VormString& file);
// The name of the web page of `file`: its extension replaced by ".htm"; a
// name without an extension is refused (E_INVALIDARG).
VormString WebPageNameOf(const VormString& file);
VormString GetDefaultSaveFormat();
void SetDefaultSaveFormat(const char* format);
