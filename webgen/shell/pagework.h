// What the request road calls of the page work that lives elsewhere: the
// XML document's load and save, the conversion of Word's HTML, command
// discovery and the generation passes. Until those parts are built each
// answers a failed status that says "not available", so a request ends with
// an error page instead of pretending to have generated anything.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "platform/com/comdef.h"

namespace vorm::webgen {

class ErrorReport;

// Loads the file into the document; false with the parser's text.
bool LoadPageDocument(IDispatch* document, const std::string& fileName, std::string& parseError);
// Saves the document where it was loaded from.
void SavePageDocument(IDispatch* document, VormStatus& status);
// Rewrites Word's HTML in the file as well-formed XML (VML kept).
void ConvertWordHtml(const std::string& fileName, VormStatus& status);
// Turns the document's Word comments into command spans and saves it.
void BuildQuerySpans(IDispatch* document, VormStatus& status);
// Inserts the children of the source page's first body division into the
// target's, before child `index` (at the end when there is none).
void MergePageBodies(IDispatch* target, IDispatch* source, long index, VormStatus& status);

// Fills the error-page template with the heading and one paragraph per
// record and saves it to `target`.
void WriteErrorPage(const std::string& templatePath, const VormString& heading, const std::vector<VormString>& records,
                    const std::string& target, VormStatus& status);

// The generation of one request over the loaded page (the driver's passes).
struct PageGenerationInput {
  IDispatch* document = nullptr;
  std::string pagePath;
  std::string domainName;
  std::string objectIds;
  bool interactive = false;
};
void RunPageGeneration(const PageGenerationInput& input, ErrorReport& report, VormStatus& status);

}  // namespace vorm::webgen
