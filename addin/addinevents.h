// What the application events of the word processor do for the add-in,
// besides the handlers of the add-in object: the first-time initialisation
// and the treatment of a system document. Internal to the add-in shell.
#pragma once

#include <string>

namespace vorm::addin {

// Runs once per process (AddInStarted): the character-set handler, the
// resource library and the start-up of the COM road. AddInStarted is set
// even when a step fails; each step reports its own failures.
void RunFirstTimeInitialisation();
// Readies the add-in for a command that the word processor runs: a command
// of the macro template's menu may run before any document of the system
// started the add-in (the template loaded by hand over another document).
// Returning at once then, as before, would leave a menu that does nothing
// and says nothing, so the start is made here. Runs the first-time initialisation then, once the add-in's texts are
// loaded; texts that a start could not load are loaded again. False when
// the command cannot run: the texts cannot be loaded (the loading said why,
// and the add-in stays unstarted) or the start failed (said here). The
// add-in-library road started by wdAutoOpen is left as it is.
bool StartForCommand();
// The customization context, the comment marks' style and two settings of
// the word processor, for the active document.
void PrepareSystemView();
// True for a COMMENTS field that showing the commands as text left in a
// document: its code has the form "COMMENTS  [" + initials + number + "]"
// and its result names one of the nine command keywords (not LINK). The
// author's own COMMENTS fields never match, even when their text holds a
// keyword: they are the author's content, which opening must not delete.
bool IsLeftoverCommandField(long type, const std::string& code, const std::string& result);
// True when the text holds one of the nine command keywords, case counting.
bool HoldsCommandKeyword(const std::string& text);

}  // namespace vorm::addin
