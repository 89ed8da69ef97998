// The domain description file of the real-time model domain: the classes and
// selectors the library offers the document generator. The installed file
// "<home>/domains/<domain>.dom" is read, the schema request adds the tool's
// own properties, and the result is written to "<user data>/Temp/<domain>.dom",
// which the add-in's reader of description files reads.
//
// Selectors of the kinds string, filename and graphic and references to
// classes are read into their parts; any other line of a class block (a
// boolean or number selector, a persistent_id or constructor2 line, a word
// this library does not know) is kept as it was read and written back in its
// place, so that nothing the installed file says is lost on the way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rtdomain/files/filestatus.h"

namespace vorm::rt {

inline constexpr const char* kDefaultDomainName = "ZeltRT";
inline constexpr const char* kDefaultDomainVersion = "1.0";

// Value kinds of selectors and argument pairs, by their index.
enum ValueKind : int { kKindUndefined = 0, kKindString = 1, kKindFilename = 2, kKindGraphic = 3 };

// A selector's mode.
enum SelectorMode : int { kReferenceOne = 0, kReferenceMany = 1, kSimpleValue = 2 };

const char* ValueKindText(int kind);
// 1, 2 or 3 for exactly "string", "filename", "graphic"; else 0.
int ValueKindOf(std::string_view word);

// The text trimmed, blanks and punctuation but "_" left out; with upperFirst
// a lower-case first letter raised.
std::string MakeIdentifier(std::string_view text, bool upperFirst);

// One (value kind, name) pair of a connector or constructor line; the kind
// word is kept as read.
struct DomainPair {
  std::string kind;
  std::string name;
};

struct DomainSelector {
  std::string name;
  std::string type;  // a value kind's text, or a class name for a reference
  std::string sourceWord;
  int mode = kSimpleValue;
  // A line kept as read (without its indentation): written back instead of
  // the parts above.
  std::string verbatim;
};

struct DomainClass {
  std::string qualifier;  // the base's domain when it is not this domain
  std::string name;
  std::string keyWord;
  std::string base;
  std::vector<DomainPair> connectors;
  std::vector<DomainPair> constructors;
  std::vector<std::string> keptLines;  // read before the first selector, kept as read
  std::vector<DomainSelector> selectors;

  void AddSelector(std::string_view nameText, std::string_view sourceWord, int kind, int mode = kSimpleValue);
  void AddReferenceSelector(std::string_view nameText, std::string_view sourceWord, std::string_view className,
                            bool collection);
};

class DomainDescription {
 public:
  explicit DomainDescription(std::string name = kDefaultDomainName, std::string version = kDefaultDomainVersion);

  const std::string& name() const { return name_; }
  const std::string& version() const { return version_; }
  const std::vector<DomainClass>& classes() const { return classes_; }

  // Adds the classes of the file to those read before. A file that cannot be
  // opened or read to its end fails (the classes read before that stay).
  FileStatus Read(const std::string& path);
  // Replaces the file by the description; its folder is made when only the
  // folder itself is missing (a fresh user-data folder has no Temp). On
  // failure the file stays as it was: the add-in reads its domain again from
  // this file, and a half-written one would leave it a broken domain.
  FileStatus Write(const std::string& path) const;
  // The description as the file holds it.
  std::string Text(std::string_view fileName) const;

  DomainClass* FindClass(std::string_view name);
  DomainClass& AddClass(std::string name, std::string keyWord);

 private:
  void ReadLine(const std::vector<std::string>& words, const std::string& line, DomainClass*& current);
  void ReadClassLine(const std::vector<std::string>& words, DomainClass*& current);
  void ReadSelectorLine(const std::vector<std::string>& words, const std::string& line, DomainClass& current) const;
  void WriteClass(const DomainClass& cls, std::string& out) const;

  std::string name_;
  std::string version_;
  std::vector<DomainClass> classes_;
};

// "<home>/domains/<domain>.dom" and "<user data>/Temp/<domain>.dom".
std::string InstalledDescriptionPath(const std::string& homeFolder, const std::string& domainName);
std::string TemporaryDescriptionPath(const std::string& userDataFolder, const std::string& domainName);

}  // namespace vorm::rt
