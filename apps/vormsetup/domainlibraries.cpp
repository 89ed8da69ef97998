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

bool LinkLibrary(const fs::path& library, const fs::path& link, const std::string& libraryFolder,
                 std::ostream& out) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(link, ec))) {
    if (!IsOurLink(link, libraryFolder)) {
      out << "  " << link.string() << " is not a link of the set-up program: left as it is\n";
      return false;
    }
    fs::remove(link, ec);
  }
  fs::create_symlink(library, link, ec);
  if (ec) {
    out << "  cannot link " << link.string() << ": " << ec.message() << "\n";
    return false;
  }
  out << "  " << link.string() << " -> " << library.string() << "\n";
  return true;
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
    fs::remove(link, ec);
    if (!ec) out << "Removed the domain library link " << link.string() << "\n";
  }
}

}  // namespace vorm::setup
