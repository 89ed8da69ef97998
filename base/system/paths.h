// Path operations: normalising separators, absolute and relative paths,
// directory and file-name parts, resolving against the file system, and
// copying a linked file into place.
//
// We write '/' as the separator; paths that users type or files store may use
// either '/' or '\', and both are read as separators. Path components are
// compared ignoring case, as the system always has, but files are opened by
// the name as given.
#pragma once

#include "base/vormstring.h"

class VormStatus;

extern const char PathSeparator;
// Stand in for a path that cannot be resolved; callers compare with them.
extern const char InvalidInputPathname[];   // "<INVALID INPUT PATHNAME>"
extern const char LinkedFileNonexistent[];  // "<LINKED FILE NONEXISTENT>"

void SetPathSeparators(VormString& path);
VormString WithPathSeparators(const VormString& path);
// A path that starts with a separator, a drive ("C:"), a variable ('$' and
// more), or "http:" in any case.
bool IsAbsolutePath(const VormString& path);
// Without one final separator; a path of one character stays as it is.
VormString StripTrailingSeparator(const VormString& path);
// `target` relative to `base`; the target itself (separators normalised)
// when either is relative, and as given when the two share nothing.
VormString MakeRelativePath(const VormString& base, const VormString& target);
// `path` combined with `base`, leading ".." and "." resolved; the empty text
// when the path climbs above the base.
VormString MakeAbsolutePath(const VormString& base, const VormString& path);
// The full path of an existing file or folder, or one of the markers.
VormString ResolveFullPath(const VormString& path);
// The text before (after) the last separator; the first character is never
// taken as the separator.
VormString DirectoryPart(const VormString& path);
VormString FileNamePart(const VormString& path);
// The resolved directory part, the separator, the file-name part.
VormString CanonicalPath(const VormString& path);
VormString GetCurrentDirectoryString();
// Copies `source` to `destination` (replacing it with `overwrite`).
// Failures set `status` to kStatusCommandFailed: kMsgCopySourceMissing when the
// source does not exist, kMsgCopyTargetExists when the destination exists and
// may not be replaced, and kMsgCopyFailed with the system's reason when the
// copy itself fails.
void CopyLinkedFile(const VormString& source, const VormString& destination, bool overwrite, VormStatus& status);
