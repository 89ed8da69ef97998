// Numbered message texts. Every user-visible text of the add-in is a numbered
// string of the resource library `vorm.rsc` (a UTF-8 file of
// "number<TAB>text" lines, where \n, \t and \\ stand for a line feed, a tab
// and a backslash). Until it is loaded, and for numbers it lacks, the texts
// come from the library's own table (base/resources.cpp).
// A number found nowhere gives the empty text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/vormstring.h"

VormString LoadResourceString(unsigned id);
// The message with "%1" (and "%2", "%3") replaced by the inserts.
VormString FormatResourceString(unsigned id, const VormString& insert1);
VormString FormatResourceString(unsigned id, const VormString& insert1, const VormString& insert2);
VormString FormatResourceString(unsigned id, const VormString& insert1, const VormString& insert2,
                                const VormString& insert3);
// The caption of every message box: kMsgBoxCaption.
VormString MessageCaption();

namespace vorm::base {

// Replaces the loaded texts by those of the file at `path`. False, with the
// loaded texts unchanged, when the file cannot be read.
bool LoadResourceStrings(const std::string& path);
// Finds the resource library: `home`/domains/vorm.rsc, else
// `resourceFolder`/vorm.rsc, and loads it. Never the bare name from the
// current folder: the texts are data of the installation, and a file planted
// where a program happens to run must not supply them. `candidate` receives
// the last path tried (the bare name when neither folder is given).
bool LoadResourceLibraryFrom(const VormString& home, const VormString& resourceFolder, VormString& candidate);
// Forgets the loaded texts (the library's own table stays). For tests.
void ResetResourceStrings();

// Replaces "%1" to "%9" and "%A" to "%Z" by the first to the 35th insert; a
// place without an insert becomes "?", a null insert leaves it empty. A "%"
// followed by anything else stays as it is. Multibyte characters are copied
// whole, so a trail byte is never taken for a "%".
VormString FormatMessageText(const VormString& text, std::initializer_list<const char*> inserts);

// The most of a quoted text a message shows, in bytes.
inline constexpr std::size_t kQuotedTextLimit = 400;
// A text a message quotes (a template's command text or a value from it, a
// tool's words about it): whole up to kQuotedTextLimit bytes, else cut there
// (never inside a UTF-8 character) and ended with "…", so that a message
// stays readable whatever a template holds.
std::string QuotedText(std::string_view text);

}  // namespace vorm::base
