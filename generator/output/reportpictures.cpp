// The picture folder beside a report: copies named after their content,
// and the removal of the copies no document links to any more
// (reportpictures.h).
#include "generator/output/reportpictures.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/system/graphic.h"
#include "platform/win/filecontent.h"
#include "platform/win/processfiles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderSuffix = ".pictures";
// The domains draw a document's pictures into a folder of this suffix.
constexpr const char* kDrawnFolderSuffix = ".images";
constexpr const char* kCopyPrefix = "picture-";
// A copy being written: ".COPYNAME.PID" and this.
constexpr char kPartEnd[] = ".part";
constexpr size_t kHashDigits = 16;
constexpr size_t kLongestExtension = 4;
// Before the user's umask.
constexpr mode_t kNewFileMode = 0666;

// The picture formats the word processor reads, by the bytes they start with.
struct Signature {
  const char* bytes;
  size_t length;
  const char* extension;
};
constexpr Signature kSignatures[] = {
    {"\x89PNG\r\n\x1a\n", 8, "png"}, {"\xFF\xD8\xFF", 3, "jpg"},  {"GIF87a", 6, "gif"},
    {"GIF89a", 6, "gif"},            {"\xD7\xCD\xC6\x9A", 4, "wmf"}, {"\x01\x00\x09\x00", 4, "wmf"},
    {"\x02\x00\x09\x00", 4, "wmf"},  {"II*\0", 4, "tif"},          {"MM\0*", 4, "tif"},
    {"BM", 2, "bmp"},
};
// An enhanced metafile says so at this place of its header.
constexpr size_t kEmfMarkAt = 40;

// The extension of a copy: the format its bytes show, else the source's
// own extension when it looks like one, else none.
std::string CopyExtension(const std::string& bytes, const std::string& source) {
  for (const Signature& s : kSignatures)
    if (bytes.compare(0, s.length, s.bytes, s.length) == 0) return s.extension;
  if (bytes.size() >= kEmfMarkAt + 4 && bytes.compare(kEmfMarkAt, 4, " EMF") == 0) return "emf";
  std::string extension = fs::path(source).extension().string();
  if (extension.size() < 2 || extension.size() > kLongestExtension + 1) return {};
  extension.erase(0, 1);
  for (char& c : extension) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension;
}

// picture-<FNV-1a of the bytes, 16 hex digits>[.extension]
std::string CopyName(const std::string& bytes, const std::string& extension) {
  uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char digits[kHashDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return kCopyPrefix + std::string(digits) + (extension.empty() ? "" : "." + extension);
}

bool IsCopyName(const std::string& name) {
  const size_t prefix = std::char_traits<char>::length(kCopyPrefix);
  if (name.size() < prefix + kHashDigits || name.compare(0, prefix, kCopyPrefix) != 0) return false;
  for (size_t i = prefix; i < prefix + kHashDigits; ++i)
    if (std::isxdigit(static_cast<unsigned char>(name[i])) == 0) return false;
  return name.size() == prefix + kHashDigits || name[prefix + kHashDigits] == '.';
}

// False for what is no file (a folder in its place would throw out of the
// read) or cannot be read.
bool ReadWhole(const std::string& path, std::string& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;
  }
  return !in.bad();
}

// The copy and the process a half-written copy's name (".COPYNAME.PID.part")
// gives; false when `name` is none.
bool ReadPartName(const std::string& name, pid_t& process) {
  const size_t end = name.size() - std::min(name.size(), sizeof kPartEnd - 1);
  if (end < 3 || name[0] != '.' || name.compare(end, std::string::npos, kPartEnd) != 0) return false;
  const size_t dot = name.rfind('.', end - 1);
  if (dot == std::string::npos || dot < 2 || dot + 1 == end) return false;
  for (size_t i = dot + 1; i < end; ++i)
    if (std::isdigit(static_cast<unsigned char>(name[i])) == 0) return false;
  if (!IsCopyName(name.substr(1, dot - 1))) return false;
  process = static_cast<pid_t>(std::atol(name.c_str() + dot + 1));
  return process > 0;
}

// Writes the bytes under a name of their own beside `target` and renames
// the file to it: a reader never sees half a picture. Made new, with the
// permissions the user gives new files (as the report has them), and held
// locked while it is written, so that a run elsewhere that shares the
// folder does not take it for a killed run's. 0, or the system's error.
int WriteReplacing(const fs::path& target, const std::string& bytes) {
  const std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(getpid()) + kPartEnd)).string();
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0)
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return errno;
  ::flock(fd, LOCK_EX | LOCK_NB);
  int error = 0;
  for (size_t done = 0; error == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else
      error = n < 0 ? errno : ENOSPC;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  std::error_code ec;
  if (error == 0) {
    fs::rename(temporary, target, ec);
    error = ec.value();
  }
  if (error != 0) fs::remove(temporary, ec);
  return error;
}

// The copy that could not be written, its folder and why: the picture the
// run handed over may be a file the domain drew under a name of its own,
// which tells the user nothing.
VormStatus NotKept(const fs::path& copy, int error) {
  return VormStatus(kStatusDataNotWritten, FormatResourceString(kMsgPictureNotKept, VormString(copy.filename().string()),
                                                                VormString(copy.parent_path().string()),
                                                                VormString(std::strerror(error))));
}

// A path as the file system has it, for comparing two names of one file.
fs::path Canonical(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : canonical;
}

}  // namespace

VormString ReportPictureFolder(const VormString& documentPath) { return VormString(documentPath.str() + kFolderSuffix); }

VormStatus KeepPictureBesideReport(const VormString& documentPath, const VormString& picture, VormString& link,
                                   MadePictures* made) {
  std::string bytes;
  if (!ReadWhole(picture.str(), bytes)) return VormStatus(kStatusDataNotRead, kMsgFileNotOpened, picture);
  const fs::path folder(ReportPictureFolder(documentPath).str());
  std::error_code ec;
  const bool folderMade = fs::create_directories(folder, ec);
  if (folderMade && made) made->folder = VormString(folder.string());
  if (ec || !fs::is_directory(folder, ec))
    return VormStatus(kStatusDataNotWritten, kMsgTempFolderNotMade, VormString(folder.string()));
  const std::string name = CopyName(bytes, CopyExtension(bytes, picture.str()));
  std::string kept;
  // The same picture kept before is left as it is.
  const bool before = ReadWhole((folder / name).string(), kept);
  if (!(before && kept == bytes)) {
    if (const int error = WriteReplacing(folder / name, bytes); error != 0) return NotKept(folder / name, error);
    // A file of that name that held other bytes was not the run's own.
    if (made && !before) made->copy = VormString((folder / name).string());
  }
  link = VormString(folder.filename().string() + "/" + name);
  return OkStatus();
}

void RemoveHalfWrittenPicturesOfEndedRuns(const VormString& documentPath) {
  const fs::path folder(ReportPictureFolder(documentPath).str());
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    pid_t process = 0;
    if (!ReadPartName(entry.path().filename().string(), process) || !fs::is_regular_file(entry.symlink_status(ec)))
      continue;
    if (vorm::win::LeftByEndedProcess(entry.path().string(), process)) fs::remove(entry.path(), ec);
  }
}

void RemoveMadePictures(const std::vector<MadePictures>& made) {
  std::error_code ec;
  for (const MadePictures& m : made)
    if (!m.copy.isEmpty() && fs::is_regular_file(fs::symlink_status(m.copy.str(), ec))) fs::remove(m.copy.str(), ec);
  for (const MadePictures& m : made)
    if (!m.folder.isEmpty() && fs::is_directory(fs::symlink_status(m.folder.str(), ec)) && fs::is_empty(m.folder.str(), ec) && !ec)
      fs::remove(m.folder.str(), ec);
}

void RemoveStalePictures(const VormString& documentPath, const std::vector<VormString>& linked) {
  const fs::path folder(ReportPictureFolder(documentPath).str());
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  std::set<fs::path> kept;
  for (const VormString& file : linked) kept.insert(Canonical(fs::path(file.str())));
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (!IsCopyName(entry.path().filename().string()) || !fs::is_regular_file(entry.symlink_status(ec))) continue;
    if (kept.count(Canonical(entry.path())) == 0) fs::remove(entry.path(), ec);
  }
  if (fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}

void RemoveDomainPictures(const VormString& tempFolder, const std::vector<VormString>& files) {
  if (tempFolder.isEmpty()) return;
  const fs::path temp = Canonical(fs::path(tempFolder.str()));
  std::error_code ec;
  for (const VormString& name : files) {
    const fs::path file = Canonical(fs::path(name.str()));
    const fs::path folder = file.parent_path();
    const fs::path inside = folder.lexically_relative(temp);
    if (name.isEmpty() || inside.empty() || *inside.begin() == ".." || *inside.begin() == ".") continue;
    if (!fs::is_regular_file(fs::symlink_status(fs::path(name.str()), ec))) continue;
    fs::remove(file, ec);
    if (fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
  }
}

void RemoveDomainPicturesOfEndedRuns(const VormString& tempFolder) {
  if (tempFolder.isEmpty()) return;
  std::error_code ec;
  for (const fs::directory_entry& domain : fs::directory_iterator(fs::path(tempFolder.str()), ec)) {
    if (!domain.is_directory(ec) || domain.is_symlink(ec)) continue;
    std::error_code inner;
    for (const fs::directory_entry& folder : fs::directory_iterator(domain.path(), inner)) {
      if (folder.path().extension() != kDrawnFolderSuffix || !folder.is_directory(inner) || folder.is_symlink(inner))
        continue;
      vorm::win::RemoveEntriesOfEndedProcesses(folder.path().string(), kDrawnPicturePrefix);
      std::error_code removal;
      if (fs::is_empty(folder.path(), removal) && !removal) fs::remove(folder.path(), removal);
    }
  }
}
