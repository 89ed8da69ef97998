// Profile files: plain settings files of [sections] holding key=value lines.
//
// A file name without a folder names a file in the registry folder (where
// Windows would look in its own folder); the machine profile that Windows
// calls WIN.INI is "win.ini" there, used by the GetProfile* functions.
//
// Lines end in a line feed, a carriage return and a line feed, or a carriage
// return alone, in any mix; a UTF-8 byte-order mark in front of the first
// line is no part of it (and stays when the file is written).
//
// Reading: section and key names match without regard to ASCII case; names
// and values are trimmed of blanks; a value wrapped in matching double or
// single quotes loses them (GetPrivateProfileString only); lines whose first
// non-blank character is ';' are comments; a line without '=' is a key with
// no value, which reads as missing but is listed with the section's keys and
// lines. The first section of a name and its first key of a name win.
//
// Returned texts follow the platform's buffer rules: a single text is cut to
// `size - 1` bytes (and that is returned); a list (section names, the keys of
// a section, the lines of a section) is zero-separated, ends with a second
// zero, and when it does not fit is cut and ends in two zeros, returning
// `size - 2`. A missing key, section or file gives the default, without its
// trailing blanks.
//
// Writing changes only the lines concerned and keeps everything else (comments,
// order, line ends) as it was; the file is replaced atomically under the same
// lock between processes as the registry hives, and made when missing (its
// folder is not, except the registry folder). Texts holding line breaks are
// refused with ERROR_INVALID_PARAMETER, since they would be read back as
// other lines. Failures return FALSE and set the last error.
#pragma once

#include <string_view>
#include <vector>

#include "platform/win/winerror.h"

namespace vorm::win {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One line of a profile file's text: the line without its line end, and
// that line end ("\n", "\r\n", "\r", or empty for a last line without one).
struct ProfileLine {
  std::string_view text;
  std::string_view end;
};

// The lines of a profile file's text as the profile functions read them
// (above), for the checks of a file's lines that must count them the same
// way.
std::vector<ProfileLine> SplitProfileLines(std::string_view text);

}  // namespace vorm::win

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size,
                               LPCSTR fileName);
// A null key deletes the section; a null value deletes the key.
BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName);
// The key's value as a signed decimal number (anything after the digits is
// ignored; no digits give 0); the default when the key is missing or empty.
UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName);
// The section's lines as "key=value" texts, comments left out.
DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR returned, DWORD size, LPCSTR fileName);
// Replaces the section's lines by the zero-separated, double-zero-ended
// lines of `text`; a null `text` deletes the section.
BOOL WritePrivateProfileSectionA(LPCSTR appName, LPCSTR text, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR returned, DWORD size, LPCSTR fileName);

DWORD GetProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size);
BOOL WriteProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value);
UINT GetProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue);
DWORD GetProfileSectionA(LPCSTR appName, LPSTR returned, DWORD size);

#define GetPrivateProfileString GetPrivateProfileStringA
#define WritePrivateProfileString WritePrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define GetPrivateProfileSection GetPrivateProfileSectionA
#define WritePrivateProfileSection WritePrivateProfileSectionA
#define GetPrivateProfileSectionNames GetPrivateProfileSectionNamesA
#define GetProfileString GetProfileStringA
#define WriteProfileString WriteProfileStringA
#define GetProfileInt GetProfileIntA
#define GetProfileSection GetProfileSectionA
