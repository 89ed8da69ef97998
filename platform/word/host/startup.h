// The word processor's start-up folder: when the application starts, every
// template in it is loaded as a global template (its menus and macros are
// there for every document), as the word processor does with its own.
//
// The folder is one of the word processor's file locations, the text value
// STARTUP-PATH of HKEY_CURRENT_USER\Software\Vorm\Word Processor\File
// Locations; a set-up program that has a global template to install writes
// it. Without the value nothing is loaded at start-up. A file of the folder
// is a template when it is an OOXML package (by its content, whatever its
// name); other files (libraries, notes, hidden files) are left alone. A
// template that cannot be read, or a folder that does not exist, is reported
// among the start-up problems and skipped: the application starts all the
// same.
#pragma once

#include <string>
#include <vector>

namespace vorm::word::host {

inline constexpr const char* kFileLocationsKey = "Software\\Vorm\\Word Processor\\File Locations";
inline constexpr const char* kStartupPathValue = "STARTUP-PATH";

// The start-up folder; "" when none is set.
std::string StartupFolder();

// The templates of a start-up folder, in name order (the order they load in).
std::vector<std::string> StartupTemplates(const std::string& folder);

}  // namespace vorm::word::host
