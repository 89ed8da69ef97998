// Document properties: a custom property of the active document by name,
// adding a custom text property, and the descriptive built-in properties of
// an open document. Failures are raised as _com_error unless a function
// says otherwise.
#pragma once

#include "base/system/summaryinfodoc.h"
#include "base/vormstring.h"

// The value of the active document's custom property of that name (letter
// case aside) as text; "" when there is none.
VormString GetCustomDocumentProperty(const VormString& name);
// A custom text property, not linked to content.
void AddCustomDocumentProperty(const VormString& name, const VormString& value);
// Title, subject, author, keywords and comments of the open document with
// Word's 1-based index (0: the active document); a property Word cannot
// give stays "". The application name and the template stay empty.
SummaryInfoRecord ReadOpenDocumentSummary(int index);
// For the summary reader of the base library: the record of the document
// of that full name when it is open in Word; false when it is not (or the
// add-in is not connected).
bool OpenDocumentSummaryFromWord(const VormString& path, SummaryInfoRecord& record);
