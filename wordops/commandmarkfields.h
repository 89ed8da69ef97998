// Showing the template's commands in the running text: after every comment
// mark a COMMENTS field whose code is "COMMENTS  [" + initials + number +
// "]" shows the mark's text, formatted to stand out (a command mark field).
// Whether the commands are shown is read from the document each time.
// Failures are raised as _com_error.
#pragma once

// True when a field of the active document is a command mark field (a
// COMMENTS field whose code holds one of the command markers, "[OPEN",
// "[DISPLAY", ..., "[ENDLINK"). The selection is left as it was.
bool HasCommandMarkFields();
// `show`: puts a command mark field after every comment mark, unless the
// document already holds one. Not `show`: removes the command mark fields
// that directly follow comment marks. With the setting
// AddSpaceAfterAnnotation "TRUE", a blank follows each shown field (unless
// the text already goes on with one); hiding removes the blanks showing
// added (marked as not to be proofed) and never the author's own, so that
// showing and hiding again leaves the text as it was. The selection keeps
// its place in the text; the Comments summary property (which COMMENTS
// fields write) keeps its text, also when a step fails: it is the author's.
void ShowCommandMarkFields(bool show);
