// The domain description file: see domaindescription.h.
#include "rtdomain/files/domaindescription.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <utility>

#include "platform/win/asciitext.h"
#include "rtdomain/files/fileio.h"

namespace vorm::rt {

namespace {

// Turns description lines into class records and the records back into text. Read splits each line
// into words and passes them to ReadLine, which carries the open class from one line to the next;
// Text walks the records in the order they were added, and Write puts that text on disk. Each Read
// or AddClass appends to one vector, so a pointer or reference to a class holds only until the
// next class is added.
constexpr const char* kKindTexts[] = {"Undefined", "string", "filename", "graphic"};
constexpr const char* kWordSeparators = " \t\v\f";
using vorm::win::Trim;

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  for (std::size_t at = line.find_first_not_of(kWordSeparators); at != std::string_view::npos;) {
    const std::size_t end = line.find_first_of(kWordSeparators, at);
    words.emplace_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? end : line.find_first_not_of(kWordSeparators, end);
  }
  return words;
}

// A word past the end reads as empty, so short lines need no length checks. The static string
// keeps the returned reference valid after the call.
const std::string& WordAt(const std::vector<std::string>& words, std::size_t index) {
  static const std::string kNone;
  return index < words.size() ? words[index] : kNone;
}

std::vector<DomainPair> PairsOf(const std::vector<std::string>& words) {
  std::vector<DomainPair> pairs;
  // Index 0 is the keyword. A kind left without a name still makes a pair: "connector string a
  // filename" gives (string, a) and (filename, empty).
  for (std::size_t i = 1; i < words.size(); i += 2) pairs.push_back({words[i], WordAt(words, i + 1)});
  return pairs;
}

void WritePairs(const char* keyword, const std::vector<DomainPair>& pairs, std::string& out) {
  out += '\t';
  out += keyword;
  for (const DomainPair& pair : pairs) out += " " + pair.kind + " " + pair.name;
  out += '\n';
}

}  // namespace

const char* ValueKindText(int kind) {
  return kind >= kKindUndefined && kind <= kKindGraphic ? kKindTexts[kind] : kKindTexts[kKindUndefined];
}

int ValueKindOf(std::string_view word) {
  // The search starts after index 0, so the word "Undefined" gets its 0 from the fallback, as any
  // unknown word does.
  for (int kind = kKindString; kind <= kKindGraphic; ++kind)
    if (word == kKindTexts[kind]) return kind;
  return kKindUndefined;
}

// With upperFirst, "unit price (net)" becomes "Unitpricenet": blanks and brackets drop out, and
// only the very first character is raised, not the start of each word.
std::string MakeIdentifier(std::string_view text, bool upperFirst) {
  text = Trim(text, vorm::win::kWhiteSpace);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up are kept without asking the character tests, so multi-byte UTF-8 letters
    // stay whole.
    if (c != '_' && c < 0x80 && (std::ispunct(c) || std::isspace(c))) continue;
    out += i == 0 && upperFirst && std::islower(c) ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
  }
  return std::string(Trim(out, vorm::win::kWhiteSpace));
}

void DomainClass::AddSelector(std::string_view nameText, std::string_view sourceWord, int kind, int mode) {
  selectors.push_back({MakeIdentifier(nameText, true), ValueKindText(kind), std::string(sourceWord), mode, {}});
}

void DomainClass::AddReferenceSelector(std::string_view nameText, std::string_view sourceWord,
                                       std::string_view className, bool collection) {
  selectors.push_back({MakeIdentifier(nameText, true), std::string(className), std::string(sourceWord),
                       collection ? kReferenceMany : kReferenceOne, {}});
}

DomainDescription::DomainDescription(std::string name, std::string version)
    : name_(std::move(name)), version_(std::move(version)) {}

// Compares names exactly and gives the first match, so a later class of the same name is not
// reached.
DomainClass* DomainDescription::FindClass(std::string_view name) {
  auto found = std::find_if(classes_.begin(), classes_.end(), [&](const DomainClass& c) { return c.name == name; });
  return found == classes_.end() ? nullptr : &*found;
}

DomainClass& DomainDescription::AddClass(std::string name, std::string keyWord) {
  DomainClass& cls = classes_.emplace_back();
  cls.name = std::move(name);
  cls.keyWord = std::move(keyWord);
  return cls;
}

FileStatus DomainDescription::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileStatus::Fail(kMsgDescriptionNotRead, {path});
  // Points into classes_, which may move its elements when it grows. During a read only
  // ReadClassLine adds to it, and that sets this pointer anew at once.
  DomainClass* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    // Indentation goes before a line is stored, because WriteClass puts its own tab in front;
    // otherwise each round trip would indent kept lines further.
    const std::string trimmed(Trim(line, vorm::win::kWhiteSpace));
    ReadLine(Words(trimmed), trimmed, current);
  }
  // The loop ends the same way at the end of the file and on a read error; only the bad bit tells
  // them apart.
  if (in.bad()) return FileStatus::Fail(kMsgDescriptionNotRead, {path});
  return FileStatus::Ok();
}

void DomainDescription::ReadLine(const std::vector<std::string>& words, const std::string& line,
                                 DomainClass*& current) {
  const std::string& keyword = WordAt(words, 0);
  // Tested before the check for an open class, since this line is what opens one. It also starts a
  // new class when the previous block had no "end_class".
  if (keyword == "class") return ReadClassLine(words, current);
  // Comments, the domain line and whatever stands outside a class block
  // are not kept: the header and the domain line are written anew.
  if (current == nullptr || keyword.empty()) return;
  if (keyword == "end_class") {
    current = nullptr;
  } else if (keyword == "connector" || keyword == "constructor") {
    std::vector<DomainPair>& list = keyword == "connector" ? current->connectors : current->constructors;
    // Pairs of repeated lines gather in one list, so two connector lines are written back as one.
    for (DomainPair& pair : PairsOf(words)) list.push_back(std::move(pair));
  } else if (keyword == "selector") {
    ReadSelectorLine(words, line, *current);
  } else if (current->selectors.empty()) {
    current->keptLines.push_back(line);
  } else {
    // An entry holding only the line keeps its place among the selectors, which a separate list
    // would lose.
    current->selectors.push_back({{}, {}, {}, kSimpleValue, line});
  }
}

// A dot in the third word decides the form. "class Port port" has the key word port and no base;
// in "class Port Other.Element port" the qualifier is Other, the base Element and the key word the
// fourth word.
void DomainDescription::ReadClassLine(const std::vector<std::string>& words, DomainClass*& current) {
  DomainClass& cls = classes_.emplace_back();
  cls.name = WordAt(words, 1);
  const std::string& third = WordAt(words, 2);
  const std::size_t dot = third.find('.');
  if (dot == std::string::npos) {
    cls.keyWord = third;
  } else {
    const std::string qualifier = third.substr(0, dot);
    // The domain's own name is left out here, and WriteClass fills it in again from name_.
    if (qualifier != name_) cls.qualifier = qualifier;
    cls.base = third.substr(dot + 1);
    cls.keyWord = WordAt(words, 3);
  }
  current = &cls;
}

void DomainDescription::ReadSelectorLine(const std::vector<std::string>& words, const std::string& line,
                                         DomainClass& current) const {
  const std::string& type = WordAt(words, 2);
  const std::size_t dot = type.find('.');
  if (dot != std::string::npos) {
    std::string target = type.substr(dot + 1);
    const std::size_t star = target.find('*');
    const bool many = star != std::string::npos;
    // "ZeltRT.Port*" yields the target "Port*"; cutting the star leaves the bare class name Port,
    // and the mode remembers that there are many. WriteClass puts the star back.
    if (many) target.erase(star);
    current.selectors.push_back({MakeIdentifier(WordAt(words, 1), true), std::move(target), WordAt(words, 3),
                                 many ? kReferenceMany : kReferenceOne, {}});
  } else if (ValueKindOf(type) != kKindUndefined) {
    current.AddSelector(WordAt(words, 1), WordAt(words, 3), ValueKindOf(type));
  } else {
    current.selectors.push_back({{}, {}, {}, kSimpleValue, line});
  }
}

std::string DomainDescription::Text(std::string_view fileName) const {
  std::string out = "# domain description file : " + std::string(fileName) + "\n";
  out += "# domain name :  " + name_ + "\n";
  out += "# " + std::string(71, '/') + "\n";
  out += "domain " + name_ + " " + version_ + "\n\n";
  for (const DomainClass& cls : classes_) WriteClass(cls, out);
  return out;
}

void DomainDescription::WriteClass(const DomainClass& cls, std::string& out) const {
  if (cls.base.empty())
    out += "class " + cls.name + " " + cls.keyWord + "\n";
  else
    out += "class " + cls.name + " " + (cls.qualifier.empty() ? name_ : cls.qualifier) + "." + cls.base + " " +
           cls.keyWord + "\n";
  // The add-in's reader wants an argument section before anything else of a
  // class, so a class without arguments gets an empty connector line.
  if (!cls.connectors.empty() || cls.constructors.empty()) WritePairs("connector", cls.connectors, out);
  if (!cls.constructors.empty()) WritePairs("constructor", cls.constructors, out);
  for (const std::string& line : cls.keptLines) out += "\t" + line + "\n";
  for (const DomainSelector& s : cls.selectors) {
    // Must be tested first: a kept line has empty parts and the mode of a simple value, so the
    // next branch would write it as a selector without name or type.
    if (!s.verbatim.empty())
      out += "\t" + s.verbatim + "\n";
    else if (s.mode == kSimpleValue)
      out += "\tselector " + s.name + " " + s.type + " " + s.sourceWord + "\n";
    else
      out += "\tselector " + s.name + " " + name_ + "." + s.type + (s.mode == kReferenceMany ? "*" : "") + " " +
             s.sourceWord + "\n";
  }
  out += "end_class\n\n";
}

FileStatus DomainDescription::Write(const std::string& path) const {
  const std::string_view name = LastName(path);
  // For "/data/Temp/ZeltRT.dom" this is "/data/Temp/", and the final slash is cut for
  // EnsureFolder. A bare file name gives an empty folder, which EnsureFolder would refuse, so that
  // case skips it.
  const std::string folder = path.substr(0, path.size() - name.size());
  if (!folder.empty() && folder != "/" && !EnsureFolder(folder.substr(0, folder.size() - 1)))
    return FileStatus::Fail(kMsgDescriptionNotWritten, {path});
  if (!ReplaceFile(path, Text(name))) return FileStatus::Fail(kMsgDescriptionNotWritten, {path});
  return FileStatus::Ok();
}

std::string InstalledDescriptionPath(const std::string& homeFolder, const std::string& domainName) {
  return homeFolder + "/domains/" + domainName + ".dom";
}

std::string TemporaryDescriptionPath(const std::string& userDataFolder, const std::string& domainName) {
  // An existing "temp" is used under its own spelling, so no second folder appears beside it on a
  // case-sensitive file system.
  return SubfolderPath(userDataFolder, "Temp") + "/" + domainName + ".dom";
}

}  // namespace vorm::rt
