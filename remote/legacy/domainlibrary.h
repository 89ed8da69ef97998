// The legacy domain libraries: each legacy domain is served by a shared
// library in the domains folder that exports one C function, Query. This
// binds a domain's library on its first request (at most 32 for the
// process, never unloaded) and sends requests through it.
//
// Failures are statuses, never exceptions: a library that is missing, does
// not load or lacks Query gives kStatusNotAvailable with a message naming
// it; a 33rd domain is refused the same way; a garbled answer is read as
// queryreply.h says.
#pragma once

#include <string>

#include "base/vormstring.h"

class VormStatus;

namespace vorm::legacy {

class QueryReply;

// Query(request, header, reply, length), the C calling convention.
using QueryFunction = void (*)(const char* request, char* header, char** reply, int* length);

// Domains beyond this many distinct names are refused a library.
inline constexpr int kDomainLibraryLimit = 32;

struct DomainLibraryEntry {
  VormString name;
  QueryFunction query = nullptr;  // null when the library did not load or lacks Query
};

// The domains folder: the entry "domains" of VORM_HOME, found ignoring case
// (the description files and the libraries share it). Empty, with `defined`
// false, when VORM_HOME is not set.
std::string LegacyDomainsFolder(bool& defined);

// The domain's entry, binding its library on first use. On failure the
// status says why and an entry without a function is returned. The status
// is not cleared first.
const DomainLibraryEntry& ResolveDomainLibrary(const VormString& domain, VormStatus& status);

class VormInformationQuery {
 public:
  // Sends one request line to the domain's library; a request without a
  // newline gets one. The reply holds the text, the status any failure
  // (an error it already held stops the request before it is sent).
  static void makeQuery(const VormString& domain, const VormString& request, QueryReply& reply, VormStatus& status);
};

// Forgets every bound domain name, for tests. The libraries stay loaded and
// keep their last replies (see makeQuery).
void ResetDomainLibraryCache();
int BoundDomainLibraryCount();

}  // namespace vorm::legacy
