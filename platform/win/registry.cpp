#include "platform/win/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/hive.h"
#include "platform/win/settingsfile.h"

using vorm::win::detail::FileLock;
using vorm::win::FileStamp;
using vorm::win::detail::RegKey;
using vorm::win::detail::RegValue;

namespace {

constexpr DWORD kDeleteRight = 0x00010000;
constexpr DWORD kGenericRead = 0x80000000;
constexpr DWORD kGenericWrite = 0x40000000;
constexpr DWORD kGenericExecute = 0x20000000;
constexpr DWORD kGenericAll = 0x10000000;
constexpr DWORD kMaximumAllowed = 0x02000000;

struct RootKey {
  ULONG_PTR handle;
  const char* name;
};
constexpr RootKey kRoots[] = {
    {0x80000000u, "HKEY_CLASSES_ROOT"}, {0x80000001u, "HKEY_CURRENT_USER"},   {0x80000002u, "HKEY_LOCAL_MACHINE"},
    {0x80000003u, "HKEY_USERS"},        {0x80000005u, "HKEY_CURRENT_CONFIG"},
};
constexpr int kRootCount = int(sizeof kRoots / sizeof kRoots[0]);

using KeyPath = std::vector<std::string>;

// A hive as last read by this process.
struct Hive {
  bool loaded = false;
  FileStamp stamp;  // the file version `root` and `error` describe
  std::unique_ptr<RegKey> root = std::make_unique<RegKey>();
  std::string error;  // why that version could not be read; "" when it could
};

// An opened key: a path in a hive, looked up again on every call, so that a
// change by another process is seen and a deleted key is noticed.
struct OpenKey {
  int hive;
  KeyPath path;
  REGSAM access;
};

struct RegistryState {
  std::mutex mutex;
  bool folderChosen = false;
  std::string folder;
  Hive hives[kRootCount];
  std::unordered_map<ULONG_PTR, OpenKey> handles;
  ULONG_PTR nextHandle = 0x1000;
  std::string lastError;
};

// Never destroyed: keys may still be closed by static destructors at exit.
RegistryState& State() {
  static RegistryState* state = new RegistryState;
  return *state;
}

std::string DefaultFolder() {
  if (const char* env = std::getenv("VORM_REGISTRY"); env && *env) return env;
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return home + "/.config/vorm/registry";
}

const std::string& Folder(RegistryState& s) {
  if (!s.folderChosen) {
    s.folder = DefaultFolder();
    s.folderChosen = true;
  }
  return s.folder;
}

std::string HivePath(RegistryState& s, int hive) { return Folder(s) + "/" + kRoots[hive].name + ".reg"; }

REGSAM MapAccess(REGSAM access) {
  if (access & (kGenericAll | kMaximumAllowed)) access |= KEY_ALL_ACCESS;
  if (access & kGenericRead) access |= KEY_READ;
  if (access & kGenericWrite) access |= KEY_WRITE;
  if (access & kGenericExecute) access |= KEY_EXECUTE;
  return access;
}

// The hive, path and rights behind a handle.
LONG Resolve(RegistryState& s, HKEY key, int& hive, const KeyPath*& path, REGSAM& access) {
  static const KeyPath kNoPath;
  const auto value = reinterpret_cast<ULONG_PTR>(key);
  for (int i = 0; i < kRootCount; ++i) {
    if (kRoots[i].handle == value) {
      hive = i;
      path = &kNoPath;
      access = KEY_ALL_ACCESS;
      return ERROR_SUCCESS;
    }
  }
  const auto it = s.handles.find(value);
  if (it == s.handles.end()) return ERROR_INVALID_HANDLE;
  hive = it->second.hive;
  path = &it->second.path;
  access = it->second.access;
  return ERROR_SUCCESS;
}

// Splits a subkey path at backslashes. A trailing backslash is allowed; a
// leading one or an empty name between two is not.
LONG SplitPath(LPCSTR subKey, KeyPath& parts) {
  parts.clear();
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::string_view p(subKey);
  if (p.front() == '\\') return ERROR_BAD_PATHNAME;
  if (p.back() == '\\') p.remove_suffix(1);
  for (;;) {
    const size_t sep = p.find('\\');
    const std::string_view name = p.substr(0, sep);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    parts.emplace_back(name);
    if (sep == std::string_view::npos) return ERROR_SUCCESS;
    p.remove_prefix(sep + 1);
  }
}

RegKey* Walk(RegKey* key, const KeyPath& path) {
  for (const std::string& name : path) {
    if (!key) return nullptr;
    key = key->FindSubkey(name);
  }
  return key;
}

// Takes a freshly read version of a hive file into the cache; a file that
// cannot be parsed is reported once per version.
void Install(RegistryState& s, int index, const std::string& text, const FileStamp& stamp) {
  Hive& h = s.hives[index];
  auto root = std::make_unique<RegKey>();
  std::string error;
  if (!vorm::win::detail::ParseHive(text, HivePath(s, index), *root, error)) {
    root->Clear();
    if (!h.loaded || !(h.stamp == stamp) || h.error != error) {
      std::fprintf(stderr, "vorm: registry hive not usable (left untouched until fixed): %s\n", error.c_str());
    }
    s.lastError = error;
  }
  h.root = std::move(root);
  h.error = std::move(error);
  h.stamp = stamp;
  h.loaded = true;
}

// The cached hive, read again when its file has changed. A hit costs one stat.
LONG LoadHive(RegistryState& s, int index, Hive*& out) {
  Hive& h = s.hives[index];
  const std::string path = HivePath(s, index);
  FileStamp now;
  if (const int err = vorm::win::detail::StampFile(path, now))
    return vorm::win::detail::ErrorFromErrno(err, ERROR_CANTREAD);
  if (!h.loaded || !(h.stamp == now)) {
    std::string text;
    FileStamp read;
    if (now.exists) {
      FileLock lock(path, false);
      const int err = vorm::win::ReadFileContent(path, text, &read);
      if (err == ENOENT) {
        text.clear();
        read = FileStamp{};
      } else if (err) {
        return vorm::win::detail::ErrorFromErrno(err, ERROR_CANTREAD);
      }
    }
    Install(s, index, text, read);
  }
  out = &h;
  return h.error.empty() ? ERROR_SUCCESS : ERROR_BADDB;
}

// Applies one change to the hive as it is on disk now, under the exclusive
// lock, and writes it back when `change` says it changed something. Working
// on the file's current contents (not the cache) is what keeps concurrent
// writers from losing each other's changes.
template <class Change>
LONG WriteHive(RegistryState& s, int index, Change&& change) {
  const std::string path = HivePath(s, index);
  std::error_code ec;
  std::filesystem::create_directories(Folder(s), ec);
  if (ec) return vorm::win::detail::ErrorFromErrno(ec.value(), ERROR_CANTWRITE);
  FileLock lock(path, true);
  if (lock.error()) return vorm::win::detail::ErrorFromErrno(lock.error(), ERROR_CANTWRITE);
  std::string text;
  FileStamp stamp;
  int err = vorm::win::ReadFileContent(path, text, &stamp);
  if (err == ENOENT) {
    text.clear();
    stamp = FileStamp{};
  } else if (err) {
    return vorm::win::detail::ErrorFromErrno(err, ERROR_CANTREAD);
  }
  Install(s, index, text, stamp);
  Hive& h = s.hives[index];
  if (!h.error.empty()) return ERROR_BADDB;
  bool changed = false;
  const LONG rc = change(*h.root, changed);
  if (!changed) return rc;
  err =
      vorm::win::ReplaceFileContent(path, vorm::win::detail::FormatHive(*h.root, kRoots[index].name), &h.stamp);
  if (err) {
    h.loaded = false;  // the cache holds a change the file does not
    return vorm::win::detail::ErrorFromErrno(err, ERROR_CANTWRITE);
  }
  return rc;
}

// The key behind a handle, for reading, after checking the handle's rights.
// Valid while the state's mutex is held.
LONG ReadKey(RegistryState& s, HKEY key, REGSAM needed, const RegKey*& out, Hive** hiveOut = nullptr) {
  int hive = 0;
  const KeyPath* path = nullptr;
  REGSAM access = 0;
  if (LONG rc = Resolve(s, key, hive, path, access)) return rc;
  if ((access & needed) != needed) return ERROR_ACCESS_DENIED;
  Hive* h = nullptr;
  if (LONG rc = LoadHive(s, hive, h)) return rc;
  out = Walk(h->root.get(), *path);
  if (!out) return ERROR_KEY_DELETED;
  if (hiveOut) *hiveOut = h;
  return ERROR_SUCCESS;
}

HKEY NewHandle(RegistryState& s, int hive, KeyPath path, REGSAM access) {
  const ULONG_PTR value = s.nextHandle;
  s.nextHandle += 4;
  s.handles.emplace(value, OpenKey{hive, std::move(path), MapAccess(access)});
  return reinterpret_cast<HKEY>(value);
}

KeyPath Join(const KeyPath& base, const KeyPath& more) {
  KeyPath full = base;
  full.insert(full.end(), more.begin(), more.end());
  return full;
}

// Copies value data the way the query functions do: a null buffer asks for
// the size, a short one gets ERROR_MORE_DATA and the size needed.
LONG CopyData(const std::string& bytes, LPBYTE data, LPDWORD dataSize) {
  if (!dataSize) return ERROR_SUCCESS;
  const auto size = DWORD(bytes.size());
  if (data && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data && size) std::memcpy(data, bytes.data(), size);
  *dataSize = size;
  return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of `*size` bytes; on success `*size`
// becomes its length without the terminating zero.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD size) {
  if (name.size() >= *size) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = DWORD(name.size());
  return ERROR_SUCCESS;
}

FILETIME FileTimeOf(const FileStamp& stamp) {
  FILETIME ft{0, 0};
  if (!stamp.exists) return ft;
  const auto ticks = std::uint64_t(stamp.modifiedNs / 100) + 116444736000000000ull;
  ft.dwLowDateTime = DWORD(ticks & 0xffffffffu);
  ft.dwHighDateTime = DWORD(ticks >> 32);
  return ft;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* base = nullptr;
  REGSAM parentAccess = 0;
  if (LONG rc = Resolve(s, key, hive, base, parentAccess)) return rc;
  KeyPath parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  Hive* h = nullptr;
  if (LONG rc = LoadHive(s, hive, h)) return rc;
  RegKey* parent = Walk(h->root.get(), *base);
  if (!parent) return ERROR_KEY_DELETED;
  if (!Walk(parent, parts)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(s, hive, Join(*base, parts), access);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  if (subKey && *subKey) return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
  // Without a subkey the caller gets its own handle back, not a new one.
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* path = nullptr;
  REGSAM access = 0;
  if (LONG rc = Resolve(s, key, hive, path, access)) return rc;
  *result = key;
  return ERROR_SUCCESS;
}

// The key class and security attributes are not kept; a volatile key is kept
// like any other (nothing here outlives a restart differently).
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* base = nullptr;
  REGSAM parentAccess = 0;
  if (LONG rc = Resolve(s, key, hive, base, parentAccess)) return rc;
  KeyPath parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  for (const std::string& name : parts)
    if (!vorm::win::detail::IsValidKeyName(name)) return ERROR_INVALID_PARAMETER;

  Hive* h = nullptr;
  if (LONG rc = LoadHive(s, hive, h)) return rc;
  RegKey* parent = Walk(h->root.get(), *base);
  if (!parent) return ERROR_KEY_DELETED;
  DWORD outcome = REG_OPENED_EXISTING_KEY;
  if (!Walk(parent, parts)) {
    if (!(parentAccess & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    const LONG rc = WriteHive(s, hive, [&](RegKey& root, bool& changed) -> LONG {
      RegKey* k = Walk(&root, *base);
      if (!k) return ERROR_KEY_DELETED;
      bool created = false;
      for (const std::string& name : parts) k = &k->AddSubkey(name, &created);
      changed = created;
      if (created) outcome = REG_CREATED_NEW_KEY;
      return ERROR_SUCCESS;
    });
    if (rc) return rc;
  }
  if (disposition) *disposition = outcome;
  *result = NewHandle(s, hive, Join(*base, parts), access);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  if (subKey && *subKey)
    return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
  return RegOpenKeyA(key, subKey, result);
}

LONG RegCloseKey(HKEY key) {
  const auto value = reinterpret_cast<ULONG_PTR>(key);
  for (const RootKey& root : kRoots)
    if (root.handle == value) return ERROR_SUCCESS;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  return s.handles.erase(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (reserved || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  const RegKey* k = nullptr;
  if (LONG rc = ReadKey(s, key, KEY_QUERY_VALUE, k)) return rc;
  const RegValue* v = k->FindValue(valueName ? valueName : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  return CopyData(v->data, data, dataSize);
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize) return ERROR_NOACCESS;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* path = nullptr;
  REGSAM access = 0;
  if (LONG rc = Resolve(s, key, hive, path, access)) return rc;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::string name = valueName ? valueName : "";
  std::string bytes = vorm::win::detail::NormalizeValueData(
      type, data ? std::string_view(reinterpret_cast<const char*>(data), dataSize) : std::string_view());
  return WriteHive(s, hive, [&](RegKey& root, bool& changed) -> LONG {
    RegKey* k = Walk(&root, *path);
    if (!k) return ERROR_KEY_DELETED;
    const RegValue* old = k->FindValue(name);
    if (old && old->type == type && old->data == bytes) return ERROR_SUCCESS;
    k->SetValue(name, type, std::move(bytes));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LPLONG dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  KeyPath parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  // With a subkey, the subkey is opened for the query; the handle's own
  // rights only matter when the handle's key itself is read.
  const RegKey* k = nullptr;
  if (LONG rc = ReadKey(s, key, parts.empty() ? KEY_QUERY_VALUE : 0, k)) return rc;
  k = Walk(const_cast<RegKey*>(k), parts);
  if (!k) return ERROR_FILE_NOT_FOUND;
  // A key without a default value reads as the empty text.
  static const std::string kEmpty(1, '\0');
  const RegValue* v = k->FindValue("");
  if (v && v->type != REG_SZ && v->type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  DWORD size = dataSize ? DWORD(*dataSize) : 0;
  const LONG rc = CopyData(v ? v->data : kEmpty, reinterpret_cast<LPBYTE>(data), dataSize ? &size : nullptr);
  if (dataSize) *dataSize = LONG(size);
  return rc;
}

LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* base = nullptr;
  REGSAM access = 0;
  if (LONG rc = Resolve(s, key, hive, base, access)) return rc;
  KeyPath parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  for (const std::string& name : parts)
    if (!vorm::win::detail::IsValidKeyName(name)) return ERROR_INVALID_PARAMETER;
  if (parts.empty()) {
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  } else {
    Hive* h = nullptr;
    if (LONG rc = LoadHive(s, hive, h)) return rc;
    if (!Walk(h->root.get(), Join(*base, parts)) && !(access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  }
  // The text's own length counts, not `dataSize`.
  std::string bytes = vorm::win::detail::NormalizeValueData(REG_SZ, data);
  return WriteHive(s, hive, [&](RegKey& root, bool& changed) -> LONG {
    RegKey* k = Walk(&root, *base);
    if (!k) return ERROR_KEY_DELETED;
    for (const std::string& name : parts) {
      bool created = false;
      k = &k->AddSubkey(name, &created);
      changed = changed || created;
    }
    const RegValue* old = k->FindValue("");
    if (old && old->type == REG_SZ && old->data == bytes) return ERROR_SUCCESS;
    k->SetValue("", REG_SZ, std::move(bytes));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* path = nullptr;
  REGSAM access = 0;
  if (LONG rc = Resolve(s, key, hive, path, access)) return rc;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::string name = valueName ? valueName : "";
  return WriteHive(s, hive, [&](RegKey& root, bool& changed) -> LONG {
    RegKey* k = Walk(&root, *path);
    if (!k) return ERROR_KEY_DELETED;
    changed = k->RemoveValue(name);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

// An empty subkey deletes the handle's own key. Deleting needs no rights on
// the handle: the right to delete belongs to the key deleted.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* base = nullptr;
  REGSAM access = 0;
  if (LONG rc = Resolve(s, key, hive, base, access)) return rc;
  KeyPath parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  KeyPath full = Join(*base, parts);
  if (full.empty()) return ERROR_ACCESS_DENIED;  // a root key cannot go
  const std::string last = full.back();
  full.pop_back();
  return WriteHive(s, hive, [&](RegKey& root, bool& changed) -> LONG {
    if (!Walk(&root, *base)) return ERROR_KEY_DELETED;
    RegKey* parent = Walk(&root, full);
    RegKey* victim = parent ? parent->FindSubkey(last) : nullptr;
    if (!victim) return ERROR_FILE_NOT_FOUND;
    if (victim->SubkeyCount() > 0) return ERROR_ACCESS_DENIED;
    changed = parent->RemoveSubkey(last);
    return ERROR_SUCCESS;
  });
}

// With a subkey, the subkey and everything below it go. Without one, the
// handle's key stays and loses its values and subkeys, which takes the
// rights to list, read, change and delete on the handle.
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey) {
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* base = nullptr;
  REGSAM access = 0;
  if (LONG rc = Resolve(s, key, hive, base, access)) return rc;
  KeyPath parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  const REGSAM needed = KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | kDeleteRight;
  if (parts.empty() && (access & needed) != needed) return ERROR_ACCESS_DENIED;
  return WriteHive(s, hive, [&](RegKey& root, bool& changed) -> LONG {
    RegKey* k = Walk(&root, *base);
    if (!k) return ERROR_KEY_DELETED;
    if (parts.empty()) {
      changed = k->SubkeyCount() > 0 || !k->values().empty();
      k->Clear();
      return ERROR_SUCCESS;
    }
    const std::string last = parts.back();
    RegKey* parent = Walk(k, KeyPath(parts.begin(), parts.end() - 1));
    if (!parent || !parent->RemoveSubkey(last)) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

// Subkeys come in the order of their upper-cased names; there are no key
// classes; the last-write time is that of the hive file.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classSize, FILETIME* lastWrite) {
  if (!name || !nameSize || reserved || (keyClass && !classSize)) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  const RegKey* k = nullptr;
  Hive* h = nullptr;
  if (LONG rc = ReadKey(s, key, KEY_ENUMERATE_SUB_KEYS, k, &h)) return rc;
  if (index >= k->SubkeyCount()) return ERROR_NO_MORE_ITEMS;
  const RegKey& sub = *std::next(k->subkeys().begin(), index)->second;
  if (LONG rc = CopyName(sub.name(), name, nameSize)) return rc;
  if (keyClass && *classSize > 0) keyClass[0] = '\0';
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FileTimeOf(h->stamp);
  return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  DWORD size = nameSize;
  return RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
}

// Values come in the order they were first set.
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize) {
  if (!valueName || !valueNameSize || reserved || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  const RegKey* k = nullptr;
  if (LONG rc = ReadKey(s, key, KEY_QUERY_VALUE, k)) return rc;
  if (index >= k->values().size()) return ERROR_NO_MORE_ITEMS;
  const RegValue& v = k->values()[index];
  if (LONG rc = CopyName(v.name, valueName, valueNameSize)) return rc;
  if (type) *type = v.type;
  return CopyData(v.data, data, dataSize);
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptor, FILETIME* lastWrite) {
  if (reserved || (keyClass && !classSize)) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  const RegKey* k = nullptr;
  Hive* h = nullptr;
  if (LONG rc = ReadKey(s, key, KEY_QUERY_VALUE, k, &h)) return rc;
  if (keyClass && *classSize > 0) keyClass[0] = '\0';
  if (classSize) *classSize = 0;
  DWORD longestKey = 0, longestName = 0, longestData = 0;
  for (const auto& [folded, sub] : k->subkeys()) longestKey = std::max(longestKey, DWORD(sub->name().size()));
  for (const RegValue& v : k->values()) {
    longestName = std::max(longestName, DWORD(v.name.size()));
    longestData = std::max(longestData, DWORD(v.data.size()));
  }
  if (subKeys) *subKeys = DWORD(k->SubkeyCount());
  if (maxSubKeyLength) *maxSubKeyLength = longestKey;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = DWORD(k->values().size());
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueLength) *maxValueLength = longestData;
  if (securityDescriptor) *securityDescriptor = 0;
  if (lastWrite) *lastWrite = FileTimeOf(h->stamp);
  return ERROR_SUCCESS;
}

// Every write reaches the disk before it returns; nothing is left to flush.
LONG RegFlushKey(HKEY key) {
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* path = nullptr;
  REGSAM access = 0;
  return Resolve(s, key, hive, path, access);
}

namespace vorm::win {

std::string RegistryFolder() {
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  return Folder(s);
}

void SetRegistryFolder(const std::string& folder) {
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  s.folder = folder;
  s.folderChosen = true;
  for (Hive& h : s.hives) h = Hive{};
  s.lastError.clear();
}

std::string LastRegistryError() {
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  return s.lastError;
}

// One pass under the lock: settings are read often, and a cached hive costs
// a single stat this way.
bool ReadRegistryString(HKEY root, const std::string& subKey, const std::string& valueName, std::string& value) {
  RegistryState& s = State();
  std::lock_guard guard(s.mutex);
  int hive = 0;
  const KeyPath* base = nullptr;
  REGSAM access = 0;
  KeyPath parts;
  if (Resolve(s, root, hive, base, access) || SplitPath(subKey.c_str(), parts)) return false;
  if (parts.empty() && !(access & KEY_QUERY_VALUE)) return false;
  Hive* h = nullptr;
  if (LoadHive(s, hive, h)) return false;
  const RegKey* key = Walk(Walk(h->root.get(), *base), parts);
  const RegValue* v = key ? key->FindValue(valueName) : nullptr;
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return false;
  value = v->data.substr(0, v->data.find('\0'));
  return true;
}

LONG WriteRegistryString(HKEY root, const std::string& subKey, const std::string& valueName, const std::string& value) {
  HKEY key = nullptr;
  LONG rc =
      RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      DWORD(value.size() + 1));
  RegCloseKey(key);
  return rc;
}

}  // namespace vorm::win
