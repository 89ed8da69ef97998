// Reading a page the word processor saved as HTML into the XML document:
// the load with its error text, and the conversion that rewrites such a
// page, byte by byte, into text an XML parser accepts. What later passes
// need of Word's markup stays as markers: "<!--list=true-->" where a list
// paragraph's downlevel bullet was, `<!-- nbsp="True"-->` for an empty
// paragraph, "<!--nbsp;-->" for a non-breaking space before "</o:p>", and
// the VML pictures (with keepVml). A paragraph (p, h1 to h6, li) whose text
// holds blanks between two tags gets xml:space="preserve", so that the
// load, which drops text of white space only, keeps them; the blanks it
// starts or ends with, which no browser shows, go.
//
// Entities become character references (the five of XML stay as they are),
// so the page reads in any encoding; a non-breaking space in the text is
// kept as "&#160;". Word's guillemets around a placeholder become "<<" and
// ">>" (as "&lt;&lt;" and "&gt;&gt;").
//
// The file is replaced whole (a new file renamed over it) or left as it
// was; the blank lines after the last "</html>" are cut, nothing else.
//
// Where this differs from a plain byte-for-byte rewrite in place, and why:
// - a non-breaking space in the text is kept ("&#160;") instead of dropped,
//   so "a&nbsp;b" stays two words;
// - every HTML entity becomes a character reference instead of passing
//   unchanged, since an XML parser knows only the five of XML;
// - a paragraph with blanks between two tags gets xml:space="preserve" and
//   loses only the blanks at its ends, since the load drops text of white
//   space only and the words would run together;
// - the file is replaced through a new file renamed over it, so a failed
//   write never leaves a cut page;
// - only the blank lines after the last "</html>" are cut, so a page whose
//   script or comment holds "</html>" keeps what follows it;
// - a page without "charset=" is declared UTF-8 when its bytes are UTF-8,
//   else windows-1252, and a page without "</html>" is kept whole;
// - an attribute without a value ("<td nowrap>") gets its own name as value,
//   the form XML reads and browsers take for the same: the name alone left
//   the page unreadable;
// - a byte-order mark at the page's start goes, since the declaration put
//   in front of the page must be its first bytes;
// - the declared encoding, the value after "charset=", ends at a quote, ";",
//   a blank or ">", so that "<meta charset=utf-8>" does not run on into the
//   page, and a value in quotes ("<meta charset="utf-8">") begins after its
//   opening quote: ended at that quote it declared the encoding "", which
//   no reader loads;
// - a file that cannot be read or written is reported with its name and the
//   system's reason, so that the message says which file.
#pragma once

#include <cstddef>
#include <string>

#include "base/status.h"

namespace MSXML {
struct IXMLDOMDocument;
}

namespace vorm::webgen {

// Loads `fileName` into `document`; false when the parser refused it, with
// `errorText` = the reason, then (when the line is known) a line end, "Error
// on line L, position P in "URL".\n" and "Source text: TEXT". The parser
// gives its reason without a line end of its own: one goes before the
// position, so that the two do not run together.
bool LoadTemplateDocument(MSXML::IXMLDOMDocument* document, const std::string& fileName, std::string& errorText);

// How the conversion reads a file: into memory, or mapped, so that a page
// of many megabytes is not copied into new memory first. Mapped only where
// no other program shortens the file while it is read, such as a page in a
// working folder of its own (platform/win/webpagefiles.h): reading past a
// mapped file's new end would stop the process.
enum class PageReading { kIntoMemory, kMappedPrivate };

// Rewrites the file as well-formed XML; true when it was rewritten. The
// status is reset first; a file that does not exist gives
// kStatusDocumentNotOpened with an empty text, any other failure to read or
// write it kStatusCommandFailed with the system's reason. The new file is
// written as the conversion goes, `stretch` bytes at a time, not made whole
// in memory first; it holds the text ConvertWordHtmlText gives.
bool ConvertWordHtml(const std::string& fileName, VormStatus& status, bool keepVml = true,
                     PageReading reading = PageReading::kIntoMemory, std::size_t stretch = std::size_t{1} << 18);

// The conversion of a page's text alone.
std::string ConvertWordHtmlText(const std::string& page, bool keepVml);

}  // namespace vorm::webgen
