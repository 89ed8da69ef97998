// The generation requests of the web-page generator: a file that holds a
// template Word saved as a web page is loaded (converted into well-formed
// XML first when it does not load), its Word comments become command spans,
// the generation runs over them and the page is saved over the same file.
// Failures go into the request's error report, which becomes an error page
// beside the page. An interactive request shows its progress, asks whether
// to open the error page, and opens the finished page; an unattended one
// shows no window at all.
//
// The login that object ids may end with (",UserName=...,Password=...") is
// taken off them before anything else sees them, handed to the data-service
// domains for this request alone, and forgotten when the request ends.
#pragma once

#include <string>

#include "base/status.h"

namespace vorm::webgen {

struct GenerationRequest {
  std::string fileName;
  std::string domainName;
  std::string objectIds;
  bool interactive = false;
};

// The whole road; failures end in the error page (and the log). The
// generation status: code 64 when the user cancelled the run.
VormStatus GeneratePage(const GenerationRequest& request);
// GeneratePage after the login was taken off the object ids.
VormStatus GenerateFromObjectIds(GenerationRequest request);

// Loads the file into the shared document, converting it when needed; true
// when a load succeeded. A failure is shown (interactive) and logged.
bool ConvertToXml(const std::string& fileName);
// ConvertToXml, then command discovery, which saves the page with its spans.
bool BuildCommandSpans(const std::string& fileName);
// Moves the body of one page into another before child `index` of its first
// body division, and saves the target. True when both pages loaded and the
// target was saved.
bool MergePages(const std::string& inFileName, const std::string& outFileName, long index);

// Takes the login items UserName and Password off a locator, wherever they
// stand, by name (quoted values understood; an unquoted Password value runs
// to the end of the text). True when a UserName item was there; any
// Password item is taken off in every case, so no password travels on: left
// in the object ids, it would be bound to an OPEN's argument by its place
// and kept in the page's command, and named in the error page and the log.
bool TakeLogin(std::string& objectIds, std::string& user, std::string& password);

// Resolves the non-breaking-space markers the conversion left in the page
// and cuts the blanks after its last "</html>". The file is replaced through
// a temporary file; false (the file untouched) when it cannot be read or
// written.
bool FixNonBreakingSpaces(const std::string& fileName);

// Opens a generated page or error page in the desktop's browser; only files
// ending in .htm or .html (letter case aside) are opened.
bool OpenInShell(const std::string& path);

}  // namespace vorm::webgen
