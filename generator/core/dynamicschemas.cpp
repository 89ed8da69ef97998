// The walk over the OPEN commands that loads argument-dependent schemas.
#include "generator/core/dynamicschemas.h"

#include <sys/stat.h>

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
// schema loaders were built for.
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

}  // namespace

bool LoadDynamicSchemas(AnnotationCommandList& list, VormStatus& status, bool reportErrors) {
  StatusBarNote note;
  CurrentKeeper keeper(list);
  std::vector<std::string> handled;
  bool loaded = false;
  list.reset();
  for (AnnotationCommand* entry = &list.current(); !entry->isEmpty(); entry = &list.next()) {
    if (!entry->isOpen()) continue;
    VormStatus parse;
    Connector open(parse, entry->textString());
    if (!parse.isOk()) {
      status = VormStatus(kStatusInvalidDomainEntry, kMsgOpenNotReadAt, IntToString(entry->position));
      return loaded;
    }
    const VormDomainHandle domain = open.getClass().getDomain();
    const VormString name = domain.getName();
    if (!QualifiesForSchema(open, domain)) continue;
    const VormString folder = open.getArgumentPath();
    if (!IsEmptyFileOrFolder(folder)) {
      if (!reportErrors) continue;
      status = VormStatus(kStatusUnusableArgument, kMsgArgumentFolderMissing, folder);
      return loaded;
    }
    bool seen = false;
    for (const std::string& done : handled) seen = seen || done == name.str();
    if (seen) continue;
    if (handled.size() >= kMaxSchemaDomains) return loaded;
    handled.push_back(name.str());
    // The domain keeps the text of the OPEN its schema was loaded for.
    const VormString rememberedText = domain.getSchemaConnector();
    if (!rememberedText.isEmpty()) {
      VormStatus readBack;
      Connector remembered(readBack, rememberedText);
      if (!readBack.isOk()) {
        if (!reportErrors) continue;
        status = VormStatus(kStatusInvalidDomainEntry, kMsgRememberedOpenNotRead, name);
        return loaded;
      }
      if (SchemaIsCurrent(open, remembered)) continue;
    }
    VormStatus resolved;
    open.resolveArguments(resolved);
    if (!resolved.isOk()) {
      if (resolved.getCode() == kStatusValueNotBound && !reportErrors) continue;
      status = resolved;
      return loaded;
    }
    VormStatus again;
    VormDomainHandle current(name, again);
    if (!again.isOk()) {
      status = again;
      return loaded;
    }
    current.setSchemaConnector(entry->textString());
    loaded = true;
  }
  return loaded;
}

}  // namespace vorm::generator
