// Loads a resource library of a few messages for the length of a test.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "base/resources.h"
#include "platform/testsupport/test_folders.h"

class ResourceScope {
 public:
  ResourceScope(std::initializer_list<std::pair<unsigned, const char*>> messages) {
    std::string content;
    for (const auto& [number, text] : messages) content += std::to_string(number) + "\t" + text + "\n";
    vorm::base::LoadResourceStrings(vorm::testing::WriteFile(vorm::testing::NewFolder("rsc") + "/vorm.rsc", content));
  }
  ~ResourceScope() { vorm::base::ResetResourceStrings(); }
  ResourceScope(const ResourceScope&) = delete;
  ResourceScope& operator=(const ResourceScope&) = delete;
};
