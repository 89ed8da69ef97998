// The walk over the OPEN commands that loads argument-dependent schemas.
#include "generator/core/dynamicschemas.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <iostream>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "commands/connector.h"
#include "domains/domainhandle.h"
#include "wordops/wordwindows.h"

namespace vorm::generator {

namespace {

// More distinct domains than this in one list end the walk: a bound the
// schema loaders were built for. The walk ends without a failure, but the
// log names the domain whose schema, with those of the domains after it,
// is not loaded: a command that needs one then fails with a record of its
// own, and the log says why.
constexpr size_t kMaxSchemaDomains = 32;

bool IsEmptyFileOrFolder(const VormString& path) {
  struct stat info;
  return path.isEmpty() || ::stat(path.c_str(), &info) == 0;
}

// The status bar shows the message for the call's length, on every path.
class StatusBarNote {
 public:
  StatusBarNote() { SetStatusBarText(LoadResourceString(kMsgLoadingSchemas).c_str()); }
  ~StatusBarNote() { SetStatusBarText(""); }
  StatusBarNote(const StatusBarNote&) = delete;
  StatusBarNote& operator=(const StatusBarNote&) = delete;
};

// The list's position rule: a list without a current entry stays so.
class CurrentKeeper {
 public:
  explicit CurrentKeeper(AnnotationCommandList& list) : list_(list), had_(list.hasCurrent()) {}
  ~CurrentKeeper() {
    if (!had_) list_.clearCurrent();
  }
  CurrentKeeper(const CurrentKeeper&) = delete;
  CurrentKeeper& operator=(const CurrentKeeper&) = delete;

 private:
  AnnotationCommandList& list_;
  bool had_;
};

bool QualifiesForSchema(Connector& open, const VormDomainHandle& domain) {
  return domain.isExternal() && domain.getName().str().find("Word") == std::string::npos &&
         open.countEmptyTextArguments() == 0 && open.getAssignments().Length() > 0;
}

// The remembered OPEN names the same class with the same arguments.
bool SchemaIsCurrent(Connector& open, Connector& remembered) {
  if (remembered.getClass() != open.getClass()) return false;
  auto& mine = open.getAssignments();
  auto& theirs = remembered.getAssignments();
  if (mine.Length() != theirs.Length()) return false;
  for (std::uint32_t i = 0; i < mine.Length(); ++i)
    if (*mine.ItemAt(i) != *theirs.ItemAt(i)) return false;
  return true;
}

// The file or folder each domain's OPEN named when its schema was loaded,
// as the folder of the document it was loaded for resolved it. An OPEN of
// the same text names another file from a template of another folder (a
// relative file name): its schema is loaded again.
std::map<std::string, std::string>& LoadedArgumentPaths() {
  static std::map<std::string, std::string> paths;
  return paths;
}

// What a domain remembers of the OPEN its schema was last loaded for,
// against the OPEN at hand.
enum class Remembered { kOther, kSame, kUnread };

Remembered RememberedSchema(const VormDomainHandle& domain, Connector& open) {
  // The domain keeps the text of the OPEN its schema was loaded for.
  const VormString rememberedText = domain.getSchemaConnector();
  if (rememberedText.isEmpty()) return Remembered::kOther;
  VormStatus readBack;
  Connector remembered(readBack, rememberedText);
  if (!readBack.isOk()) return Remembered::kUnread;
  if (!SchemaIsCurrent(open, remembered)) return Remembered::kOther;
  const auto path = LoadedArgumentPaths().find(domain.getName().str());
  const std::string wanted = open.getArgumentPath().str();
  const bool sameFile = path != LoadedArgumentPaths().end() ? path->second == wanted : wanted.empty();
  return sameFile ? Remembered::kSame : Remembered::kOther;
}

// One call's walk over the OPENs: the domains handled so far, and whether
// a missing folder or an unreadable remembered text is a failure.
class SchemaWalk {
 public:
  SchemaWalk(VormStatus& status, bool reportErrors) : status_(status), reportErrors_(reportErrors) {}
  // Loads the schema the OPEN `entry` asks for, once per domain; false
  // ends the walk.
  bool visit(const AnnotationCommand& entry);
  // At least one domain's arguments were resolved.
  bool loaded() const { return loaded_; }

 private:
  bool stop(const VormStatus& why) {
    status_ = why;
    return false;
  }
  // A failure that ends the walk when errors are reported; otherwise the
  // OPEN is passed over.
  bool stopIfReported(const VormStatus& why) { return !reportErrors_ || stop(why); }
  bool load(Connector& open, const VormString& name, const VormString& text);

  VormStatus& status_;
  const bool reportErrors_;
  std::vector<std::string> handled_;
  bool loaded_ = false;
};

bool SchemaWalk::visit(const AnnotationCommand& entry) {
  VormStatus parse;
  Connector open(parse, entry.textString());
  if (!parse.isOk()) return stop(VormStatus(kStatusInvalidDomainEntry, kMsgOpenNotReadAt, IntToString(entry.position)));
  const VormDomainHandle domain = open.getClass().getDomain();
  const VormString name = domain.getName();
  if (!QualifiesForSchema(open, domain)) return true;
  const VormString folder = open.getArgumentPath();
  if (!IsEmptyFileOrFolder(folder)) return stopIfReported(VormStatus(kStatusUnusableArgument, kMsgArgumentPathMissing, folder));
  if (std::find(handled_.begin(), handled_.end(), name.str()) != handled_.end()) return true;
  if (handled_.size() >= kMaxSchemaDomains) {
    std::cerr << FormatResourceString(kMsgTemplateSchemaDomainsCut, name).str() << std::endl;
    return false;
  }
  handled_.push_back(name.str());
  switch (RememberedSchema(domain, open)) {
    case Remembered::kUnread:
      return stopIfReported(VormStatus(kStatusInvalidDomainEntry, kMsgRememberedOpenNotRead, name));
    case Remembered::kSame:
      return true;
    case Remembered::kOther:
      break;
  }
  return load(open, name, entry.textString());
}

bool SchemaWalk::load(Connector& open, const VormString& name, const VormString& text) {
  VormStatus resolved;
  open.resolveArguments(resolved);
  if (!resolved.isOk())
    return resolved.getCode() == kStatusValueNotBound ? stopIfReported(resolved) : stop(resolved);
  VormStatus again;
  VormDomainHandle current(name, again);
  if (!again.isOk()) return stop(again);
  current.setSchemaConnector(text);
  LoadedArgumentPaths()[name.str()] = open.getArgumentPath().str();
  loaded_ = true;
  return true;
}

}  // namespace

bool LoadDynamicSchemas(AnnotationCommandList& list, VormStatus& status, bool reportErrors) {
  StatusBarNote note;
  CurrentKeeper keeper(list);
  SchemaWalk walk(status, reportErrors);
  list.reset();
  for (AnnotationCommand* entry = &list.current(); !entry->isEmpty(); entry = &list.next())
    if (entry->isOpen() && !walk.visit(*entry)) break;
  return walk.loaded();
}

}  // namespace vorm::generator
