// Files and folders: temporary files, attributes, copying, moving, deleting,
// folder listings, the current folder and full path names.
//
// Paths given by callers may use `\` or `/`; a `\` is read as a separator.
// Names are matched by listings without regard to case, but a file is
// always opened by the name given, since the file system distinguishes case.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/winerror.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
using WIN32_FIND_DATA = WIN32_FIND_DATAA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAA*;

// The temporary folder: $TMPDIR, else /tmp, always ending in "/".
DWORD GetTempPathA(DWORD size, LPSTR buffer);
// With `unique` 0 a new empty file "<folder>/<prefix><hex>.tmp" is created
// exclusively and its number returned; otherwise only the name is formed
// from the low 16 bits of `unique`. The prefix keeps its first 3 characters.
// New files are readable and writable by their owner only.
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name);

// Directories have FILE_ATTRIBUTE_DIRECTORY, files FILE_ATTRIBUTE_ARCHIVE;
// READONLY when the owner may not write, HIDDEN for a name starting with ".".
DWORD GetFileAttributesA(LPCSTR path);
// Only FILE_ATTRIBUTE_READONLY has an effect (it takes away or gives back
// write permission of a file); the other attributes have no counterpart here.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

// Copies the contents, the permissions and the time of last change. A file
// copied onto itself fails with ERROR_SHARING_VIOLATION, as the platform
// does, and keeps its contents.
BOOL CopyFileA(LPCSTR source, LPCSTR target, BOOL failIfExists);
// Without MOVEFILE_REPLACE_EXISTING an existing target fails the move with
// ERROR_ALREADY_EXISTS. A file moves to another device only by copying,
// which MoveFileA allows and MoveFileExA allows with MOVEFILE_COPY_ALLOWED.
BOOL MoveFileA(LPCSTR source, LPCSTR target);
BOOL MoveFileExA(LPCSTR source, LPCSTR target, DWORD flags);
BOOL DeleteFileA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR path);

// Folder listings. The pattern's last component may hold `*` and `?`,
// matched without regard to case ("*.*" matches every name). A listing holds
// "." and ".." where the pattern matches them, then the other entries in
// the order of their upper-cased names; it is taken when FindFirstFileA runs.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
// Joins a relative name to the current folder and removes "." and ".."
// components; the file need not exist.
DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart);

#define GetTempPath GetTempPathA
#define GetTempFileName GetTempFileNameA
#define GetFileAttributes GetFileAttributesA
#define SetFileAttributes SetFileAttributesA
#define CopyFile CopyFileA
#define MoveFile MoveFileA
#define MoveFileEx MoveFileExA
#define DeleteFile DeleteFileA
#define CreateDirectory CreateDirectoryA
#define RemoveDirectory RemoveDirectoryA
#define FindFirstFile FindFirstFileA
#define FindNextFile FindNextFileA
#define GetCurrentDirectory GetCurrentDirectoryA
#define SetCurrentDirectory SetCurrentDirectoryA
#define GetFullPathName GetFullPathNameA

namespace vorm::win {

// A path as given by a caller, with every `\` turned into `/`.
std::string ToLinuxPath(std::string_view path);

// The full path GetFullPathNameA gives, as a string.
std::string FullPath(std::string_view path);

// Whether `name` matches `pattern` as folder listings match names: `*` any
// run, `?` one character, letters without regard to case, and a pattern
// ending in ".*" also takes the name without an extension ("a*.*" takes
// "abc", "*.*" every name). FindFirstFileA and the file-system domain's
// listings both match with it.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// The name of the folder's entry that equals `name` without regard to case,
// as Windows finds files: `name` itself when an entry is spelled so, else
// the first entry spelled otherwise; "" when there is none (or no folder).
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name);

// Whether `path` names a folder (a link to one counts); false for "".
bool IsFolder(const std::string& path);

// Sets the last error for a failed file call on `path`: a missing file is
// ERROR_FILE_NOT_FOUND, a missing folder on the way ERROR_PATH_NOT_FOUND.
void SetFileError(int err, const std::string& path);

}  // namespace vorm::win
