// The registry: file-backed hives shared by every process of the user.
//
// Each root key is one text file in the registry folder ($VORM_REGISTRY, by
// default ~/.config/vorm/registry), e.g. HKEY_LOCAL_MACHINE.reg; hive.h
// describes the format. Key and value names are compared without regard to
// ASCII case and kept as first written. A write rewrites its hive file
// atomically (write, then rename) under an exclusive lock on the hive, working
// on the file as it is at that moment, so writers in several processes never
// lose each other's changes; reads take a shared lock. Each process caches a
// hive in memory and reads it again only when its file has changed (one stat
// per call otherwise).
//
// An opened key is a path in a hive, looked up again on each call: a change
// made by another process is seen at once, and a handle whose key was
// deleted answers ERROR_KEY_DELETED. Subkey paths use `\` only (a `/` is part
// of a name); a leading `\` or an empty name in a path is ERROR_BAD_PATHNAME.
// Subkeys enumerate in the order of their upper-cased names, values in the
// order they were first set. Key classes, security and volatility are not
// kept; last-write times are those of the hive file.
#pragma once

#include <string>

#include "platform/win/winerror.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000005u)))

// Access rights.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// RegCreateKeyEx options and dispositions.
#define REG_OPTION_NON_VOLATILE 0
#define REG_OPTION_VOLATILE 1
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
// The default value of a subkey, as text.
LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LPLONG dataSize);
LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);  // fails with ERROR_ACCESS_DENIED when the key has subkeys
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey);
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classSize, FILETIME* lastWrite);
LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize);
LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptor, FILETIME* lastWrite);
LONG RegFlushKey(HKEY key);

#define RegOpenKeyEx RegOpenKeyExA
#define RegOpenKey RegOpenKeyA
#define RegCreateKeyEx RegCreateKeyExA
#define RegCreateKey RegCreateKeyA
#define RegQueryValueEx RegQueryValueExA
#define RegSetValueEx RegSetValueExA
#define RegQueryValue RegQueryValueA
#define RegSetValue RegSetValueA
#define RegDeleteValue RegDeleteValueA
#define RegDeleteKey RegDeleteKeyA
#define RegDeleteTree RegDeleteTreeA
#define RegEnumKeyEx RegEnumKeyExA
#define RegEnumKey RegEnumKeyA
#define RegEnumValue RegEnumValueA
#define RegQueryInfoKey RegQueryInfoKeyA

namespace vorm::win {

// The registry folder of this process: $VORM_REGISTRY, else
// ~/.config/vorm/registry. Created on first write.
std::string RegistryFolder();

// Points the registry at another folder (tests, the set-up program's
// --registry option) and drops every cached hive.
void SetRegistryFolder(const std::string& folder);

// Convenience for our own code: reads a string value, or returns false.
bool ReadRegistryString(HKEY root, const std::string& subKey, const std::string& valueName, std::string& value);
// Writes a string value, creating the key; returns a system error code.
LONG WriteRegistryString(HKEY root, const std::string& subKey, const std::string& valueName, const std::string& value);

// The last hive file that could not be read, as "<file>:<line>: <what is
// wrong>", or "" when there was none. Such a hive answers ERROR_BADDB and is
// never written over until the file is fixed by hand. Cleared by
// SetRegistryFolder.
std::string LastRegistryError();

}  // namespace vorm::win
