// Binding legacy domain libraries and sending them requests: see
// domainlibrary.h.
#include "remote/legacy/domainlibrary.h"

#include <array>
#include <cstring>
#include <iostream>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "platform/win/files.h"
#include "platform/win/messagebox.h"
#include "platform/win/modules.h"
#include "remote/legacy/queryreply.h"

namespace vorm::legacy {

namespace {

struct DomainLibraryCache {
  std::array<DomainLibraryEntry, kDomainLibraryLimit> entries;
  int used = 0;
  DomainLibraryEntry empty;
};

DomainLibraryCache& Cache() {
  static DomainLibraryCache cache;
  return cache;
}

// The reply buffer each library handed out last. The library owns it and
// frees whatever pointer it is handed at its next call, so the client gives
// that pointer back instead of a null one (a null one would leave every
// reply allocated for good). Kept per library function rather than per
// domain name: two names may share one library, and forgetting the bound
// names for a test must not lose a buffer the library still holds. A plain
// table that is never destroyed, so the last buffers stay in view of the
// leak check at exit.
struct HeldReply {
  QueryFunction query;
  char* reply;
};
HeldReply g_heldReplies[kDomainLibraryLimit];

char*& HeldReplyOf(QueryFunction query) {
  for (HeldReply& held : g_heldReplies) {
    if (held.query == query) return held.reply;
    if (held.query == nullptr) {
      held.query = query;
      return held.reply;
    }
  }
  // Only a process that forgot its bound names can bind more libraries than
  // the table holds: their replies are then left to the library.
  static char* spare = nullptr;
  spare = nullptr;
  return spare;
}

void LogBindingFailure(const VormStatus& status) {
  std::cerr << "*** VormInformationQuery::makeQuery: " << status.getText().c_str() << std::endl;
}

// A domain name comes from a description file or a library's reply: one
// that holds a separator or is a relative folder name would lead the
// library path out of the domains folder, and the library found there
// would be loaded and run though nobody installed it as a domain. Such a
// name names no library.
bool CanNameLibrary(const VormString& domain) {
  const std::string& s = domain.str();
  return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\") == std::string::npos &&
         s.find('\0') == std::string::npos;
}

void ShowLoadFailure(const std::string& path) {
  const EnvironmentVariable area("DebugArea");
  if (area.getValue() != "RSCHEMA") return;
  const std::string text = "The following library did not load: " + path + ".\nThe error message: " +
                           vorm::win::LastLoaderError();
  ShowMessage(text.c_str(), MB_OK);
}

}  // namespace

std::string LegacyDomainsFolder(bool& defined) {
  const EnvironmentVariable home(LoadResourceString(kResHomeVariable));
  defined = home.isDefined() && !home.getValue().isEmpty();
  if (!defined) return std::string();
  // Windows spells the one folder "domains" and "DOMAINS"; here the
  // folder's own spelling is used for both.
  const std::string base = home.getValue().str();
  const std::string entry = vorm::win::FindEntryIgnoringCase(base, "domains");
  return base + "/" + (entry.empty() ? std::string("domains") : entry);
}

const DomainLibraryEntry& ResolveDomainLibrary(const VormString& domain, VormStatus& status) {
  DomainLibraryCache& cache = Cache();
  cache.empty.name.clear();
  for (int i = 0; i < cache.used; ++i)
    if (cache.entries[i].name == domain) return cache.entries[i];
  if (cache.used == kDomainLibraryLimit) {
    status = VormStatus(kStatusNotAvailable, kMsgTooManyDomainLibraries, domain);
    // Logged as every other binding failure is: the request's status is
    // shown once, and the log would otherwise not say why the domain's
    // requests fail.
    LogBindingFailure(status);
    return cache.empty;
  }
  const std::string fileName = ToUpper(domain).str() + ".DLL";
  bool defined = false;
  const std::string folder = LegacyDomainsFolder(defined);
  std::string entry;
  const std::string libraryFile = vorm::win::LinuxLibraryName(fileName);
  if (defined && CanNameLibrary(domain)) entry = vorm::win::FindEntryIgnoringCase(folder, libraryFile);
  if (entry.empty()) {
    // The text names the file looked for (in any case of its letters).
    status = VormStatus(kStatusNotAvailable, FormatResourceString(kMsgDomainLibraryNotFound, VormString(fileName),
                                                                  VormString(folder), VormString(libraryFile)));
    LogBindingFailure(status);
    return cache.empty;
  }
  const std::string path = folder + "/" + entry;
  DomainLibraryEntry& bound = cache.entries[cache.used++];
  bound.name = domain;
  bound.query = nullptr;
  if (HMODULE module = LoadLibraryA(path.c_str())) {
    bound.query = reinterpret_cast<QueryFunction>(GetProcAddress(module, "Query"));
    return bound;
  }
  ShowLoadFailure(path);
  status = VormStatus(kStatusNotAvailable, kMsgDomainLibraryNotLoaded, VormString(fileName), VormString(folder));
  LogBindingFailure(status);
  return cache.empty;
}

void VormInformationQuery::makeQuery(const VormString& domain, const VormString& request, QueryReply& reply,
                                     VormStatus& status) {
  reply.reset();
  const DomainLibraryEntry& entry = ResolveDomainLibrary(domain, status);
  if (!status.isOk()) return;
  std::string line = request.str();
  if (line.find('\n') == std::string::npos) line += '\n';
  if (entry.query == nullptr) {
    status = VormStatus(kStatusNotAvailable, kMsgDomainLibraryWithoutQuery, domain);
    return;
  }
  // Cleared, so that a library that writes no header is read as one whose
  // header is wrong rather than as whatever the stack held.
  char header[kHeaderBufferSize] = {};
  char*& held = HeldReplyOf(entry.query);
  int length = 0;
  entry.query(line.c_str(), header, &held, &length);
  header[kHeaderBufferSize - 1] = '\0';
  ReadQueryAnswer(header, held, length, domain, request, reply, status);
}

void ResetDomainLibraryCache() {
  DomainLibraryCache& cache = Cache();
  for (DomainLibraryEntry& entry : cache.entries) entry = DomainLibraryEntry();
  cache.used = 0;
}

int BoundDomainLibraryCount() { return Cache().used; }

}  // namespace vorm::legacy
