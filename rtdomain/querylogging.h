// The query logs as the dispatcher sees them: opened once when the library
// starts (when the settings turn logging on), and every answered request
// appended with its reply. The logs write their footers when the library
// is unloaded.
#pragma once

namespace vorm::rt {

class QueryRequest;
class QueryResult;

// Opens the logs when the settings turn logging on.
void StartQueryLogs();
// Appends the request and its reply, while the logs are open.
void LogQuery(const QueryRequest& request, const QueryResult& result);

}  // namespace vorm::rt
