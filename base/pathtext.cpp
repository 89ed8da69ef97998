#include "base/pathtext.h"

#include "base/charset/characterhandler.h"
#include "base/stringfunctions.h"
#include "base/system/paths.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The first position where `folder` stands in `path` as a whole component.
int FindComponent(const VormString& path, const VormString& folder) {
  const char* p = path.c_str();
  for (int at = path.indexOf(folder); at >= 0; at = path.indexOf(folder, at + 1)) {
    int end = at + folder.length();
    if ((at == 0 || IsSeparator(p[at - 1])) && (p[end] == '\0' || IsSeparator(p[end]))) return at;
  }
  return -1;
}

}  // namespace

void RemoveEscapeBackslashes(VormString& path) {
  for (int at = path.indexOf('\\'); at >= 0 && at < path.length();) {
    path.removeChar(at);
    if (at >= path.length()) break;
    // The escaped character stays, even a multibyte one.
    at = path.indexOf('\\', at + vorm::base::CharacterLengthAt(path.c_str() + at));
  }
}

VormString RebasePath(const VormString& path, const VormString& base) {
  // The base's last folder, also when the base ends in a separator.
  VormString folder = ToLower(FileNamePart(StripTrailingSeparator(base)));
  // A folder name found inside a longer one ("proj" in "project") would cut
  // the path in the middle of a name: only whole folders count, and the
  // name is taken as it is written, not as a pattern (base/README.md).
  int at = folder.isEmpty() ? -1 : FindComponent(ToLower(path), folder);
  if (at < 0) return path;
  VormString rest = path;
  rest.removeLeading(at + folder.length() + 1);
  return MakeAbsolutePath(base, rest);
}
