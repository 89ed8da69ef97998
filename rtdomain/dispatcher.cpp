// The command table, its handlers and one call of Query: see dispatcher.h.
#include "rtdomain/dispatcher.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "rtdomain/CElement.h"
#include "rtdomain/classlist.h"
#include "rtdomain/domainobject.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

namespace {

void CmdCast(const QueryRequest&, QueryResult& result) {
  result.Write(kQueryFailed, "Cast - " + FormatDomainMessage(kMsgNotSupported));
}

void CmdInitialize(const QueryRequest&, QueryResult& result) {
  result.Write(kQuerySucceeded, "Initialize - " + FormatDomainMessage(kMsgNotSupported));
}

// "#Construct#", "#Construct2#" and "#Connect#": the class decides, when
// it is built from the request, which of its constructions runs.
void CmdConstruct(const QueryRequest& request, QueryResult& result) {
  if (CDomainObject* element = ConstructFromRequest(request, result)) {
    result.Write(kQuerySucceeded, EscapeResultText(element->GetKey()));
  } else {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgCannotMakeElement) + " - " + request.GetClassName());
  }
}

// The element a key names, or the "no element for the key" failure.
CDomainObject* ElementOfKey(const std::string& key, QueryResult& result) {
  CDomainObject* element = ElementCache::Find(key);
  if (element && element->IsValid()) return element;
  result.Write(kQueryFailed, FormatDomainMessage(kMsgNoElementForKey) + " - " + key);
  return nullptr;
}

void CmdDecompose(const QueryRequest& request, QueryResult& result) {
  if (CDomainObject* element = ElementOfKey(request.Argument(0), result)) element->Decompose(result);
}

void CmdDisplay(const QueryRequest& request, QueryResult& result) {
  if (CDomainObject* element = ElementOfKey(request.Argument(0), result)) element->Display(result);
}

void CmdGetClass(const QueryRequest& request, QueryResult& result) {
  if (CDomainObject* element = ElementOfKey(request.Argument(0), result)) element->GetClass(result);
}

void CmdAttributeQuery(const QueryRequest& request, QueryResult& result) {
  CDomainObject* element = ElementOfKey(request.Argument(1), result);
  if (element == nullptr) return;
  element->GetAttribute(request, result);
  if (!result.Ok()) element->OnError(result);
}

void CmdProtocolVersion(const QueryRequest&, QueryResult& result) {
  result.Write(kQuerySucceeded, result.GetProtocolVersion());
}

void CmdDomainVersion(const QueryRequest&, QueryResult& result) { result.Write(kQuerySucceeded, kDomainVersion); }

int g_refreshCount = 0;

void CmdRefresh(const QueryRequest&, QueryResult& result) {
  if (g_refreshCount++ == 0 && Hooks().firstRefresh) Hooks().firstRefresh(result);
  ElementCache::Clear();
  if (Hooks().refresh) Hooks().refresh(result);
}

void CmdClean(const QueryRequest&, QueryResult& result) {
  ElementCache::Clear();
  ElementCache::NotifyClean(result);
  ForgetSubstituteIds();
}

void CmdGetSelected(const QueryRequest&, QueryResult& result) {
  if (Hooks().getSelected) Hooks().getSelected(result);
}

void CmdGetSchema(const QueryRequest& request, QueryResult& result) {
  if (Hooks().getSchema) Hooks().getSchema(request, result);
}

struct DomainCommand {
  const char* word;
  CommandHandler handler;
  int arguments;
  bool takesClass;
};

// Looked up in this order; the attribute query ends every walk.
constexpr DomainCommand kCommands[] = {
    {"#cast#", &CmdCast, 4, false},
    {"#Construct#", &CmdConstruct, 1, true},
    {"#Decompose#", &CmdDecompose, 1, false},
    {"#Display#", &CmdDisplay, 1, false},
    {"#DomainVersion#", &CmdDomainVersion, 0, false},
    {"#GetClass#", &CmdGetClass, 1, false},
    {"#ProtocolVersion#", &CmdProtocolVersion, 0, false},
    {"#Refresh#", &CmdRefresh, 0, false},
    {"#Clean#", &CmdClean, 0, false},
    {"#Initialize#", &CmdInitialize, 0, false},
    {"#Connect#", &CmdConstruct, 1, true},
    {"#GetSelected#", &CmdGetSelected, 0, false},
    {"#GetSchema#", &CmdGetSchema, 0, true},
    {"#Construct2#", &CmdConstruct, 0, true},
    {kAttributeQueryCommand, &CmdAttributeQuery, 2, false},
};

const DomainCommand* FindCommand(const std::string& word) {
  for (const DomainCommand& command : kCommands)
    if (word == command.word) return &command;
  return nullptr;
}

const QueryRequest* g_currentRequest = nullptr;
// The reply buffer handed out last: the library's own, freed at the next
// call. The pointer a caller hands back is never freed as such: a caller
// may pass null, or a copy of an older pointer.
std::unique_ptr<char[]> g_lastReply;

// The text a caller sees when the library cannot serve at all: without its
// message files it has no texts to answer with, so this one is its own. It
// names the files missing and the folder they were looked for in.
std::string NoMessageFilesText() {
  const std::vector<std::string> missing = UnreadableResourceModules();
  const std::string folder = GetResourceDir();
  std::string files;
  for (std::size_t i = 0; i < missing.size(); ++i) files += (i == 0 ? "" : " and ") + missing[i];
  std::string text = std::string("The ") + kDomainName + " domain cannot answer: ";
  if (folder.empty()) return text + "no resource folder is set up (VORM_HOME or VORM_RESOURCE) for its message files.";
  if (missing.empty()) return text + "its message files cannot be read from its resource folder " + folder + ".";
  return text + "its message file" + (missing.size() == 1 ? " " : "s ") + files +
         (missing.size() == 1 ? " is" : " are") + " not in its resource folder " + folder + ".";
}

// Ends the request being answered: the elements it cached and the request
// itself go.
void EndCurrentRequest() {
  ElementCache::EndRequest();
  g_currentRequest = nullptr;
}

// What a handler lets out (a tool error no class answers, a value the COM
// layer cannot convert, a standard failure such as an allocation) ends the
// request with the failure reply; anything else is the export's to stop.
void Answer(const QueryRequest& request, QueryResult& result) {
  g_currentRequest = &request;
  try {
    request.Execute(result);
  } catch (const ToolError&) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgUnexpectedFailure));
  } catch (const _com_error&) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgUnexpectedFailure));
  } catch (const std::exception&) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgUnexpectedFailure));
  }
  EndCurrentRequest();
}

// Hands the result to the caller: header, length and a new reply buffer.
// A text longer than the header's length field can announce is replaced
// by a failure that says so.
void Deliver(QueryResult& result, char* header, char** reply, int* replyLength) {
  if (result.GetText().size() > kLongestReplyText) {
    result = QueryResult();
    result.Write(kQueryFailed, FormatDomainMessage(kMsgReplyTooLong));
  }
  const std::string text = result.EnsureNewline();
  const std::size_t length = result.GetReplyLength();
  if (replyLength) *replyLength = static_cast<int>(length);
  if (header) {
    const std::string line = result.GetHeader();
    std::memcpy(header, line.c_str(), line.size() + 1);
  }
  g_lastReply = std::make_unique<char[]>(length + 1);
  std::memcpy(g_lastReply.get(), text.c_str(), text.size() + 1);
  if (reply) *reply = g_lastReply.get();
}

}  // namespace

DomainHooks& Hooks() {
  static DomainHooks hooks;
  return hooks;
}

bool IsDomainCommand(const std::string& word) { return FindCommand(word) != nullptr; }

CommandHandler FindCommandHandler(const std::string& word) {
  const DomainCommand* command = FindCommand(word);
  return command ? command->handler : nullptr;
}

int GetCommandArgumentCount(const std::string& word) {
  const DomainCommand* command = FindCommand(word);
  return command ? command->arguments : 0;
}

bool CommandTakesClassName(const std::string& word) {
  const DomainCommand* command = FindCommand(word);
  return command && command->takesClass;
}

const QueryRequest* CurrentRequest() { return g_currentRequest; }

void RunQuery(const char* request, char* header, char** reply, int* replyLength) {
  g_lastReply.reset();
  if (reply) *reply = nullptr;
  StartDomainLibrary();
  QueryResult result;
  // A shared library here cannot refuse to be loaded, as the library does
  // without its message files where the loader asks it: it loads, and each
  // request fails saying which file is missing. The files are looked for at
  // every request until they load, so that files put in place later serve
  // without the caller's process starting again.
  if (!LoadResourceModules()) {
    result.Write(kQueryFailed, NoMessageFilesText());
    return Deliver(result, header, reply, replyLength);
  }
  const QueryRequest parsed(request ? request : "");
  Answer(parsed, result);
  Deliver(result, header, reply, replyLength);
  if (Hooks().logQuery) Hooks().logQuery(parsed, result);
}

void FailQuery(char* header, char** reply, int* replyLength) {
  EndCurrentRequest();
  QueryResult result;
  result.Write(kQueryFailed, FormatDomainMessage(kMsgUnexpectedFailure));
  Deliver(result, header, reply, replyLength);
}

void ResetQueryState() {
  g_lastReply.reset();
  g_refreshCount = 0;
}

}  // namespace vorm::rt
