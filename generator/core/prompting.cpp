// The values a template leaves open until generation: empty OPEN arguments
// (asked in the OPEN editor), the locator of a remote report (bound to the
// OPEN commands it names), and prompted REPEAT and LIMIT conditions.
#include <iostream>
#include <string>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/connector.h"
#include "document/cursorhelpers.h"
#include "document/elementhandle.h"
#include "domains/attribute.h"
#include "domains/domainhandle.h"
#include "commands/stipulator.h"
#include "generator/core/commandlookups.h"
#include "generator/core/generator.h"
#include "generator/core/generatorseams.h"
#include "generator/prompts/promptcontroller.h"
#include "generator/core/locatoritems.h"
#include "platform/win/messagebox.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"

namespace vorm::generator {

namespace {

bool SameIgnoringCase(const std::string& a, const VormString& b) { return ToUpper(VormString(a)) == ToUpper(b); }

// The domain an OPEN's stored text ("C:name:domain:class:...") names when
// no domain of that name is registered; empty otherwise.
VormString UnregisteredDomainOf(const VormString& text) {
  const std::string stored = text.str();
  const size_t name = stored.find(':');
  const size_t domain = name == std::string::npos ? name : stored.find(':', name + 1);
  const size_t domainEnd = domain == std::string::npos ? domain : stored.find(':', domain + 1);
  if (domainEnd == std::string::npos) return VormString();
  const VormString domainName(stored.substr(domain + 1, domainEnd - domain - 1));
  VormStatus lookup;
  VormDomainHandle known(domainName, lookup);
  return lookup.isOk() ? VormString() : domainName;
}

// The locator's part for a class: its items, when the locator names the
// OPEN's domain and class in one of its "|" segments.
bool LocatorItemsFor(const VormString& locator, const VormString& domain, const VormString& cls,
                     std::string& items) {
  const std::string text = locator.str();
  const size_t colon = text.find(':');
  if (colon == std::string::npos || text.substr(0, colon) != domain.str()) return false;
  std::string rest = text.substr(colon + 1);
  // A quoted value may hold "|": segments are cut only outside quotes.
  std::vector<std::string> segments(1);
  bool quoted = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (quoted && c == '\\' && i + 1 < rest.size()) {
      segments.back() += c;
      segments.back() += rest[++i];
      continue;
    }
    if (c == '\'') quoted = !quoted;
    if (c == '|' && !quoted) segments.emplace_back();
    else segments.back() += c;
  }
  for (const std::string& segment : segments) {
    const size_t end = segment.find(':');
    if (end != std::string::npos && segment.substr(0, end) == cls.str()) {
      items = segment.substr(end + 1);
      return true;
    }
  }
  return false;
}

// The locator's value for an argument, found by the argument's name, alias
// or second name.
const LocatorItem* ItemFor(const std::vector<LocatorItem>& items, const VormAttribute& argument) {
  for (const LocatorItem& item : items)
    if (SameIgnoringCase(item.name, argument.getName()) || SameIgnoringCase(item.name, argument.getAlias()) ||
        SameIgnoringCase(item.name, argument.getAka()))
      return &item;
  return nullptr;
}

// An assignment that leaves its argument to be filled: none, or an empty text.
bool LeavesEmpty(const Assignment& kept) {
  if (!kept.isValid() || !kept.hasValue()) return true;
  const GeneralPrimary value = kept.getValue();
  if (!value.isConstant()) return false;
  const VormValue constant = value.getValue();
  return (constant.getType() == VormValue::String || constant.getType() == VormValue::Filename) &&
         constant.toString().isEmpty();
}

// Gives the OPEN the locator's values: each to the argument it names, and
// those that name none, in order, to the arguments the OPEN leaves empty
// that no item names (a tool's fixed locator form need not know the
// template's argument names); the OPEN's other assignments stay. Names come
// first, as the tool writes them: by position alone, a locator naming one
// argument of several, or naming them in another order, would give an
// argument another's value. False (the command unchanged) when the items
// do not read.
bool BindItems(Connector& open, const std::string& itemText) {
  std::vector<LocatorItem> items;
  // Items that do not all read (one without "=") bind nothing: binding the
  // rest by position would give an argument another argument's value.
  if (!ReadLocatorItems(itemText, items)) {
    std::cerr << "The locator's values for the class " << open.getClass().getName().str()
              << " cannot be read; its OPEN command is left as it is." << std::endl;
    return false;
  }
  const KQ_TUnboundedCollection<VormAttribute> arguments = open.getArgumentList();
  std::vector<const LocatorItem*> named(arguments.Length(), nullptr);
  std::vector<bool> used(items.size(), false);
  for (std::uint32_t i = 0; i < arguments.Length(); ++i)
    if ((named[i] = ItemFor(items, *arguments.ItemAt(i)))) used[static_cast<size_t>(named[i] - items.data())] = true;
  size_t unnamed = 0;
  KQ_TUnboundedCollection<Assignment> assignments;
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    const VormAttribute& argument = *arguments.ItemAt(i);
    VormStatus missing;
    Assignment kept = open.findAssignment(missing, argument);
    const LocatorItem* item = named[i];
    if (!item && (!missing.isOk() || LeavesEmpty(kept))) {
      while (unnamed < items.size() && used[unnamed]) ++unnamed;
      if (unnamed < items.size()) item = &items[unnamed++];
    }
    if (item) {
      assignments.Append(Assignment(argument, ConstantPrimary(VormValue(VormString(item->value),
                                                                         argument.isFileNameKind()))));
      continue;
    }
    if (missing.isOk() && kept.isValid()) assignments.Append(kept);
  }
  open.setAssignments(assignments);
  return true;
}

// An argument may refer to an earlier OPEN's object: the schemas of the
// OPENs seen before it are loaded, then it is read again.
void ReadAfterEarlierOpens(const VormString& text, std::vector<VormString>& seen, Connector& open,
                           VormStatus& read) {
  for (const VormString& earlier : seen) {
    VormStatus resolve;
    Connector(resolve, earlier).resolveArguments(resolve);
  }
  seen.clear();
  read = OkStatus();
  open = Connector(read, text);
}

// Tells the user that an OPEN does not read and that the run ends; the
// answer is what the run's end says again in the words of the other roads.
// The box says why after "The OPEN command could not be evaluated" (the
// domain it names is not registered, or what the reader found): the
// sentence alone would leave the user to guess which OPEN is wrong.
VormString TellOpenUnread(const VormString& text, const VormStatus& read) {
  const VormString domain = UnregisteredDomainOf(text);
  const VormString why = domain.isEmpty() ? FormatResourceString(kMsgOpenDoesNotRead, StatusLine(read))
                                          : FormatResourceString(kMsgOpenDomainUnknown, domain);
  std::cerr << "*** " << why.str() << std::endl;
  ShowMessage(why.c_str(), MB_OK | MB_ICONWARNING);
  ShowResourceMessage(kMsgGenerationEnded, MB_OK | MB_ICONWARNING);
  return domain.isEmpty() ? why : FormatResourceString(kMsgNoDomainNamed, domain);
}

// Shows the OPEN at `element` in the OPEN editor and saves the template
// with the completed command. False when the run ends there: the user
// cancelled, or the template was left unchanged.
bool CompleteInEditor(const VormElement& element, VormString text) {
  MoveSelectionRight(1, false);
  bool edited = CurrentOpenCommandEditor().edit(text);
  // The editor answers with the completed command; it goes into the
  // template's comment, which the save below keeps.
  if (edited) {
    VormStatus write;
    VormConnectorElement connector = element.asConnectorElement(write);
    if (write.isOk()) connector.setCommandText(write, text);
    edited = write.isOk();
  }
  if (!edited || !IsActiveDocumentDirty()) return false;
  SaveActiveDocumentAs(GetActiveDocumentFullName(), 0);
  return true;
}

// Reads the OPEN at `element` and asks for the arguments it leaves empty;
// `seen` holds the texts of the OPENs before it. False when the run ends
// there; `unread` then says why when the OPEN did not read.
bool AskOpenArguments(const VormElement& element, std::vector<VormString>& seen, VormString& unread) {
  VormStatus read;
  const VormString text = element.getCommandText(read);
  Connector open(read, text);
  if (!read.isOk()) ReadAfterEarlierOpens(text, seen, open, read);
  if (!read.isOk()) {
    unread = TellOpenUnread(text, read);
    return false;
  }
  seen.push_back(text);
  return open.countEmptyTextArguments() == 0 || CompleteInEditor(element, text);
}

// A region's start and its end entry get the same text.
void SetRegionText(AnnotationCommand& start, const VormString& text) {
  start.setText(text);
  if (start.partner) start.partner->setText(text);
}

// The MASTER that mirrors the REPEAT `repeat` (whose text, without its
// first letter, was `oldBody`) gets the prompted condition too, as
// `master`; a TABLEINFO part after it is kept.
void MirrorOnMaster(AnnotationCommandList& list, AnnotationCommand& repeat, const std::string& oldBody,
                    const std::string& master) {
  list.setCurrent(&repeat);
  if (!IsRepeatOfMaster(list)) return;
  AnnotationCommand& section = list.current();
  const std::string body = section.textString().str().substr(1);
  if (body.rfind(oldBody, 0) == 0) SetRegionText(section, VormString(master + body.substr(oldBody.size())));
}

// Asks for the REPEAT's prompted conditions and writes them into it and
// into the MASTER that mirrors it. False (with `status` saying why) when
// the REPEAT does not read: the prompts end there.
bool PromptRepeat(AnnotationCommandList& list, AnnotationCommand& entry, VormStatus& status) {
  Replicator repeat(status, entry.textString());
  if (!status.isOk()) return false;
  VormPromptController prompts(repeat);
  if (!prompts.hasPrompts()) return true;
  prompts.runDialog();
  VormStatus image;
  const VormString text = repeat.writeChainImage(image);
  MirrorOnMaster(list, entry, entry.textString().str().substr(1), "M" + text.str().substr(1));
  SetRegionText(entry, text);
  return true;
}

// Asks for the LIMIT's prompted conditions. A LIMIT that does not read
// asks nothing and leaves the run's status as it was: it is an error of
// that command, not of the run, which the walk marks where it stands,
// leaving its region out, as for a LIMIT that cannot be evaluated. Failing
// the run here would write no report at all for one misspelt LIMIT, and
// leave the REPEATs after it unasked.
void PromptLimit(AnnotationCommand& entry) {
  VormStatus read;
  Stipulator limit(read, entry.textString());
  if (!read.isOk()) return;
  VormPromptController prompts(limit);
  if (!prompts.hasPrompts()) return;
  prompts.runDialog();
  VormStatus image;
  SetRegionText(entry, limit.writeImage(image));
}

}  // namespace

bool VormDocumentGenerator::promptForOpenArguments() {
  VormStatus status;
  SaveSelection(status);
  VormStatus walk;
  VormElement element = document_.getHighestLevelElement(walk);
  VormElement child;
  if (walk.isOk()) element.getFirstChild(child, walk);
  std::vector<VormString> seen;
  bool goOn = true;
  while (walk.isOk() && !child.isNull()) {
    goOn = !child.isConnectorElement() || AskOpenArguments(child, seen, openUnread_);
    if (!goOn) break;
    VormElement next;
    child.getNextSibling(next, walk);
    child = next;
  }
  RestoreSavedSelection(status);
  return goOn;
}

bool VormDocumentGenerator::bindLocator(AnnotationCommandList& list, const VormString& locator) {
  const bool hadCurrent = list.hasCurrent();
  AnnotationCommand* keep = &list.current();
  for (AnnotationCommand* entry = list.head(); entry; entry = entry->next) {
    if (!entry->isOpen()) continue;
    VormStatus read;
    Connector open(read, entry->textString());
    if (!read.isOk() || open.countEmptyTextArguments() == 0) continue;
    std::string items;
    const VormClass cls = open.getClass();
    // An OPEN the locator does not cover, its class under another domain
    // included, goes to the editor: left as it is, its empty argument would
    // open nothing in the report.
    if (!LocatorItemsFor(locator, cls.getDomain().getName(), cls.getName(), items)) {
      VormString text = entry->textString();
      if (CurrentOpenCommandEditor().edit(text)) entry->setText(text);
      continue;
    }
    if (!BindItems(open, items)) continue;
    VormStatus image;
    const VormString text = open.writeImage(image);
    if (image.isOk()) entry->setText(text);
  }
  if (hadCurrent) list.setCurrent(keep);
  else list.clearCurrent();
  return true;
}

void VormDocumentGenerator::promptForConditions(AnnotationCommandList& list, VormStatus& status) {
  for (AnnotationCommand* entry = list.head(); entry; entry = entry->next) {
    if (isCancelled()) return;
    if (entry->isEnd) continue;
    if (entry->isRepeat()) {
      if (!PromptRepeat(list, *entry, status)) return;
    } else if (entry->isLimit()) {
      PromptLimit(*entry);
    }
  }
}

}  // namespace vorm::generator
