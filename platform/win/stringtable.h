// String-table files: the numbered texts that stand in for a module's string
// resources (the add-in's vorm.rsc, an adapter's satellite). A UTF-8 file of
// "number<TAB>text" lines, in which \n, \t and \\ stand for a line feed, a
// tab and a backslash; lines that do not start with a number and a tab
// (blank lines, notes) are skipped, and a number given twice keeps its last
// text.
#pragma once

#include <map>
#include <string>

namespace vorm::win {

// Reads the file at `path` into `table` (replacing its content); false,
// with `table` unchanged, when the file cannot be read.
bool ReadStringTableFile(const std::string& path, std::map<unsigned, std::string>& table);

}  // namespace vorm::win
