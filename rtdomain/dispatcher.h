// The dispatcher: the table of command words with their handlers and
// argument counts, the hooks through which the model and schema units
// join the generic commands, and one whole call of the Query export
// (parse, run, header and reply buffer).
#pragma once

#include <string>

namespace vorm::rt {

class QueryRequest;
class QueryResult;

using ResultHook = void (*)(QueryResult& result);
using RequestHook = void (*)(const QueryRequest& request, QueryResult& result);

// Bound once when the library starts (classlist.cpp); a null hook is skipped.
struct DomainHooks {
  ResultHook firstRefresh = nullptr;  // the process's first "#Refresh#"
  ResultHook refresh = nullptr;       // every "#Refresh#"
  ResultHook clean = nullptr;         // "#Clean#": ends the connection to the tool
  ResultHook getSelected = nullptr;   // "#GetSelected#": the tool's selection
  RequestHook getSchema = nullptr;    // "#GetSchema#": writes the description file
  // Every request with its result, once answered (the query logs).
  void (*logQuery)(const QueryRequest& request, const QueryResult& result) = nullptr;
};
DomainHooks& Hooks();

inline constexpr const char kDomainName[] = "ZeltRT";
inline constexpr const char kDomainVersion[] = "1.0";

using CommandHandler = void (*)(const QueryRequest& request, QueryResult& result);

// Whether `word` is a command word ("-1", the attribute query, included).
bool IsDomainCommand(const std::string& word);
// The command's handler, or null.
CommandHandler FindCommandHandler(const std::string& word);
// The least number of arguments of the command (0 for an unknown one).
int GetCommandArgumentCount(const std::string& word);
// Whether the command's first token, when more follow, is a class name.
bool CommandTakesClassName(const std::string& word);

// The request being answered (the picture export reads its arguments);
// null between calls.
const QueryRequest* CurrentRequest();

// One call of Query: parses and runs the request, writes the header and
// hands out a reply buffer the library owns (see query.cpp).
void RunQuery(const char* request, char* header, char** reply, int* replyLength);
// The failure reply of a request that ended by what no handler expected;
// called by the export, the boundary nothing may pass.
void FailQuery(char* header, char** reply, int* replyLength);

// Frees the last reply buffer and resets the process state that lives
// between calls (the first-refresh count), for tests and unloading.
void ResetQueryState();

}  // namespace vorm::rt
