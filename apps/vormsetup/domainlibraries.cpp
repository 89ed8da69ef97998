// Linking the build's legacy domain libraries into the home (see
// domainlibraries.h).
#include "apps/vormsetup/domainlibraries.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/win/files.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

namespace fs = std::filesystem;

namespace vorm::setup {
namespace {

constexpr const char kLibraryPrefix[] = "lib";
constexpr const char kLibrarySuffix[] = ".so";
constexpr const char kDescriptionSuffix[] = ".dom";

bool ExportsQuery(const fs::path& library) {
  HMODULE module = LoadLibraryA(library.c_str());
  if (!module) return false;
  const bool found = GetProcAddress(module, "Query") != nullptr;
  FreeLibrary(module);
  return found;
}

// "ZeltRT" for "libZeltRT.so"; empty for any other name.
std::string DomainOfLibrary(const std::string& fileName) {
  const std::string prefix = kLibraryPrefix, suffix = kLibrarySuffix;
  if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
      fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return {};
  return fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
}

// The domains folder of the home, spelled as the add-in finds it.
fs::path DomainsFolder(const std::string& homeFolder) {
  const std::string found = vorm::win::FindEntryIgnoringCase(homeFolder, "domains");
  return fs::path(homeFolder) / (found.empty() ? std::string("domains") : found);
}

bool HasDescription(const fs::path& domains, const std::string& domain) {
  return !vorm::win::FindEntryIgnoringCase(domains.string(), domain + kDescriptionSuffix).empty();
}

// The domain libraries of the library folder, sorted by name.
std::vector<fs::path> DomainLibraries(const std::string& libraryFolder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(libraryFolder, ec)) {
    if (!entry.is_regular_file(ec) || DomainOfLibrary(entry.path().filename().string()).empty()) continue;
    if (ExportsQuery(entry.path())) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// True when `link` is a link that leads into the library folder.
bool IsOurLink(const fs::path& link, const std::string& libraryFolder) {
  std::error_code ec;
  if (!fs::is_symlink(link, ec)) return false;
  const fs::path target = fs::read_symlink(link, ec);
  if (ec) return false;
  const fs::path folder = fs::weakly_canonical(libraryFolder, ec);
  return fs::weakly_canonical(target.parent_path(), ec) == folder;
}

// The links this user's set-up made, in the user's own registry: the home's
// domains folder is the installation's, shared by its users, and each
// user's unregistering takes away only what that user's set-up made.
constexpr const char kLinksKey[] = "SOFTWARE\\Halvern Software\\VormWord\\DomainLibraryLinks";

std::string RecordedTarget(const fs::path& link) {
  std::string target;
  return vorm::win::ReadRegistryString(HKEY_CURRENT_USER, kLinksKey, link.string(), target) ? target : std::string();
}

bool Record(const fs::path& link, const fs::path& library, std::ostream& out) {
  const LONG rc = vorm::win::WriteRegistryString(HKEY_CURRENT_USER, kLinksKey, link.string(), library.string());
  if (rc != ERROR_SUCCESS) out << "  cannot note the link " << link.string() << " (error " << rc << ")\n";
  return rc == ERROR_SUCCESS;
}

void Forget(const fs::path& link) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kLinksKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, link.string().c_str());
  DWORD values = 0;
  const bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                      nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                     values == 0;
  RegCloseKey(key);
  if (empty) RegDeleteKeyA(HKEY_CURRENT_USER, kLinksKey);
}

// Links the library, unless another user's set-up has linked it already
// (a link into the library folder that this user did not make): that one
// is left, and stays that user's.
bool LinkLibrary(const fs::path& library, const fs::path& link, const std::string& libraryFolder,
                 std::ostream& out) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(link, ec))) {
    if (!IsOurLink(link, libraryFolder)) {
      out << "  " << link.string() << " is not a link of the set-up program: left as it is\n";
      return false;
    }
    if (RecordedTarget(link).empty() && fs::read_symlink(link, ec) == library) {
      out << "  " << link.string() << " -> " << library.string() << " (made by another set-up)\n";
      return true;
    }
    fs::remove(link, ec);
  }
  fs::create_symlink(library, link, ec);
  if (ec) {
    out << "  cannot link " << link.string() << ": " << ec.message() << "\n";
    return false;
  }
  out << "  " << link.string() << " -> " << library.string() << "\n";
  return Record(link, library, out);
}

}  // namespace

bool InstallDomainLibraries(const std::string& libraryFolder, const std::string& homeFolder, std::ostream& out) {
  const fs::path domains = DomainsFolder(homeFolder);
  bool ok = true;
  bool said = false;
  for (const fs::path& library : DomainLibraries(libraryFolder)) {
    const std::string name = library.filename().string();
    if (!HasDescription(domains, DomainOfLibrary(name))) continue;
    if (!said) out << "Domain libraries in " << domains.string() << "\n";
    said = true;
    if (!LinkLibrary(library, domains / name, libraryFolder, out)) ok = false;
  }
  return ok;
}

void UninstallDomainLibraries(const std::string& libraryFolder, const std::string& homeFolder, std::ostream& out) {
  const fs::path domains = DomainsFolder(homeFolder);
  std::error_code ec;
  std::vector<fs::path> ours;
  for (const auto& entry : fs::directory_iterator(domains, ec))
    if (!DomainOfLibrary(entry.path().filename().string()).empty() && IsOurLink(entry.path(), libraryFolder))
      ours.push_back(entry.path());
  for (const fs::path& link : ours) {
    const std::string recorded = RecordedTarget(link);
    if (recorded.empty()) {
      out << "Left the domain library link " << link.string() << ", which this user's set-up did not make\n";
      continue;
    }
    Forget(link);
    if (fs::read_symlink(link, ec) != fs::path(recorded)) continue;
    fs::remove(link, ec);
    if (!ec) out << "Removed the domain library link " << link.string() << "\n";
  }
}

}  // namespace vorm::setup
