// Sets a string value of a registry key for the length of a test: what was
// there before (a value or none) comes back at the end. The tests of a
// program share one registry, so a setting one test makes is otherwise
// there for the next.
#pragma once

#include <string>
#include <utility>

#include "platform/win/registry.h"

class RegistryValueScope {
 public:
  RegistryValueScope(HKEY root, std::string key, std::string name, const std::string& value)
      : root_(root), key_(std::move(key)), name_(std::move(name)) {
    hadValue_ = vorm::win::ReadRegistryString(root_, key_, name_, before_);
    written_ = vorm::win::WriteRegistryString(root_, key_, name_, value) == ERROR_SUCCESS;
  }
  ~RegistryValueScope() {
    if (hadValue_) {
      vorm::win::WriteRegistryString(root_, key_, name_, before_);
      return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(root_, key_.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name_.c_str());
    RegCloseKey(key);
  }
  RegistryValueScope(const RegistryValueScope&) = delete;
  RegistryValueScope& operator=(const RegistryValueScope&) = delete;
  // The value could be written.
  bool written() const { return written_; }

 private:
  HKEY root_;
  std::string key_;
  std::string name_;
  std::string before_;
  bool hadValue_ = false;
  bool written_ = false;
};
