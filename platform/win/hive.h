// One registry hive in memory, and its text file.
//
// The file is plain text, close to the registry's export format, so that it
// can be read and fixed by hand:
//
//   ; Vorm registry hive HKEY_LOCAL_MACHINE
//   "RootValue"="values of the root key come before the first section"
//
//   [SOFTWARE\Halvern Software\VormWord]
//   @="the default value"
//   "VORM_HOME"="/opt/vorm"
//   "Count"=dword:0000002a
//   "Big"=qword:000000000000002a
//   "Blob"=hex:01,02,ff
//   "List"=hex(7):61,00,62,00,00
//   "Path"=hex(2):24,48,4f,4d,45,00
//
// - One `[path]` section per key, the path relative to the hive's root with
//   `\` between key names; every key has a section, also an empty one. A
//   section names its parent keys implicitly.
// - `"name"=data` or `@=data` (the default value). Data is `"text"` (REG_SZ),
//   `dword:` with up to 8 hex digits (REG_DWORD), `qword:` with up to 16
//   (REG_QWORD), `hex:` bytes (REG_BINARY) or `hex(t):` bytes of type t in hex
//   (hex(2) expand-string, hex(7) multi-string, hex(0) REG_NONE, ...). Values
//   of other sizes than their type suggests are written as `hex(t):` too.
// - Byte lists are two-digit hex numbers separated by commas; a line ending in
//   `\` continues on the next line.
// - In quoted texts `\\`, `\"`, `\n`, `\r`, `\t` and `\xHH` are escapes; other
//   bytes stand for themselves, so UTF-8 names and texts stay readable.
// - Lines starting with `;` are comments; blank lines are ignored.
// - Texts are stored without their terminating zero; REG_SZ and
//   REG_EXPAND_SZ data always ends in exactly one zero when read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/wintypes.h"

namespace vorm::win::detail {

// Key and value names compare with ASCII letters folded to upper case (the
// order of key enumeration too); other bytes compare as they are.
std::string FoldName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

// A key name can be stored: not empty, no backslash, no control characters
// (a section line could not carry them).
bool IsValidKeyName(std::string_view name);

// String data as stored: the text up to its first zero, then one zero.
// Other types are stored byte for byte.
std::string NormalizeValueData(DWORD type, std::string_view data);

struct RegValue {
  std::string name;
  DWORD type = 0;
  std::string data;
};

class RegKey {
 public:
  explicit RegKey(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  RegKey* FindSubkey(std::string_view name) const;
  // The subkey of that name, made when missing (`created` says so).
  RegKey& AddSubkey(std::string_view name, bool* created = nullptr);
  bool RemoveSubkey(std::string_view name);
  size_t SubkeyCount() const { return subkeys_.size(); }
  // Subkeys in enumeration order (folded names, ascending).
  const std::map<std::string, std::unique_ptr<RegKey>>& subkeys() const { return subkeys_; }

  const RegValue* FindValue(std::string_view name) const;
  // Values keep the order in which they were first set.
  void SetValue(std::string_view name, DWORD type, std::string data);
  bool RemoveValue(std::string_view name);
  const std::vector<RegValue>& values() const { return values_; }

  void Clear();

 private:
  std::string name_;
  std::vector<RegValue> values_;
  std::map<std::string, std::unique_ptr<RegKey>> subkeys_;
};

// Reads hive text into `root` (which should be empty). On failure returns
// false with `error` as "<fileName>:<line>: <what is wrong>".
bool ParseHive(std::string_view text, const std::string& fileName, RegKey& root, std::string& error);

// The text of a hive; `hiveName` goes into the heading comment.
std::string FormatHive(const RegKey& root, const std::string& hiveName);

}  // namespace vorm::win::detail
