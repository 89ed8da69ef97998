// The root element class: see domainobject.h.
#include "rtdomain/domainobject.h"

#include <cctype>
#include <fstream>
#include <string>
#include <string_view>

#include "rtdomain/classunit.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace vorm::rt {

CDomainObject::~CDomainObject() = default;

bool CDomainObject::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                           CDomainObject* parent) {
  index_ = index;
  model_ = model;
  SetParent(parent);
  BuildKey(result, model);
  return result.Ok();
}

void CDomainObject::BuildKey(QueryResult& result, CDomainObject* model) {
  const std::string& name = GetRegistration().registeredName;
  if (name.empty()) result.Write(kQueryFailed, FormatDomainMessage(kMsgClassWithoutName));
  const std::string id = GetId(result);
  if (!result.Ok()) return;
  std::string key = name + ">";
  if (model) key += model->GetKeyRest() + ">";
  key_ = key + EscapeKeyPart(id);
}

void CDomainObject::Decompose(QueryResult& result) {
  const int count = CountKeyParts();
  for (int i = 0; i < count; ++i) {
    std::string part;
    if (GetKeyPart(i, part)) {
      result.WriteLine(kQuerySucceeded, EscapeResultText(part));
    } else {
      result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgKeyPartUnreadable));
    }
  }
}

void CDomainObject::GetClass(QueryResult& result) {
  std::string name;
  if (GetKeyClassName(name)) {
    result.Write(kQuerySucceeded, name);
  } else {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgKeyWithoutClass));
  }
}

bool CDomainObject::GetAttributeStrict(const std::string& name, QueryResult& result) {
  if (const AttributeMap::Entry* entry = Attributes().Find(name)) {
    AnswerAttribute(*this, *entry, result);
    return true;
  }
  result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgUnknownAttribute));
  return false;
}

// An unknown attribute writes its message once, whichever level of a class
// (a class variant's included) looked it up last, where older versions
// wrote it at each level that looked: one failure, one line, and the tool
// property is asked for once.
bool CDomainObject::GetAttribute(const QueryRequest& request, QueryResult& result) {
  const std::string name = request.Argument(0);
  if (const AttributeMap::Entry* entry = Attributes().Find(name)) {
    AnswerAttribute(*this, *entry, result);
    return true;
  }
  if (GetToolProperty(request, result)) return true;
  result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgUnknownAttribute));
  return false;
}

void CDomainObject::Connect(CDomainObject*, const QueryRequest&, QueryResult& result) {
  result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoConnect));
}

void CDomainObject::Construct(CDomainObject*, const QueryRequest&, QueryResult& result) {
  result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoConstruct));
}

void CDomainObject::Construct2(CDomainObject*, const QueryRequest&, QueryResult& result) {
  result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoConstruct2, GetClassName()));
}

void CDomainObject::ShowInTool(QueryResult& result) {
  result.Write(kQueryFailed, FormatDomainMessage(kMsgCannotShowInTool));
}

const AttributeMap& CDomainObject::Attributes() const {
  static const AttributeMap none;
  return none;
}

std::string CDomainObject::GetClassName() const { return GetRegistration().GetClassName(); }

CDomainObject* CDomainObject::GetModel(int n) const {
  const CDomainObject* element = this;
  for (int i = 0; i < n && element; ++i) element = element->model_;
  return const_cast<CDomainObject*>(element);
}

CDomainObject* CDomainObject::GetParent() const {
  return parentKey_.empty() ? nullptr : ElementCache::Find(parentKey_);
}

void CDomainObject::SetParent(CDomainObject* parent) { parentKey_ = parent ? parent->GetKey() : std::string(); }

int CDomainObject::CountKeyParts() const {
  if (!IsValid()) return 0;
  int count = 0;
  for (char c : key_) count += c == '>';
  return count;
}

bool CDomainObject::GetKeyPart(int index, std::string& out) const {
  out.clear();
  if (index < 0 || index >= CountKeyParts()) return false;
  std::size_t start = 0;
  for (int i = 0; i <= index; ++i) start = key_.find('>', start) + 1;
  const std::size_t end = key_.find('>', start);
  out = KeyPartText(std::string_view(key_).substr(start, end == std::string::npos ? end : end - start));
  return true;
}

bool CDomainObject::GetKeyClassName(std::string& out) const {
  out.clear();
  const std::size_t at = key_.find('>');
  if (!IsValid() || at == std::string::npos) return false;
  out = key_.substr(0, at);
  return true;
}

std::string CDomainObject::GetKeyRest() const {
  const std::size_t at = key_.find('>');
  return !IsValid() || at == std::string::npos ? std::string() : key_.substr(at + 1);
}

namespace {

constexpr std::size_t kVersionLinePiece = 4095;

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The number after the word "version" in the line, or -1. Only the word
// itself states a version: a number after a word that merely holds it
// ("conversion 3", "versions 7") is no version of the file, and read as one
// it would decide by a wrong number whether the tool must be shown for an
// old model. A later "version" of the same line still counts.
int VersionInLine(const std::string& line) {
  constexpr std::string_view kWord = "version";
  for (std::size_t at = line.find(kWord); at != std::string::npos; at = line.find(kWord, at + 1)) {
    std::size_t next = at + kWord.size();
    if ((at > 0 && IsWordCharacter(line[at - 1])) || (next < line.size() && IsWordCharacter(line[next]))) continue;
    while (next < line.size() && std::isspace(static_cast<unsigned char>(line[next]))) ++next;
    if (next == line.size() || !std::isdigit(static_cast<unsigned char>(line[next]))) continue;
    int version = 0;
    while (next < line.size() && std::isdigit(static_cast<unsigned char>(line[next])) && version < 100000000)
      version = version * 10 + (line[next++] - '0');
    return version;
  }
  return -1;
}

}  // namespace

int ReadModelFileVersion(const std::string& fileName) {
  std::ifstream file(fileName);
  std::string line;
  while (std::getline(file, line)) {
    // A line is read in pieces of at most kVersionLinePiece characters,
    // each looked at as a line of its own: the text past a piece's end is
    // the next piece, not lost, so a version far along a long line counts.
    for (std::size_t at = 0; at < line.size() || at == 0; at += kVersionLinePiece) {
      const int version = VersionInLine(line.substr(at, kVersionLinePiece));
      if (version >= 0) return version;
    }
  }
  return 0;
}

}  // namespace vorm::rt
