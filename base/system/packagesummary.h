// The summary information of a document saved as an OOXML package: what
// the compound files keep in their summary stream, the package keeps in its
// core and extended properties parts. The template browser reads closed
// templates of both kinds through CSummaryInfoDoc, which asks here for a
// package.
//
// Fails quietly: a file that is not a package, or a package without
// readable core properties, gives false and leaves the record alone.
#pragma once

#include <string>

struct SummaryInfoRecord;

namespace vorm::base {

// True when the file begins with the zip signature of a package.
bool IsPackageFile(const std::string& path);

// Fills the record from the package's core properties (title, subject,
// creator, keywords, description) and extended properties (application,
// template), both found through the package's relationships. True when the
// core properties were read; missing properties give empty texts.
bool ReadPackageSummary(const std::string& path, SummaryInfoRecord& record);

}  // namespace vorm::base
