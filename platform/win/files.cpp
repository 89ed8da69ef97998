/*
 * Carries out the platform's file, folder and path calls with POSIX ones. A path is first given
 * forward slashes, then the system call runs, and a failure is turned from errno into the thread's
 * last error, mostly through SetFileError, which tells a missing file from a missing folder.
 * Copying and moving between file systems share CopyPath. A search reads and sorts its whole
 * folder in FindFirstFileA, keeps the result in a Search object behind a handle, and FindNextFileA
 * hands out one entry per call until FindClose drops the handle.
 */
#include "platform/win/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/win/asciitext.h"
#include "platform/win/kernelobject.h"
#include "platform/win/lasterror.h"
#include "platform/win/systime.h"

namespace {

using vorm::win::AsciiLower;
using vorm::win::KernelObject;

// Changes only a to z, so the bytes of UTF-8 letters pass unchanged and the locale has no say.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Matches greedily and remembers only the last star. On a mismatch that star takes one more
// character and matching resumes behind it. For "a*bc" and "abxbc" the star first takes nothing,
// "b" matches but "x" is not "c"; the star grows to "b", then "bx", and "bc" matches the end.
// Going back to an earlier star is never needed, since the last one can take up whatever that
// would free.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string CurrentFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    // Returning through c_str cuts the text at its zero; returning the buffer itself would keep
    // the unused bytes behind it.
    if (::getcwd(buffer.data(), buffer.size())) return buffer.c_str();
    // ERANGE means only that the buffer is too short, so it doubles and tries again. Other
    // failures give an empty text and leave the reason in errno.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// Works on the text alone: "/a/b/" gives "/a", "/a" gives "/", and a bare name gives ".".
std::string ParentOf(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// A path ending in a slash gives an empty name, so callers trim such slashes first.
std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

DWORD AttributesOf(const std::string& name, const struct stat& st) {
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Read-only follows the owner's write bit alone, whoever runs this process, so it can be set for
  // a file that root could still write.
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

void Fill(WIN32_FIND_DATAA& data, const std::string& name, const struct stat& st) {
  std::memset(&data, 0, sizeof data);
  data.dwFileAttributes = AttributesOf(name, st);
  data.ftLastWriteTime = vorm::win::FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  data.ftLastAccessTime = vorm::win::FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  // The file system keeps no creation time we can read cheaply.
  data.ftCreationTime = data.ftLastWriteTime;
  const std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  // The size is split over two 32-bit fields: 5 GiB, 0x140000000, becomes high 1 and low
  // 0x40000000.
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  // Cuts a name too long for the field and still ends it with a zero.
  std::snprintf(data.cFileName, sizeof data.cFileName, "%s", name.c_str());
}

// The state behind a search handle: a finished, sorted listing and the index of the entry to hand
// out next. Files made or removed after the search began do not change it.
class Search : public KernelObject {
 public:
  Search() : KernelObject(Kind::Search) {}
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

// First three characters of a prefix, stepping over whole UTF-8 characters.
std::string PrefixOf(const char* prefix) {
  std::string out;
  int characters = 0;
  for (const char* p = prefix; p && *p && characters < 3; ++characters) {
    const unsigned char lead = static_cast<unsigned char>(*p);
    // The top bits of the first byte give the length of the character: 0xC3 starts two bytes, 0xE2
    // three. A byte that cannot start one counts as a character by itself.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // The test for the zero keeps a character cut off at the end of the text from leading the loop
    // past it.
    for (int i = 0; i < length && *p; ++i) out += *p++;
  }
  return out;
}

// Copies from the current position to the end of the file. On failure errno still holds the
// reason, which CopyPath reads right after the call.
bool CopyContents(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // write may take fewer bytes than offered, so the rest is offered again from where it stopped.
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      done += put;
    }
  }
}

BOOL CopyPath(const std::string& source, const std::string& target, bool failIfExists) {
  int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    vorm::win::SetFileError(errno, source);
    return FALSE;
  }
  struct stat st{};
  ::fstat(from, &st);
  // A folder can be opened for reading, so it has to be refused here and not by open.
  if (S_ISDIR(st.st_mode)) {
    ::close(from);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Opening the target for writing would empty the very file we read.
  struct stat existing{};
  if (::stat(target.c_str(), &existing) == 0 && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
    ::close(from);
    SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  // O_EXCL makes the check for an existing target and its creation one step, so a file that
  // appears in between is not overwritten.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
  int to = ::open(target.c_str(), flags, st.st_mode & 07777);
  if (to < 0) {
    // The close below may change errno, so it is kept first.
    const int err = errno;
    ::close(from);
    if (err == EEXIST)
      SetLastError(ERROR_FILE_EXISTS);
    else
      vorm::win::SetFileError(err, target);
    return FALSE;
  }
  bool ok = CopyContents(from, to);
  const int err = errno;
  if (ok) {
    ::fchmod(to, st.st_mode & 07777);
    // The times are set after the last write, which would otherwise move the modification time to
    // now. The mode is set again above because open applies the umask and ignores the mode for a
    // file that exists.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(to, times);
  }
  // close comes first in the expression so that it runs even after a failed copy. Its result
  // counts because some file systems report a failed write only then.
  ok = (::close(to) == 0) && ok;
  ::close(from);
  if (!ok) {
    ::unlink(target.c_str());
    SetLastError(vorm::win::ErrorFromErrno(err ? err : EIO));
    return FALSE;
  }
  return TRUE;
}

}  // namespace

namespace vorm::win {

// Only the separators change; a drive letter or a difference in case stays as given.
std::string ToLinuxPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Resolves "." and ".." by text alone: "/a/./b/../c/" becomes "/a/c/". The path need not exist,
// and symbolic links are not followed, so ".." after a link drops the link's name and does not go
// to the parent of what it points to.
std::string FullPath(std::string_view given) {
  std::string path = ToLinuxPath(given);
  const bool trailing = !path.empty() && path.back() == '/';
  if (path.empty() || path[0] != '/') path = CurrentFolder() + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound includes the size itself: after a final slash one empty part is read and skipped,
  // then the loop ends.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      // ".." at the root stays at the root.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  if (full.empty()) return "/";
  if (trailing) full += "/";
  return full;
}

// "readme.*" fails on "readme" at the first try, then matches as "readme" once the last two
// characters are dropped.
bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  // A pattern ending in ".*" also matches names without an extension, so
  // "*.*" matches every name.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

// Follows symbolic links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SetFileError(int err, const std::string& path) {
  // open and stat give ENOENT both for a missing file and for a missing folder on the way. If the
  // parent is not a folder, ENOTDIR stands for the second case. The error comes in as a value, so
  // the stat made here cannot disturb it.
  if (err == ENOENT && !IsFolder(ParentOf(path))) err = ENOTDIR;
  SetLastError(ErrorFromErrno(err));
}

std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name) {
  std::string found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    found = entry->d_name;
    // An exact match ends the search and wins over names that differ in case. Without one, the
    // last fitting name listed is returned, and the order of readdir is not fixed.
    if (found == name) break;
  }
  ::closedir(dir);
  return found;
}

}  // namespace vorm::win

using vorm::win::SetFileError;
using vorm::win::ToLinuxPath;

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  // The slash is added before the size is worked out, so "/tmp" is returned as "/tmp/", length 5,
  // and needs a buffer of 6.
  if (folder.back() != '/') folder += '/';
  if (!buffer || folder.size() + 1 > size) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name) {
  if (!folder || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base = ToLinuxPath(folder);
  // An empty folder text means the current folder, and the name then stays relative.
  if (!vorm::win::IsFolder(base.empty() ? "." : base)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  if (!base.empty() && base.back() != '/') base += '/';
  base += PrefixOf(prefix);
  auto form = [&](unsigned number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number);
    return base + hex + ".tmp";
  };
  // Room for up to four hex digits, ".tmp" and the zero. The caller's buffer must hold MAX_PATH
  // bytes, as its size is not passed.
  if (base.size() + 4 + 4 + 1 > MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (unique != 0) {
    // A number given by the caller only forms the name; no file is made or looked for. The low 16
    // bits go into the name, so 0x12345 gives "2345", while the whole number is returned.
    std::snprintf(name, MAX_PATH, "%s", form(unique & 0xFFFFu).c_str());
    return unique;
  }
  // Processes start at different numbers; the exclusive creation decides.
  static std::atomic<unsigned> counter{std::random_device{}()};
  const unsigned start = counter.fetch_add(1);
  for (unsigned i = 0; i < 0xFFFFu; ++i) {
    // The result runs from 1 to 0xFFFF, never 0, which would read as failure. A sum of 0xFFFE
    // gives 0xFFFF, and the next one gives 1.
    const unsigned number = (start + i) % 0xFFFFu + 1;
    const std::string path = form(number);
    // The new file is left behind empty to hold the name for the caller. Only EEXIST leads to the
    // next number; other failures would repeat for each one.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      std::snprintf(name, MAX_PATH, "%s", path.c_str());
      return number;
    }
    if (errno != EEXIST) {
      SetFileError(errno, path);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetFileAttributesA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string p = ToLinuxPath(path);
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0) {
    SetFileError(errno, p);
    return INVALID_FILE_ATTRIBUTES;
  }
  // Without the trim, "/a/.cfg/" would have an empty name and not be seen as hidden.
  std::string trimmed = p;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return AttributesOf(NameOf(trimmed), st);
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string p = ToLinuxPath(path);
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0) {
    SetFileError(errno, p);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) return TRUE;  // folders are not made read-only, as on the platform
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears all three write bits, while clearing it gives back the owner's alone:
  // 0664 becomes 0444, then 0644. Other attribute bits have no effect.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)
                                                : mode | S_IWUSR;
  // chmod is left out when nothing changes, so the call also succeeds on files this process may
  // not change.
  if (mode != (st.st_mode & 07777) && ::chmod(p.c_str(), mode) != 0) {
    SetFileError(errno, p);
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileA(LPCSTR source, LPCSTR target, BOOL failIfExists) {
  if (!source || !target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return CopyPath(ToLinuxPath(source), ToLinuxPath(target), failIfExists != FALSE);
}

// Refuses an existing target, but may fall back to a copy between file systems.
BOOL MoveFileA(LPCSTR source, LPCSTR target) { return MoveFileExA(source, target, MOVEFILE_COPY_ALLOWED); }

BOOL MoveFileExA(LPCSTR source, LPCSTR target, DWORD flags) {
  if (!source || !target || (flags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string from = ToLinuxPath(source);
  const std::string to = ToLinuxPath(target);
  const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
  struct stat st{};
  // lstat looks at a link itself, as rename does, so a link whose target is gone can still be
  // moved.
  if (::lstat(from.c_str(), &st) != 0) {
    SetFileError(errno, from);
    return FALSE;
  }
  // RENAME_NOREPLACE lets the system refuse an existing target in the same step as the move.
  int rc = replace ? ::rename(from.c_str(), to.c_str())
                   : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && !replace && errno == EINVAL) {
    // A file system that cannot refuse to replace: look first.
    struct stat existing{};
    if (::lstat(to.c_str(), &existing) == 0) {
      errno = EEXIST;
    } else {
      rc = ::rename(from.c_str(), to.c_str());
    }
  }
  if (rc == 0) return TRUE;
  const int err = errno;
  // rename cannot cross file systems, so a file is copied and its source removed only after the
  // copy succeeded. A folder is not copied and ends in ERROR_NOT_SAME_DEVICE.
  if (err == EXDEV && !S_ISDIR(st.st_mode)) {
    if (!(flags & MOVEFILE_COPY_ALLOWED)) {
      SetLastError(ERROR_NOT_SAME_DEVICE);
      return FALSE;
    }
    if (!CopyPath(from, to, !replace)) {
      // CopyPath reports an existing target the way a copy does; a move has its own code for that.
      if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    ::unlink(from.c_str());
    return TRUE;
  }
  if (err == EEXIST || err == ENOTEMPTY) {
    SetLastError(ERROR_ALREADY_EXISTS);
  } else if (err == EXDEV) {
    SetLastError(ERROR_NOT_SAME_DEVICE);
  } else {
    // The source was found above, so a missing path is looked for on the target's side.
    SetFileError(err, to);
  }
  return FALSE;
}

BOOL DeleteFileA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string p = ToLinuxPath(path);
  struct stat st{};
  // lstat keeps a link to a folder deletable, as unlink removes the link and not the folder.
  if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(p.c_str()) != 0) {
    SetFileError(errno, p);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string p = ToLinuxPath(path);
  if (::mkdir(p.c_str(), 0777) != 0) {
    // For mkdir, ENOENT means that the parent is missing, never the new folder itself, so it is
    // passed on as a missing folder.
    SetFileError(errno == ENOENT ? ENOTDIR : errno, p);
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string p = ToLinuxPath(path);
  if (::rmdir(p.c_str()) != 0) {
    const int err = errno;
    if (err == ENOTDIR)
      SetLastError(ERROR_DIRECTORY);
    else if (err == EEXIST || err == ENOTEMPTY)
      SetLastError(ERROR_DIR_NOT_EMPTY);
    else
      SetFileError(err, p);
    return FALSE;
  }
  return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string p = ToLinuxPath(pattern);
  if (p.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const size_t slash = p.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  const std::string wanted = slash == std::string::npos ? p : p.substr(slash + 1);
  if (wanted.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The pointer closes the folder on each way out, including the early returns.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : vorm::win::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<Search>();
  while (dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!vorm::win::MatchesWildcard(wanted, name)) continue;
    struct stat st{};
    // The first call follows a link and describes its target. If that is gone, the second
    // describes the link itself, so a dangling link is still listed.
    if (::fstatat(::dirfd(dir.get()), name.c_str(), &st, 0) != 0 &&
        ::fstatat(::dirfd(dir.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // gone since it was listed
    WIN32_FIND_DATAA found;
    Fill(found, name, st);
    search->entries.push_back(found);
  }
  // "." and ".." first, then the order of a case-insensitive file system.
  auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
  std::sort(search->entries.begin(), search->entries.end(), [&](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    const std::string x = a.cFileName, y = b.cFileName;
    if (rank(x) != rank(y)) return rank(x) < rank(y);
    const std::string ux = Upper(x), uy = Upper(y);
    // Names that differ only in case compare equal in capitals; the plain comparison then gives
    // them a fixed order.
    return ux != uy ? ux < uy : x < y;
  });
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = search->entries[search->next++];
  // The first entry has been handed out already, so next is 1 when the caller gets the handle. A
  // search without a match makes no handle, and there is nothing to close.
  return vorm::win::AddHandle(search);
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
  auto search = vorm::win::FindHandleOf<Search>(handle, KernelObject::Kind::Search);
  if (!search) return FALSE;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // This is how a finished search normally ends; callers tell it from a failure by the last error.
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = search->entries[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  // The kind is checked first so that a handle to another sort of object is not removed here.
  if (!vorm::win::FindHandleOf<Search>(handle, KernelObject::Kind::Search)) return FALSE;
  return vorm::win::RemoveHandle(handle) ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  const std::string folder = CurrentFolder();
  if (folder.empty()) {
    SetLastError(vorm::win::ErrorFromErrno(errno));
    return 0;
  }
  if (!buffer || folder.size() + 1 > size) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

// The current folder belongs to the whole process, so a change affects relative paths in other
// threads too.
BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string p = ToLinuxPath(path);
  if (::chdir(p.c_str()) != 0) {
    const int err = errno;
    struct stat st{};
    // If the path itself can be found, it names something that is not a folder; otherwise a part
    // before its end is at fault.
    if (err == ENOTDIR && ::stat(p.c_str(), &st) == 0)
      SetLastError(ERROR_DIRECTORY);
    else
      SetFileError(err, p);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  const std::string full = vorm::win::FullPath(name);
  if (!buffer || full.size() + 1 > size) return static_cast<DWORD>(full.size() + 1);
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  // The result points into the caller's buffer: for "/a/b.txt" it is buffer + 3. A full path
  // starts with a slash, so rfind finds one; a path that ends in a slash has no file part.
  if (filePart) *filePart = full.back() == '/' ? nullptr : buffer + full.rfind('/') + 1;
  return static_cast<DWORD>(full.size());
}
