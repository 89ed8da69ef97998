// Whole documents: making, saving and closing them, their unsaved and
// revision-tracking state, the template they are based on, closing empty
// "Document..." documents, the last-save time, and preparing a document
// for the remote report. Failures are raised as _com_error unless a
// function says otherwise.
#pragma once

#include "base/vormstring.h"
#include "platform/word/om/wordom.h"

// A new document from the normal template (it becomes the active one).
void AddBlankDocument();
void SaveActiveDocument();
// Word's SaveChanges option (0 discard, -1 save, -2 ask), in Word's own format.
void CloseActiveDocument(short saveOption);
bool IsActiveDocumentDirty();
// The active document's revision tracking.
void SetActiveDocumentFlag(bool flag);
bool GetActiveDocumentFlag();
// The built-in "time last saved" property as text; raised for a document
// never saved, which has none.
VormString GetDocumentLastSavedTime();
// True when the active document has a file: it was opened from one or saved
// to one (a new document has no path).
bool ActiveDocumentHasFile();

// True when the name of the template attached to `document` (null: the
// active document) is `templateName`, ignoring case; false also when the
// template or its name cannot be read.
bool DocumentTemplateIs(const VormString& templateName, Word::_Document* document);

// Closes, without saving, every open document that is empty and whose name
// begins with "Document".
void CloseBlankDocuments();
// Gives every comment mark the font of its style and hides it.
void RestyleAndHideCommentMarks();
// Updates the creation, print and save date fields, leaving the others.
void UpdateDateFields();
