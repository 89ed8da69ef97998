// The request road's own work on the page's XML document: the save of the
// page, the error page and the merge of two pages. A failing document call
// comes back as the status.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "platform/msxml/msxml.h"

namespace vorm::webgen {

// Saves the document where it was loaded from.
void SavePageDocument(MSXML::IXMLDOMDocument* document, VormStatus& status);
// Inserts the children of the source page's first body division into the
// target's, before child `index` (at the end when there is none).
void MergePageBodies(MSXML::IXMLDOMDocument* target, MSXML::IXMLDOMDocument* source, long index, VormStatus& status);

// Fills the error-page template with the heading and one paragraph per
// record and saves it to `target`.
void WriteErrorPage(const std::string& templatePath, const VormString& heading, const std::vector<VormString>& records,
                    const std::string& target, VormStatus& status);

}  // namespace vorm::webgen
