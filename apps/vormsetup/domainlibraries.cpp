// Linking the build's legacy domain libraries into the home (see
// domainlibraries.h).
#include "apps/vormsetup/domainlibraries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "apps/vormsetup/registrykeys.h"
#include "platform/win/files.h"
#include "platform/win/hive.h"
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

// The domain libraries whose domains the domains folder describes: those
// set-up links.
std::vector<fs::path> DescribedLibraries(const std::string& libraryFolder, const fs::path& domains) {
  std::vector<fs::path> described;
  for (const fs::path& library : DomainLibraries(libraryFolder))
    if (HasDescription(domains, DomainOfLibrary(library.filename().string()))) described.push_back(library);
  return described;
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

void Forget(const fs::path& link) { DeleteValueAndEmptyKeys(HKEY_CURRENT_USER, kLinksKey, link.string()); }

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

// Whether another user's registry still notes the link, read from its
// HKEY_CURRENT_USER hive: false when the registry folder is gone or its
// hive holds no such note; true when the hive cannot be read or understood,
// since only the owner can tell then.
bool RegistryNotesLink(const std::string& registry, const fs::path& link) {
  std::error_code ec;
  if (!fs::is_directory(registry, ec)) return false;
  const fs::path hive = fs::path(registry) / "HKEY_CURRENT_USER.reg";
  if (!fs::exists(hive, ec)) return ec.value() != 0;
  std::ifstream in(hive, std::ios::binary);
  if (!in) return true;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return true;
  vorm::win::detail::RegKey root;
  std::string error;
  if (!vorm::win::detail::ParseHive(text, hive.string(), root, error)) return true;
  const vorm::win::detail::RegKey* key = &root;
  std::string_view path = kLinksKey;
  while (key && !path.empty()) {
    const std::size_t end = std::min(path.find('\\'), path.size());
    key = key->FindSubkey(path.substr(0, end));
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  return key && key->FindValue(link.string()) != nullptr;
}

// Takes off the link's users those who no longer use it: a user whose
// registry folder is gone, or whose set-up was undone without taking the
// user off (its registry no longer notes the link). This user, and the
// maker from before the list, are judged by the caller.
void DropFormerUsers(std::vector<std::string>& users, const fs::path& link, std::ostream& out) {
  const std::string self = ThisUser();
  const auto gone = [&](const std::string& user) {
    if (user == self || user == kEarlierSetUp || RegistryNotesLink(user, link)) return false;
    out << "  " << user << " no longer uses " << link.string() << ": taken off its users\n";
    return true;
  };
  users.erase(std::remove_if(users.begin(), users.end(), gone), users.end());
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
  DropFormerUsers(users, link, out);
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
  DropFormerUsers(users, link, out);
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

std::string WhyDomainLibrariesUnlinkable(const std::string& libraryFolder, const std::string& homeFolder) {
  const fs::path domains = DomainsFolder(homeFolder);
  const std::vector<fs::path> libraries = DescribedLibraries(libraryFolder, domains);
  if (libraries.empty()) return {};
  // The super-user passes this test everywhere, as it may write there.
  if (::access(domains.c_str(), W_OK | X_OK) != 0)
    return "the domains folder " + domains.string() + " cannot be written in (" + std::strerror(errno) +
           "), where the links to the domain libraries and their users' lists go";
  for (const fs::path& library : libraries) {
    const fs::path link = domains / library.filename();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(link, ec)) && !IsOurLink(link, libraryFolder))
      return link.string() + " is not a link of the set-up program";
  }
  return {};
}

bool InstallDomainLibraries(const std::string& libraryFolder, const std::string& homeFolder, std::ostream& out) {
  const fs::path domains = DomainsFolder(homeFolder);
  const FolderLock lock(domains);
  const std::vector<fs::path> libraries = DescribedLibraries(libraryFolder, domains);
  if (!libraries.empty()) out << "Domain libraries in " << domains.string() << "\n";
  bool ok = true;
  for (const fs::path& library : libraries)
    if (!LinkLibrary(library, domains / library.filename(), libraryFolder, out)) ok = false;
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
