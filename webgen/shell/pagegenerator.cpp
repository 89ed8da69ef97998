#include "webgen/shell/pagegenerator.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "commands/connector.h"
#include "commands/remoteschema.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "edit/open/connectoreditor.h"
#include "generator/prompts/promptcontroller.h"
#include "platform/win/messagebox.h"
#include "platform/win/webpagefiles.h"
#include "ui/dialogs/progresswindow.h"
#include "webgen/page/commandkind.h"
#include "webgen/page/pagedom.h"
#include "webgen/shell/errorreport.h"
#include "webgen/shell/log.h"

namespace vorm::webgen {
namespace {

constexpr const char* kRecursionSetting = "MaxRecursionLevel";
constexpr const char* kWordDomain = "Word";
constexpr const char* kModelDomain = "Mox";
constexpr int kProgressPassesDone = 10;
constexpr int kPromptGeneration = 1;

// The file or folder the OPEN named whose arguments each external domain's
// schema was last loaded with, as the page's folder resolved it. The OPEN
// text itself the domain keeps in its schema connector, which its clean
// empties and the generator's loads write as well, not in its alias: the
// alias is the domain's other name, by which the registry finds it. A list
// of our own, kept for the life of the start-up, went on saying "loaded"
// after a clean had dropped the schema (the root a library's OPEN opened
// the domain at, with its classes), and the page's commands then failed on
// classes the domain no longer had.
std::map<std::string, std::string>& LoadedSchemaPaths() {
  static std::map<std::string, std::string> loaded;
  return loaded;
}

// Whether the domain's schema is the one the OPEN would load: the domain
// keeps the OPEN it was last loaded with (the generator's loads and a
// clean, such as a refresh that finds the whole domain changed, or Refresh
// Domains, keep it up to date), every assignment of that OPEN is one of
// this OPEN's, and a relative file name names the same file from this
// page's folder as it did from the folder of the page that loaded it.
bool SchemaIsLoaded(const VormDomainHandle& domain, Connector& connector);

using CommandSpan = PageGenerator::CommandSpan;

std::vector<CommandSpan> CommandSpans(const DocumentPtr& document) {
  std::vector<CommandSpan> spans;
  const NodePtr body = SelectFirst(DocumentRoot(document), "body");
  for (const NodePtr& span : ElementsWithAttribute(Checked(body), kQueryAttribute, "span")) {
    const std::string text = QueryText(span).value_or("");
    spans.push_back({span, text, ClassifySpanText(text)});
  }
  return spans;
}

// Each item name=value of the text gets the name of the argument at its
// place; items beyond the last argument are dropped, items without "=" skipped.
std::string RenameLocatorItems(const std::string& text, const KQ_TCollection<VormAttribute>& arguments) {
  std::string renamed;
  size_t from = 0;
  for (std::uint32_t i = 0; i < arguments.Length() && from <= text.size(); ++i) {
    const size_t comma = text.find(',', from);
    const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    from = comma == std::string::npos ? text.size() + 1 : comma + 1;
    const size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    if (!renamed.empty()) renamed += ",";
    renamed += arguments.ItemAt(i)->getName().str() + item.substr(equals);
  }
  return renamed;
}

// The items named by the arguments, as "argument=value" in the arguments'
// order, when every argument has an item of its name or its second name
// (in any case); "" otherwise. Other items are left out.
std::string NamedLocatorItems(const std::string& text, const KQ_TCollection<VormAttribute>& arguments) {
  std::vector<std::pair<std::string, std::string>> items;
  for (size_t from = 0; from <= text.size();) {
    const size_t comma = text.find(',', from);
    const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    from = comma == std::string::npos ? text.size() + 1 : comma + 1;
    const size_t equals = item.find('=');
    if (equals != std::string::npos) items.emplace_back(item.substr(0, equals), item.substr(equals));
  }
  std::string named;
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    const VormAttribute& argument = *arguments.ItemAt(i);
    const auto names = [&](const std::string& name) {
      return strcasecmp(name.c_str(), argument.getName().c_str()) == 0 ||
             strcasecmp(name.c_str(), argument.getAlias().c_str()) == 0;
    };
    const auto item = std::find_if(items.begin(), items.end(), [&](const auto& it) { return names(it.first); });
    if (item == items.end()) return {};
    named += (named.empty() ? "" : ",") + argument.getName().str() + item->second;
  }
  return named;
}

// Binds the connector's arguments from a locator part "domain:class:items":
// by name when the items name every argument, else by place. Items that
// name every argument say which value is which: by place, a locator that
// writes them in another order (or with an item the class does not take
// before them) would give each argument another one's value. True when
// every item read as an argument of the class.
bool BindFromLocator(Connector& connector, const std::string& part) {
  const size_t domainEnd = part.find(':');
  if (domainEnd == std::string::npos) return false;
  const size_t classEnd = part.find(':', domainEnd + 1);
  if (classEnd == std::string::npos) return false;
  const VormClass cls = connector.getClass();
  if (part.substr(0, domainEnd) != cls.getDomain().getName().str()) return false;
  const KQ_TUnboundedCollection<VormAttribute>& arguments = cls.getConnectorArguments();
  const std::string items = part.substr(classEnd + 1);
  const std::string named = NamedLocatorItems(items, arguments);
  VormString rest((named.empty() ? RenameLocatorItems(items, arguments) : named).c_str());
  KQ_TUnboundedCollection<Assignment> assignments;
  while (!rest.isEmpty()) {
    VormStatus status;
    Assignment assignment(status, rest, arguments);
    if (!status.isOk()) return false;
    assignments.Append(assignment);
  }
  connector.setAssignments(assignments);
  return true;
}

// Opens the root object of a data-services domain whose classes depend on
// what is opened (the tracker's database, a requirements or test-manager
// project, a model): the object of the domain's root class that `value`
// names becomes the domain's root, and its classes the domain's. The
// data-services domains install that resolver in the command model's
// remote-schema services when they start: it locates the object through the
// data-services core (logging in as any locate does) and rebinds the domain
// to it. The bridge domains install one too, but this build loads none.
// False for other domains, or when nothing was found.
bool OpenDataServicesRoot(const VormDomainHandle& domain, const VormString& value) {
  const RemoteSchemaServices& services = GetRemoteSchemaServices();
  const auto resolve = domain.isKdviDomain()     ? services.resolveKdviOpenClass
                       : domain.isDaskinDomain() ? services.resolveDaskinOpenClass
                                                 : nullptr;
  return resolve != nullptr && resolve(domain, value);
}

// The root that object ids "domain:class:name=value,..." name with the
// value of their first item, opened in their domain; false when the ids do
// not read so, the value is empty or the domain is not registered.
bool ResolveLocatorDomain(const std::string& objectIds) {
  const size_t domainEnd = objectIds.find(':');
  if (domainEnd == std::string::npos) return false;
  const size_t classEnd = objectIds.find(':', domainEnd + 1);
  if (classEnd == std::string::npos) return false;
  const std::string items = objectIds.substr(classEnd + 1);
  const std::string first = items.substr(0, items.find(','));
  const size_t equals = first.find('=');
  if (equals == std::string::npos || equals + 1 == first.size()) return false;
  VormStatus status;
  VormDomainHandle domain;
  domain.lookup(VormString(objectIds.substr(0, domainEnd).c_str()), status);
  if (!status.isOk()) return false;
  return OpenDataServicesRoot(domain, VormString(first.substr(equals + 1).c_str()));
}

bool SameAssignments(Connector& remembered, Connector& current) {
  KQ_TUnboundedCollection<Assignment>& old = remembered.getAssignments();
  KQ_TUnboundedCollection<Assignment>& now = current.getAssignments();
  for (std::uint32_t i = 0; i < old.Length(); ++i) {
    bool found = false;
    for (std::uint32_t j = 0; j < now.Length() && !found; ++j) found = *old.ItemAt(i) == *now.ItemAt(j);
    if (!found) return false;
  }
  return true;
}

bool SchemaIsLoaded(const VormDomainHandle& domain, Connector& connector) {
  const VormString remembered = domain.getSchemaConnector();
  if (remembered.isEmpty()) return false;
  // An OPEN remembered that no longer reads (the domain's classes changed
  // since) does not stop the load: the schema is loaded with this OPEN,
  // which is remembered instead. Passed over with a message, it would stay
  // remembered, and no later request would load the domain's schema again.
  VormStatus old;
  Connector previous(old, remembered);
  if (!old.isOk() || !SameAssignments(previous, connector)) return false;
  const auto path = LoadedSchemaPaths().find(domain.getName().str());
  return path != LoadedSchemaPaths().end() && path->second == connector.getArgumentPath().str();
}

bool IsExistingPath(const VormString& path) {
  std::error_code error;
  return std::filesystem::exists(path.str(), error);
}

}  // namespace

// MaxRecursionLevel absent, 0 or not a number gives the default limit, not
// no limit: a relation that leads back to the objects it came from would
// otherwise add levels until memory ran out.
int RecursionLimitFromSetting(const std::string& value) {
  const long level = std::strtol(value.c_str(), nullptr, 10);
  return level > 0 ? static_cast<int>(level) : kDefaultMaxRecursionLevel;
}

void ForgetLoadedSchemas() { LoadedSchemaPaths().clear(); }

PageGenerator::PageGenerator(DocumentPtr document, ErrorReport& report, ProgressReporter* progress, bool interactive)
    : PageWalk(std::move(document), report, progress), errors_(report), interactive_(interactive) {}

VormStatus PageGenerator::RunGeneration() {
  // Relative names resolve against the page's own folder, not the working
  // folder it is filled in (platform/win/webpagefiles.h).
  const std::string inPlace = vorm::win::PageOfWorkingPage(pagePath());
  SetCurrentDocumentPath(VormString((inPlace.empty() ? pagePath() : inPlace).c_str()));
  RefreshAllDomains();
  // The first three passes read the same spans: they are selected once.
  std::vector<CommandSpan> commands = CommandSpans(document());
  if (!BindOpenArguments(commands)) {
    if (!generationStatus().isOk() && generationStatus().getCode() != kStatusUserCancelled)
      errors_.addStatus(generationStatus(), VormString());
    return generationStatus();
  }
  LoadDomainSchemas(commands);
  if (!generationStatus().isOk()) return generationStatus();
  PromptConditionValues(commands);
  if (progress()) {
    VormStatus status;
    progress()->reportMessage(status, kMsgGenerateProgressStart, kProgressPassesDone);
  }
  setMaxRecursionLevel(RecursionLimitFromSetting(EnvironmentVariable(kRecursionSetting).getValue().str()));
  // A walk that failed without a status of its own (a MASTER without its
  // REPEAT) still fails the generation: its record is on the error page.
  if (!ProcessBody() && generationStatus().isOk())
    generationStatus() =
        VormStatus(kStatusCommandFailed, VormString("Some commands of the page were not generated; the error page lists them."));
  RefreshDomainByName(kWordDomain);
  return generationStatus();
}

// The object of the OPEN's class: the first object names its class after
// the domain, the later ones first. The class must match whole: a class
// name inside another object's values or class names is no object of it.
std::string PageGenerator::LocatorPartFor(const std::string& className) const {
  const size_t domainEnd = objectIds_.find(':');
  if (domainEnd == std::string::npos) return {};
  const std::string domain = objectIds_.substr(0, domainEnd);
  size_t from = domainEnd + 1;
  while (from <= objectIds_.size()) {
    const size_t bar = objectIds_.find('|', from);
    const std::string object = objectIds_.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    const size_t classEnd = object.find(':');
    if (classEnd != std::string::npos && object.substr(0, classEnd) == className) return domain + ":" + object;
    from = bar == std::string::npos ? objectIds_.size() + 1 : bar + 1;
  }
  return {};
}

// The command goes into the page in memory only: the request saves the page
// once, when the passes are done. A save after each rewritten command wrote
// the whole page, several megabytes for a long one, each time, and a page
// made in its working folder is of no use to anyone before it is whole.
void PageGenerator::WriteCommand(const NodePtr& span, const std::string& text) {
  SetAttribute(span, kQueryAttribute, text);
}

bool PageGenerator::BindOpenArguments(std::vector<CommandSpan>& commands) {
  for (CommandSpan& command : commands) {
    if (command.kind != CommandKind::Open) continue;
    VormStatus status;
    auto connector = std::make_unique<Connector>(status, VormString(command.text.c_str()));
    // An OPEN whose class only the opened root makes known reads once the
    // object ids' root is open.
    if (!status.isOk() && !objectIds_.empty() && ResolveLocatorDomain(objectIds_)) {
      status = VormStatus();
      connector = std::make_unique<Connector>(status, VormString(command.text.c_str()));
    }
    if (!status.isOk()) {
      generationStatus() = status;
      return false;
    }
    if (connector->countEmptyTextArguments() == 0) continue;
    std::string text;
    bool bound = false;
    if (!objectIds_.empty()) {
      const std::string part = LocatorPartFor(connector->getClass().getName().str());
      if (!part.empty() && BindFromLocator(*connector, part)) {
        VormStatus image;
        text = connector->writeImage(image).str();
        bound = image.isOk();
      }
    }
    if (!bound) {
      VormString edited(command.text.c_str());
      if (!interactive_) {
        // Nobody is there to fill the arguments in: the editor would wait
        // for an answer, or take its default and bind nothing; the error
        // page says which OPEN could not be asked.
        generationStatus() = VormStatus(kStatusNotAvailable, kMsgOpenArgumentsNotAsked, connector->getName());
        return false;
      }
      if (!PromptOpenArguments(edited, kPromptGeneration)) {
        if (generationStatus().isOk()) generationStatus().setCode(kStatusUserCancelled);
        return false;
      }
      text = edited.str();
    }
    WriteCommand(command.span, text);
    command.text = text;
  }
  return true;
}

void PageGenerator::LoadDomainSchemas(const std::vector<CommandSpan>& commands) {
  std::vector<std::string> prepared;
  int position = 0;
  for (const CommandSpan& command : commands) {
    if (command.kind != CommandKind::Open) continue;
    ++position;
    VormStatus status;
    Connector connector(status, VormString(command.text.c_str()));
    if (!status.isOk()) {
      generationStatus() = status;
      errors_.addStatus(status, FormatResourceString(kMsgOpenNotReadAt, VormString(std::to_string(position).c_str())));
      return;
    }
    VormDomainHandle domain = connector.getClass().getDomain();
    const std::string name = domain.getName().str();
    if (name == kModelDomain) continue;
    if (!domain.isExternal() || name.find(kWordDomain) != std::string::npos || connector.countEmptyTextArguments() != 0 ||
        connector.getAssignments().IsEmpty())
      continue;
    const VormString folder = connector.getArgumentPath();
    if (!folder.isEmpty() && !IsExistingPath(folder)) {
      generationStatus() = VormStatus(kStatusUnusableArgument, kMsgArgumentPathMissing, folder);
      errors_.addText(generationStatus().getText());
      return;
    }
    if (std::find(prepared.begin(), prepared.end(), name) != prepared.end()) continue;
    if (prepared.size() == kMaxSchemaDomains) {
      // No error: the OPENs of this domain go on without a schema load, and
      // a command that needs it fails with a record of its own. The log says why.
      LogMessage(FormatResourceString(kMsgTooManySchemaDomains, VormString(name.c_str())), kLogWarning);
      return;
    }
    prepared.push_back(name);
    if (SchemaIsLoaded(domain, connector)) continue;
    VormStatus loaded;
    connector.resolveArguments(loaded);
    if (loaded.getCode() == kStatusUserCancelled) {
      generationStatus() = loaded;
      return;
    }
    if (!loaded.isOk()) {
      // The pass goes on to the other domains; the run ends after it.
      if (generationStatus().isOk()) generationStatus() = loaded;
      errors_.addStatusMessage(loaded, kMsgOpenNotEvaluated);
      continue;
    }
    // The load may have put a new domain in the old one's place (a legacy
    // domain's schema): the OPEN is remembered by the one registered now.
    // None there ends the pass as a failure with a record, not in silence:
    // the domains after it are left unloaded.
    VormStatus found;
    VormDomainHandle current(VormString(name.c_str()), found);
    if (!found.isOk()) {
      generationStatus() = found;
      errors_.addStatus(found, VormString());
      return;
    }
    current.setSchemaConnector(VormString(command.text.c_str()));
    LoadedSchemaPaths()[name] = connector.getArgumentPath().str();
  }
}

void PageGenerator::PromptConditionValues(const std::vector<CommandSpan>& commands) {
  for (const CommandSpan& command : commands) {
    if (command.kind != CommandKind::Repeat && command.kind != CommandKind::Limit) continue;
    VormStatus status;
    const VormString text(command.text.c_str());
    std::string rewritten;
    const auto ask = [&](auto& parsed, auto write) {
      if (!status.isOk()) return;
      VormPromptController prompts(parsed);
      if (!prompts.hasPrompts()) return;
      if (!interactive_) {
        // As for an OPEN: nobody is there to answer the prompt.
        errors_.addText(FormatResourceString(kMsgConditionNotAsked, parsed.getName()));
        return;
      }
      prompts.runDialog();
      VormStatus image;
      rewritten = write(parsed, image).str();
    };
    if (command.kind == CommandKind::Repeat) {
      Replicator repeat(status, text);
      ask(repeat, [](Replicator& r, VormStatus& image) { return r.writeChainImage(image); });
    } else {
      Stipulator limit(status, text);
      ask(limit, [](Stipulator& l, VormStatus& image) { return l.writeImage(image); });
    }
    if (rewritten.empty()) continue;
    WriteCommand(command.span, rewritten);
  }
}

}  // namespace vorm::webgen
