// Linking the build's legacy domain libraries into the home (see
// domainlibraries.h).
#include "apps/vormsetup/domainlibraries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// The users of a shared link: "<link>.users" beside it holds one line per
// user whose set-up uses the link (the user's registry folder). The link
// goes only with its last user. A link made before the list was kept has
// the line kEarlierSetUp for the user who made it, until that user's
// set-up (which noted the link in its registry) runs again.
constexpr const char kUsersSuffix[] = ".users";
constexpr const char kEarlierSetUp[] = "(the set-up that made the link before its users were listed)";

fs::path UsersFile(const fs::path& link) { return fs::path(link.string() + kUsersSuffix); }

std::string ThisUser() {
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(vorm::win::RegistryFolder(), ec);
  return ec ? vorm::win::RegistryFolder() : folder.string();
}

std::vector<std::string> ReadUsers(const fs::path& file) {
  std::vector<std::string> users;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) users.push_back(line);
  return users;
}

bool Drop(std::vector<std::string>& users, const std::string& user) {
  const auto end = std::remove(users.begin(), users.end(), user);
  const bool found = end != users.end();
  users.erase(end, users.end());
  return found;
}

// Writes the list whole (a new file renamed over the old one), or removes
// it when no user is left.
bool WriteUsers(const fs::path& file, const std::vector<std::string>& users, std::ostream& out) {
  std::error_code ec;
  if (users.empty()) {
    fs::remove(file, ec);
    return true;
  }
  const fs::path fresh(file.string() + ".new");
  {
    std::ofstream to(fresh, std::ios::trunc);
    for (const std::string& user : users) to << user << "\n";
    to.flush();
    if (!to) {
      out << "  cannot write the users of the link into " << file.string() << "\n";
      fs::remove(fresh, ec);
      return false;
    }
  }
  fs::rename(fresh, file, ec);
  if (ec) out << "  cannot write the users of the link into " << file.string() << ": " << ec.message() << "\n";
  return !ec;
}

// The domains folder locked against the set-ups of the other users while
// one reads and writes the links and their lists of users.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// Whether this user's set-up made the link before its users were listed:
// its registry notes the link, and the list does not name the user.
bool MadeBeforeTheList(const fs::path& link, bool listed) { return !listed && !RecordedTarget(link).empty(); }

// Adds this user to the link's users. A link found without a list was made
// by a set-up before the list: its maker is kept as kEarlierSetUp unless
// this user is that maker.
bool AddThisUser(const fs::path& link, bool linkWasThere, std::ostream& out, bool& shared) {
  std::vector<std::string> users = ReadUsers(UsersFile(link));
  const bool listed = Drop(users, ThisUser());
  if (MadeBeforeTheList(link, listed)) {
    Drop(users, kEarlierSetUp);
  } else if (linkWasThere && users.empty() && !listed) {
    users.push_back(kEarlierSetUp);
  }
  shared = !users.empty();
  users.push_back(ThisUser());
  return WriteUsers(UsersFile(link), users, out);
}

// Links the library, or takes up the link another user's set-up made to
// it; this user is added to the link's users either way.
bool LinkLibrary(const fs::path& library, const fs::path& link, const std::string& libraryFolder,
                 std::ostream& out) {
  std::error_code ec;
  bool linkWasThere = false;
  if (fs::exists(fs::symlink_status(link, ec))) {
    if (!IsOurLink(link, libraryFolder)) {
      out << "  " << link.string() << " is not a link of the set-up program: left as it is\n";
      return false;
    }
    linkWasThere = fs::read_symlink(link, ec) == library;
    if (!linkWasThere) fs::remove(link, ec);
  }
  if (!linkWasThere) {
    fs::create_symlink(library, link, ec);
    if (ec) {
      out << "  cannot link " << link.string() << ": " << ec.message() << "\n";
      return false;
    }
  }
  bool shared = false;
  if (!AddThisUser(link, linkWasThere, out, shared)) return false;
  out << "  " << link.string() << " -> " << library.string() << (shared ? " (made by another set-up)" : "") << "\n";
  return Record(link, library, out);
}

// Takes this user off the link's users; the link goes with its last user.
void UnlinkLibrary(const fs::path& link, std::ostream& out) {
  std::vector<std::string> users = ReadUsers(UsersFile(link));
  const bool listed = Drop(users, ThisUser());
  const bool madeBefore = MadeBeforeTheList(link, listed);
  if (madeBefore) Drop(users, kEarlierSetUp);
  if (!listed && !madeBefore) {
    out << "Left the domain library link " << link.string() << ", which this user's set-up did not make\n";
    return;
  }
  Forget(link);
  if (!WriteUsers(UsersFile(link), users, out)) return;
  if (!users.empty()) {
    out << "Left the domain library link " << link.string() << ", which the set-up of another user still uses\n";
    return;
  }
  std::error_code ec;
  fs::remove(link, ec);
  if (!ec) out << "Removed the domain library link " << link.string() << "\n";
}

}  // namespace

bool InstallDomainLibraries(const std::string& libraryFolder, const std::string& homeFolder, std::ostream& out) {
  const fs::path domains = DomainsFolder(homeFolder);
  const FolderLock lock(domains);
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
  const FolderLock lock(domains);
  std::error_code ec;
  std::vector<fs::path> ours;
  for (const auto& entry : fs::directory_iterator(domains, ec))
    if (!DomainOfLibrary(entry.path().filename().string()).empty() && IsOurLink(entry.path(), libraryFolder))
      ours.push_back(entry.path());
  for (const fs::path& link : ours) UnlinkLibrary(link, out);
}

}  // namespace vorm::setup
