// The template folders, and the folder search the wizards list them with.
// The template folders: the folders of the setting UserTemplatePath (";"
// between them) and the home folder's "template" folder, each once, in that
// order. A missing home folder is told (and no folder added).
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"

void CollectTemplateFolders(std::vector<VormString>& folders);

// The names a folder search finds for the pattern (a wildcard in its last
// part), in its order: the folders (without "." and "..") or the files.
std::vector<std::string> FolderEntries(const std::string& pattern, bool directories);
