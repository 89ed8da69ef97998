// Settings lookup. A setting is looked up by name in the setting store (its
// override table, the add-in's registry key, the settings file), then in the
// process environment, so an administrator may set any setting in either
// place. Also the direct reads of the add-in's registry key and the profile
// file vorm.ini of the settings directory.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

// One setting, looked up once when the record is built with its name.
class EnvironmentVariable {
 public:
  EnvironmentVariable() = default;
  explicit EnvironmentVariable(const VormString& name);
  EnvironmentVariable(const EnvironmentVariable&) = default;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = default;
  ~EnvironmentVariable();

  VormString getName() const { return name_; }
  VormString getValue() const { return value_; }
  // A value was found (it may be empty).
  bool isDefined() const { return found_; }
  // Names and values equal byte for byte; the found flags are not compared.
  bool operator==(const EnvironmentVariable& other) const {
    return name_ == other.name_ && value_ == other.value_;
  }
  bool operator!=(const EnvironmentVariable& other) const { return !(*this == other); }

 private:
  void lookupValue(const VormString& name);

  VormString name_;
  VormString value_;
  bool found_ = false;
};

// The add-in's registry key under HKEY_LOCAL_MACHINE.
extern const char VormRegistryKey[];  // "SOFTWARE\HALVERN SOFTWARE\VORMWORD"

// True when the key opens with full access; `key` then needs RegCloseKey.
bool OpenRegistryKey(HKEY root, const char* subKey, HKEY* key);
// True when the key opens for reading and the value fits the buffer; `size`
// is the buffer size in and the bytes read out.
bool ReadRegistryValue(HKEY root, const char* subKey, const char* valueName, BYTE* data, DWORD* size);
// The value of the add-in's registry key as text, or "" when it is missing
// or 255 bytes or longer.
VormString ReadVormRegistryValue(const char* valueName);
// False only when the key is known not to exist. `objectPath` names a key
// as "CLASSES_ROOT\...", "CURRENT_USER\...", "MACHINE\...", "USERS\..." or
// "CURRENT_CONFIG\..."; any other failure counts as existing.
bool RegistryKeyExists(const char* objectPath);

// The folder that holds vorm.ini: <VORM_HOME>/<login name> when the user's
// own file there opens for reading and writing, else the USER_DATA folder
// (from the registry key); "" when neither is set.
VormString SettingsDirectory();
// The key's value in vorm.ini (at most 254 bytes), or "".
VormString ReadVormSetting(const char* section, const char* key);
// False when the file cannot be written, and when the settings directory is
// unset or does not exist (it is never made here).
bool WriteVormSetting(const char* section, const char* key, const char* value);
