// The generation driver of one request: after command discovery put each
// command of the page on a span ("VormQuery"), it runs four passes over the
// body's command spans and answers the generation status.
//
//   1. OPEN arguments the template leaves empty are bound from the request's
//      object ids (domain:class:items, further objects after "|"): by name
//      when the items name every connector argument of the class, else by
//      place; otherwise the OPEN editor asks for them. A login in the ids
//      never reaches a command: the request takes it off before. The span's
//      command is rewritten (in the page in memory: the request saves it).
//   2. The dynamic schema of every external domain is loaded once per run,
//      with the arguments of its first fully bound OPEN; a domain whose
//      schema was loaded with the same arguments before is skipped.
//   3. Values that REPEAT and LIMIT conditions leave open are asked for.
//   4. The body walk of the page work: REPEAT expansion, DISPLAY values,
//      LIMIT regions, date fields and list numbering.
//
// An unattended request shows no window: an OPEN that would need its editor
// and a condition that would need its prompt become records of the error
// report instead. Recursive REPEATs are bounded: MaxRecursionLevel, or a
// default limit when it is absent, zero or not a number.
//
// Failure: pass 1's failure ends the run (a cancel, code 64, without a
// record); pass 2 records each OPEN it cannot read or schema it cannot load,
// and the run ends after it; document errors raise _com_error to the
// caller, which records them.
#pragma once

#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/status.h"
#include "webgen/page/commandkind.h"
#include "webgen/page/pagedom.h"
#include "webgen/page/pagewalk.h"

namespace vorm::webgen {

class ErrorReport;

// The code of a run the user cancelled: the OPEN editor, or a domain's
// log-in while its schema loads.
inline constexpr int kStatusUserCancelled = kStatusRemoteReportNotPrepared;
inline constexpr int kDefaultMaxRecursionLevel = 32;
inline constexpr size_t kMaxSchemaDomains = 32;

class PageGenerator : public PageWalk {
 public:
  PageGenerator(DocumentPtr document, ErrorReport& report, ProgressReporter* progress, bool interactive);

  void SetObjectIds(const std::string& objectIds) { objectIds_ = objectIds; }
  void SetDomainName(const std::string& domainName) { domainName_ = domainName; }

  // The passes; answers the generation status.
  VormStatus RunGeneration();

  // A command span of the body, its command as the passes last wrote it.
  struct CommandSpan {
    NodePtr span;
    std::string text;
    CommandKind kind;
  };

 private:
  bool BindOpenArguments(std::vector<CommandSpan>& commands);
  void LoadDomainSchemas(const std::vector<CommandSpan>& commands);
  void PromptConditionValues(const std::vector<CommandSpan>& commands);

  // The object ids' part for an OPEN of `className`; "" when none.
  std::string LocatorPartFor(const std::string& className) const;
  void WriteCommand(const NodePtr& span, const std::string& text);

  ErrorReport& errors_;
  bool interactive_;
  std::string objectIds_;
  std::string domainName_;
};

// The recursion limit a MaxRecursionLevel value gives.
int RecursionLimitFromSetting(const std::string& value);
// Forgets the OPEN texts the domains' schemas were loaded with (shut-down).
void ForgetLoadedSchemas();

}  // namespace vorm::webgen
