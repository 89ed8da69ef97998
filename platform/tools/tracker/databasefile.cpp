// Database files and attachment output (databasefile.h).
#include "platform/tools/tracker/databasefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/tools/tracker/store.h"
#include "platform/tools/tracker/tracker_interfaces.h"
#include "platform/win/registry.h"

namespace vorm::tracker {
namespace {

// Turns a database set and name into a file path, and writes attachment content to disk.
// DatabaseFile takes the folder from the registry or else from the environment, and has
// IsPlainName refuse names such as ".." or "a/b", which would lead out of that folder, before it
// joins the parts. WriteContent stands apart from both.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::string DefaultDatabaseFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/murrel";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/murrel";
  return {};
}

std::string DatabaseFile(const std::string& set, const std::string& name) {
  std::string folder;
  if (!vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, Murrel::kTrackerKey, Murrel::kDatabaseFolderValue, folder) ||
      folder.empty())
    folder = DefaultDatabaseFolder();
  if (folder.empty()) throw TrackerError(kDatabaseMissing, "The tracker has no database folder set up");
  if (!IsPlainName(name) || (!set.empty() && !IsPlainName(set)))
    throw TrackerError(kDatabaseMissing, "The tracker has no database named " + (set.empty() ? name : set + ":" + name));
  // With the folder /srv/db, the name Defects gives /srv/db/Defects.db; with the set Main it gives
  // /srv/db/Main/Defects.db.
  return folder + "/" + (set.empty() ? "" : set + "/") + name + ".db";
}

bool WriteContent(const std::string& path, const std::string& content) {
  // An existing file loses its old content and keeps its mode; 0600 applies only to a file created
  // here.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < content.size()) {
    // write may take fewer bytes than asked, so each turn goes on from what is done.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // close stands first in the test so that the descriptor is given back even after a short write.
  return ::close(fd) == 0 && done == content.size();
}

}  // namespace vorm::tracker
