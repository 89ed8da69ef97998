/*
 * Shortens paths written with doubled backslashes, moves a path under another folder by matching
 * that folder's last component, and tests the Windows version that GetVersionEx reports.
 */
#include "document/windowsservices.h"

#include "base/system/paths.h"
#include "platform/win/environment.h"

void UndoubleBackslashes(VormString& text) {
  std::string single;
  const std::string& s = text.str();
  for (size_t i = 0; i < s.size(); ++i) {
    single += s[i];
    // Skips the second of a pair, so four backslashes become two, and so do three.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') ++i;
  }
  text = VormString(single);
}

VormString RelocatePath(const VormString& path, const VormString& folder) {
  const VormString component = FileNamePart(StripTrailingSeparator(WithPathSeparators(folder)));
  if (component.isEmpty()) return path;
  const VormString normal = WithPathSeparators(path);
  VormString pattern = component;
  pattern.append("/");
  for (int at = normal.indexOf(pattern); at >= 0; at = normal.indexOf(pattern, at + 1)) {
    // A match must begin a component: for the folder x/docs, the pattern docs/ is passed over in
    // a/mydocs/b.doc and taken in a/docs/b.doc, leaving b.doc.
    if (at > 0 && normal.c_str()[at - 1] != '/') continue;
    VormString rest = normal;
    rest.removeLeading(at + pattern.length());
    return MakeAbsolutePath(folder, rest);
  }
  return path;
}

namespace {

bool Version(DWORD& major, DWORD& minor) {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionEx(&info)) return false;
  major = info.dwMajorVersion;
  minor = info.dwMinorVersion;
  return true;
}

}  // namespace

bool IsWindowsVersion52() {
  DWORD major = 0, minor = 0;
  return Version(major, minor) && major == 5 && minor == 2;
}

bool IsWindowsVersion6() {
  DWORD major = 0, minor = 0;
  return Version(major, minor) && major == 6;
}
