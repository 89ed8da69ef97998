/*
 * Converts path texts between forms, resolves them against the file system and copies a linked
 * file. MakeRelativePath and MakeAbsolutePath normalise the separators, split both paths into
 * components and rebuild the result with a separator after each one, which StripTrailingSeparator
 * then takes off. ResolveFullPath answers with a marker text instead of an error when it fails, so
 * its callers must compare the result before using it as a path; CopyLinkedFile relies on this to
 * learn whether its files exist.
 */
#include "base/system/paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"

const char PathSeparator = '/';
const char InvalidInputPathname[] = "<INVALID INPUT PATHNAME>";
const char LinkedFileNonexistent[] = "<LINKED FILE NONEXISTENT>";

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Splits at '/' only, so the text must have been through WithPathSeparators first.
KQ_TUnboundedCollection<VormString> Components(const VormString& normalised) {
  return SplitToList(normalised, PathSeparator);
}

void AppendComponent(VormString& path, const VormString& component) {
  if (component.isEmpty()) return;
  path.append(component);
  path.append(PathSeparator);
}

int LastSeparator(const VormString& path) {
  // Stopping at 1 leaves out a leading separator: "/a/b" gives 2, while "/file" gives -1, so its
  // directory part is empty and its file name is the whole text.
  for (int i = path.length() - 1; i >= 1; --i) {
    if (IsSeparator(path.c_str()[i])) return i;
  }
  return -1;
}

}  // namespace

void SetPathSeparators(VormString& path) {
  for (int i = 0; i < path.length(); ++i) {
    if (IsSeparator(path.c_str()[i])) *path.at(i) = PathSeparator;
  }
}

VormString WithPathSeparators(const VormString& path) {
  VormString copy = path;
  SetPathSeparators(copy);
  return copy;
}

bool IsAbsolutePath(const VormString& path) {
  const char* p = path.c_str();
  int length = path.length();
  if (length == 0) return false;
  if (IsSeparator(p[0])) return true;
  if (length >= 2 && (p[1] == ':' || p[0] == '$')) return true;
  // The length test keeps p[4] inside the text; in "Http:/host" it is the colon after the four
  // letters compared.
  if (length >= 5 && p[4] == ':') {
    VormString scheme;
    scheme.assignSubstring(path, 0, 4);
    return ToUpper(scheme) == "HTTP";
  }
  return false;
}

VormString StripTrailingSeparator(const VormString& path) {
  VormString copy = path;
  if (copy.length() > 1 && IsSeparator(copy.c_str()[copy.length() - 1])) copy.truncateAt(copy.length() - 1);
  return copy;
}

// The base is taken as a folder. From "/a/b/c" to "/a/d/x.txt" the paths share a, so b and c each
// give one ".." and the result is "../../d/x.txt". Equal paths give the empty text.
VormString MakeRelativePath(const VormString& base, const VormString& target) {
  VormString normalBase = WithPathSeparators(base);
  VormString normalTarget = WithPathSeparators(target);
  if (!IsAbsolutePath(normalTarget) || !IsAbsolutePath(normalBase)) return normalTarget;
  auto from = Components(normalBase);
  auto to = Components(normalTarget);
  std::uint32_t i = 0;
  bool sharedSomething = false;
  while (i < from.Length() && i < to.Length() && ToUpper(from[i]) == ToUpper(to[i])) {
    // An empty component, such as one before a leading separator, does not count as common ground.
    if (!from[i].isEmpty()) sharedSomething = true;
    ++i;
  }
  // Different drives, or nothing in common but the root.
  if (!sharedSomething) return target;
  VormString result;
  for (std::uint32_t k = i; k < from.Length(); ++k) {
    result.append("..");
    result.append(PathSeparator);
  }
  for (std::uint32_t k = i; k < to.Length(); ++k) {
    result.append(to[k]);
    result.append(PathSeparator);
  }
  return StripTrailingSeparator(result);
}

// With base "C:/a/b" and path "../c.txt", three components less one step up keep "C:" and "a",
// giving "C:/a/c.txt". From "C:/a", the path "../.." leaves none and gives the empty text.
VormString MakeAbsolutePath(const VormString& base, const VormString& path) {
  VormString normalPath = WithPathSeparators(path);
  if (IsAbsolutePath(normalPath) || !IsAbsolutePath(base)) return normalPath;
  VormString normalBase = WithPathSeparators(base);
  auto from = Components(normalBase);
  auto steps = Components(normalPath);

  // A rooted base keeps its root, a network base ("//server") both
  // separators. A base that is absolute for another reason (a drive "C:",
  // a variable "$HOME", an address "http:") gets no separator in front:
  // "/$HOME/dir" or "/http:/host" would name another place than the base.
  VormString result;
  const char* b = base.c_str();
  if (IsSeparator(b[0])) result.append(PathSeparator);
  // The base is not empty here, since IsAbsolutePath refuses an empty text, so for "/" this reads
  // the terminator at worst.
  if (IsSeparator(b[0]) && IsSeparator(b[1])) result.append(PathSeparator);

  int keep = static_cast<int>(from.Length());
  std::uint32_t first = 0;
  // Only the leading steps are resolved; a ".." after the first name is copied into the result as
  // it is.
  for (; first < steps.Length(); ++first) {
    if (steps[first] == "..") --keep;
    else if (steps[first] != ".") break;
  }
  if (keep <= 0) return VormString();
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(keep); ++k) AppendComponent(result, from[k]);
  for (std::uint32_t k = first; k < steps.Length(); ++k) AppendComponent(result, steps[k]);
  return StripTrailingSeparator(result);
}

// stat follows symbolic links, so a link whose target is gone gives InvalidInputPathname. A
// relative path is taken from the current directory. The ".." steps are then removed by text
// alone: "dir/link/.." becomes dir, wherever the link leads.
VormString ResolveFullPath(const VormString& path) {
  VormString normal = WithPathSeparators(path);
  // A bare drive is returned without asking the file system.
  if (normal.length() == 2 && normal.c_str()[1] == ':') return normal;
  struct stat info;
  if (normal.isEmpty() || ::stat(normal.c_str(), &info) != 0) return VormString(InvalidInputPathname);
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(normal.str(), error);
  if (error) return VormString(LinkedFileNonexistent);
  // A path that ends in ".." normalises to its folder with a trailing separator.
  std::string normalised = full.lexically_normal().string();
  // The size test keeps the root "/" from becoming empty.
  if (normalised.size() > 1 && normalised.back() == '/') normalised.pop_back();
  return VormString(normalised);
}

VormString DirectoryPart(const VormString& path) {
  VormString part;
  int separator = LastSeparator(path);
  if (separator > 0) part.assignSubstring(path, 0, separator);
  return part;
}

VormString FileNamePart(const VormString& path) {
  int separator = LastSeparator(path);
  if (separator < 0) return path;
  VormString part;
  part.assignFrom(path, separator + 1);
  return part;
}

// Only the folder has to exist, so the path of a file still to be written can be made too. If the
// folder does not resolve, the marker stands in its place in the result.
VormString CanonicalPath(const VormString& path) {
  VormString result = ResolveFullPath(DirectoryPart(path));
  result.append(PathSeparator);
  result.append(FileNamePart(path));
  return result;
}

VormString GetCurrentDirectoryString() {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? VormString() : VormString(current.string());
}

// `status` is written only on failure, so a caller that tests it afterwards must pass one that
// holds no earlier error. The source is checked first: when it is missing, that is reported even
// if the destination exists.
void CopyLinkedFile(const VormString& source, const VormString& destination, bool overwrite, VormStatus& status) {
  VormString from = ResolveFullPath(source);
  if (from == InvalidInputPathname || from == LinkedFileNonexistent) {
    std::cerr << "Failed to copy file (destination file doesn't exist): " << source << " to " << destination
              << std::endl;
    status = VormStatus(kStatusCommandFailed, kMsgCopySourceMissing, source, destination);
    return;
  }
  if (!overwrite) {
    VormString to = ResolveFullPath(destination);
    // Here a marker is the wanted answer: nothing that resolves is at the destination yet.
    if (!(to == InvalidInputPathname) && !(to == LinkedFileNonexistent)) {
      std::cerr << "Failed to copy file (destination file already exists): " << source << " to " << destination
                << std::endl;
      status = VormStatus(kStatusCommandFailed, kMsgCopyTargetExists, source, destination);
      return;
    }
  }
  // A copy that fails is reported too (the status was left as it was): the
  // caller would otherwise go on with a linked file that is not there, or
  // an old one, and say nothing. Its status is a message of the resource
  // library, as the two refusals above are, with the system's reason.
  std::error_code error;
  // Overwriting can be asked for in both cases, as a destination that must be kept has already
  // returned above. copy_file creates no folders, so a missing destination folder ends in the
  // error below.
  std::filesystem::copy_file(from.str(), destination.str(), std::filesystem::copy_options::overwrite_existing, error);
  if (error) {
    std::cerr << "Failed to copy file (" << error.message() << "): " << source << " to " << destination << std::endl;
    status = VormStatus(kStatusCommandFailed,
                        FormatResourceString(kMsgCopyFailed, source, destination, VormString(error.message())));
  }
}
