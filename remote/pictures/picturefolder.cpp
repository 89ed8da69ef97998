// The picture folder and files of the remote domains (picturefolder.h).
#include "remote/pictures/picturefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "base/messageids.h"
#include "base/status.h"
#include "base/system/paths.h"

namespace vorm::remote {

namespace {

constexpr const char* kTempFolder = "/temp";
constexpr const char* kImagesSuffix = ".images";
constexpr const char* kNoDocumentName = "document";
constexpr mode_t kOwnFolderMode = 0700;
// Before the user's umask.
constexpr mode_t kNewFileMode = 0666;
constexpr int kNameAttempts = 100;

void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), kOwnFolderMode) != 0 && errno != EEXIST)
    throw VormStatus(kStatusNotAvailable, kMsgTempFolderNotMade, VormString(path));
}

}  // namespace

std::string SafePathComponent(const std::string& name) {
  std::string out;
  for (char c : name)
    out += (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.') ? c : '_';
  if (out.find_first_not_of('.') == std::string::npos) out = "_" + out;
  return out;
}

std::string DocumentBaseName(const std::string& documentPath) {
  const std::size_t slash = documentPath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? documentPath : documentPath.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name.empty() ? kNoDocumentName : name;
}

std::string MakeDomainPictureFolder(const VormString& userData, const std::string& domain,
                                    const std::string& documentPath) {
  if (userData.isEmpty()) throw VormStatus(kStatusNotAvailable, kMsgUserDataNotSet);
  // A fresh user-data folder has no temp folder yet.
  const std::string base = StripTrailingSeparator(userData).str() + kTempFolder;
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (error) throw VormStatus(kStatusNotAvailable, kMsgTempFolderNotMade, VormString(base));
  const std::string domainFolder = base + "/" + SafePathComponent(domain);
  MakeFolder(domainFolder);
  const std::string folder = domainFolder + "/" + SafePathComponent(DocumentBaseName(documentPath) + kImagesSuffix);
  MakeFolder(folder);
  return folder;
}

std::string NewPictureFile(const std::string& folder, const std::string& stem, const std::string& extension) {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
    const std::string path = folder + "/" + stem + digits + extension;
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

MadePictureFile::MadePictureFile(std::string path, std::string ownFolder)
    : path_(std::move(path)), ownFolder_(std::move(ownFolder)) {
  struct stat made {};
  if (::lstat(path_.c_str(), &made) == 0 && S_ISREG(made.st_mode)) mode_ = made.st_mode & 07777;
}

void MadePictureFile::keep() {
  struct stat landed {};
  // Only a plain file: a link found in its place is not ours.
  if (mode_ != 0 && ::lstat(path_.c_str(), &landed) == 0 && S_ISREG(landed.st_mode) &&
      (landed.st_mode & 07777) != mode_)
    ::chmod(path_.c_str(), mode_);
  path_.clear();
}

MadePictureFile::~MadePictureFile() {
  if (path_.empty()) return;
  std::error_code error;
  // Only a plain file: a link found in its place is not ours.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path_, error)))
    std::filesystem::remove(path_, error);
  if (!ownFolder_.empty() && std::filesystem::is_empty(ownFolder_, error) && !error)
    std::filesystem::remove(ownFolder_, error);
}

}  // namespace vorm::remote
