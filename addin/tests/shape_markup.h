// What the add-in's template shape tests write templates and data with: a
// stored command's path, text with command marks, and the records of a
// data file of the file-system domain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorm::word {
class Document;
}

namespace shelltest {

// A stored command's text for a path: "/" and "." written as the command
// model writes them.
std::string Escaped(const std::string& path);

// Inserts text in which "<INITIALS|text>" stands for a command mark (a
// comment with those initials) into the main story at `at`; the positions
// inserted.
int32_t InsertMarkup(vorm::word::Document& doc, int32_t at, const std::string& markup);

// A record of a delimited data file: its key and three fields.
struct Record {
  std::string key, name, material, count;
};
// The file's text: its header (comma-delimited, the first field the key)
// and a line a record.
std::string DataFile(const std::vector<Record>& records);

}  // namespace shelltest
